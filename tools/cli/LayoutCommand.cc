// corvane-qos layout: the fields of a table on one chip and variant, with hardware name, number,
// offset and width, and the bit map of the entry.

#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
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
  const unsigned last = unsigned{f.offset} + f.width - 1;
  return last == f.offset ? std::to_string(last)
                          : std::to_string(last) + ".." + std::to_string(f.offset);
}

void runLayout(const LayoutOptions& options) {
  const Checked::Entry entry = options.table.open();
  const AsicUtils::AsicBase& object = entry.object();
  const std::vector<Checked::Field> fields = entry.fields();
  const std::vector<Hardware::FieldInfo> absent = entry.absentFields();
  const bool isTable = object.isTable();
  const U16 width = object.width();
  const U16 instances = object.instanceCount();
  const U32 elements = object.arrayElements();
  // Entry 0 of instance 0: the base address of a table, the address of a register.
  U32 address = 0, aux = 0, block = 0;
  const bool addressed = object.getSchanAddress(address, aux, block, 0, 0, 0);

  if (options.json) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const Hardware::FieldInfo& f = fields[i].info;
      list.push_back({{"key", std::string(1, fieldKey(i))},
                      {"name", f.name},
                      {"hwName", f.hwName},
                      {"id", f.id},
                      {"type", f.typeName},
                      {"offset", fields[i].offset},
                      {"width", fields[i].width}});
    }
    nlohmann::ordered_json missing = nlohmann::ordered_json::array();
    for (const Hardware::FieldInfo& f : absent) missing.push_back(f.name);
    nlohmann::ordered_json out = {
        {"table", entry.table().name()},
        {"kind", isTable ? "table" : "register"},
        {"chip", Hardware::chipTypeName(entry.chip())},
        {"variant", entry.variant()},
        {"entries", isTable ? nlohmann::ordered_json(object.entries()) : nullptr},
        {"width", width},
        {"instances", instances},
        {"arrayElements", elements},
        {"address", addressed ? nlohmann::ordered_json(hex(address)) : nullptr},
        {"fields", list},
        {"absentFields", missing}};
    std::cout << out.dump(2) << '\n';
    return;
  }

  std::cout << entry.describe() << ": ";
  if (isTable) {
    const U32 entries = object.entries();
    std::cout << "table of " << entries << (entries == 1 ? " entry" : " entries") << ", ";
  } else {
    std::cout << "register, ";
  }
  std::cout << width << (width == 1 ? " word" : " words") << " (" << 32 * width << " bits), "
            << instances << (instances == 1 ? " instance" : " instances");
  if (elements != 1) std::cout << ", " << elements << " array elements";
  if (addressed) std::cout << ", " << (isTable ? "base address " : "address ") << hex(address);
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
    const Hardware::FieldInfo& f = fields[i].info;
    table.addRow({std::string(1, fieldKey(i)), std::string(f.name), std::string(f.hwName),
                  std::to_string(f.id), std::string(f.typeName), std::to_string(fields[i].offset),
                  std::to_string(fields[i].width), bitRange(fields[i])});
  }
  table.print(std::cout);
  std::cout << '\n';
  drawBitMap(std::cout, width, fields);
  if (!absent.empty()) {
    std::cout << "\nnot in this layout:";
    for (const Hardware::FieldInfo& f : absent) std::cout << ' ' << f.name;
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

const CommandRegistration registration("layout", &addLayoutCommand);

}  // namespace
}  // namespace Corvane::Cli
