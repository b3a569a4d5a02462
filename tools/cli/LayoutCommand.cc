// corvane-qos layout: the fields of a table on one chip and variant, with hardware name, number,
// offset and width, and the bit map of the entry.

#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "BitMap.h"
#include "Command.h"
#include "TableOptions.h"

namespace Corvane::Cli {
namespace {

struct LayoutOptions {
  TableOptions table;
  bool json = false;
};

// "4..0", or "3" for one bit.
std::string bitRange(const Checked::Field& f) {
  // The field's top bit is its offset plus width minus one. For example, offset 3 and width 2 give
  // last 4, which prints "4..3", while width 1 gives last 3, which prints "3".
  const unsigned last = unsigned{f.offset} + f.width - 1;
  return last == f.offset ? std::to_string(last)
                          : std::to_string(last) + ".." + std::to_string(f.offset);
}

void runLayout(const LayoutOptions& options) {
  const Checked::Entry entry = options.table.open();
  if (options.json) {
    std::cout << Checked::layoutJson(entry) << '\n';
    return;
  }
  // Absent fields are those of the table that have no place in this chip's layout; they are listed
  // after the bit map.
  const std::vector<Checked::Field> fields = entry.fields();
  const std::vector<Checked::FieldInfo> absent = entry.absentFields();
  const bool isTable = entry.table().isTable();
  const Checked::Shape& shape = entry.shape();
  const U16 width = shape.width;
  const U16 instances = shape.instanceCount;
  const U32 elements = shape.arrayElements;
  // Entry 0 of instance 0: the base address of a table, the address of a register.
  const std::optional<Checked::Place> first = entry.tryPlace(0, 0, 0);

  std::cout << entry.describe() << ": ";
  if (isTable) {
    const U32 entries = shape.entries;
    // The singular is used when there is exactly one entry, and the same rule applies to words and
    // instances below.
    std::cout << "table of " << entries << (entries == 1 ? " entry" : " entries") << ", ";
  } else {
    std::cout << "register, ";
  }
  std::cout << width << (width == 1 ? " word" : " words") << " (" << 32 * width << " bits), "
            << instances << (instances == 1 ? " instance" : " instances");
  // The array count is mentioned only for arrayed registers, that is, anything other than one
  // element.
  if (elements != 1) std::cout << ", " << elements << " array elements";
  if (first) {
    std::cout << ", " << (isTable ? "base address " : "address ")
              << hex(entry.address(*first).address);
  }
  std::cout << "\n\n";

  TextTable table({{"KEY", TextTable::Align::left},
                   {"FIELD", TextTable::Align::left},
                   {"HW NAME", TextTable::Align::left},
                   {"ID", TextTable::Align::right},
                   {"TYPE", TextTable::Align::left},
                   {"OFFSET", TextTable::Align::right},
                   {"WIDTH", TextTable::Align::right},
                   {"BITS", TextTable::Align::right}});
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const Checked::FieldInfo& f = fields[i].info;
    // The one-letter key of field i is the mark drawBitMap uses for that field, which ties each
    // row to its bits in the map.
    table.addRow({std::string(1, fieldKey(i)), std::string(f.name), std::string(f.hwName),
                  std::to_string(f.id), std::string(f.typeName), std::to_string(fields[i].offset),
                  std::to_string(fields[i].width), bitRange(fields[i])});
  }
  table.print(std::cout);
  std::cout << '\n';
  // The map is drawn over all width words of the entry, from the same field list as the table.
  drawBitMap(std::cout, width, fields);
  if (!absent.empty()) {
    std::cout << "\nnot in this layout:";
    for (const Checked::FieldInfo& f : absent) std::cout << ' ' << f.name;
    std::cout << '\n';
  }
}

void addLayoutCommand(CLI::App& app) {
  auto options = std::make_shared<LayoutOptions>();
  CLI::App* sub = app.add_subcommand(
      "layout", "Show the fields of a table on a chip and draw the bit map of its entry");
  addTableOptions(*sub, options->table);
  addJsonFlag(*sub, options->json);
  sub->callback([options] { runLayout(*options); });
}

const CommandRegistration layoutRegistration("layout", &addLayoutCommand);

}  // namespace
}  // namespace Corvane::Cli
