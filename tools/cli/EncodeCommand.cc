// corvane-qos encode: the entry image of field values, and where an entry of it is written.

#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "Command.h"
#include "TableLookup.h"

namespace Corvane::Cli {
namespace {

struct EncodeOptions {
  std::string table;
  std::optional<Hardware::ChipType> chip;
  std::optional<std::string> variant;
  std::vector<std::string> assignments;
  std::optional<std::string> instance;
  std::optional<std::string> entry;
  std::optional<std::string> arrayIndex;
  bool json = false;
};

struct Assignment {
  PlacedField field;
  Value value;
};

// Every FIELD=VALUE checked before any is written, so bad input leaves nothing half done.
std::vector<Assignment> parseAssignments(const TableOnChip& t,
                                         const std::vector<std::string>& texts) {
  std::vector<Assignment> assignments;
  for (const std::string& text : texts) {
    const std::size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 == text.size()) {
      throw UsageError("expected FIELD=VALUE, got '" + text + "'");
    }
    const PlacedField field = findField(t, std::string_view(text).substr(0, eq));
    for (const Assignment& a : assignments) {
      if (a.field.field == field.field) {
        throw UsageError("field " + std::string(field.field->name) + " is given twice");
      }
    }
    const Value value =
        parseValue(std::string_view(text).substr(eq + 1), std::string(field.field->name));
    checkFits(field, value);
    assignments.push_back({field, value});
  }
  return assignments;
}

void runEncode(const EncodeOptions& options) {
  const TableOnChip t = openTable(options.table, *options.chip, options.variant);
  const std::vector<Assignment> assignments = parseAssignments(t, options.assignments);
  std::optional<SchanAddress> address;
  if (options.instance || options.entry || options.arrayIndex) {
    address = schanAddress(t, options.instance, options.entry, options.arrayIndex);
  }
  // In the order given: where fields share bits, the later one wins.
  for (const Assignment& a : assignments) writeField(t, a.field, a.value);
  const std::vector<U32> words = imageWords(t);

  if (options.json) {
    nlohmann::ordered_json fields = nlohmann::ordered_json::array();
    for (const Assignment& a : assignments) {
      fields.push_back({{"name", a.field.field->name}, {"value", valueHex(a.value)}});
    }
    nlohmann::ordered_json image = nlohmann::ordered_json::array();
    for (U32 word : words) image.push_back(wordHex(word));
    nlohmann::ordered_json out = {{"table", t.table->name},
                                  {"chip", Hardware::chipTypeName(t.chip)},
                                  {"variant", t.variant},
                                  {"fields", fields},
                                  {"image", image}};
    if (address) {
      out["address"] = {{"instance", address->instance},
                        {"entry", address->entry},
                        {"arrayIndex", address->arrayIndex},
                        {"address", hex(address->address)},
                        {"aux", address->aux},
                        {"block", address->block}};
    }
    std::cout << out.dump(2) << '\n';
    return;
  }

  std::cout << t.describe() << '\n';
  for (const Assignment& a : assignments) {
    std::cout << "  " << a.field.field->name << " = " << valueHex(a.value) << '\n';
  }
  std::cout << '\n';
  TextTable table({{"WORD", TextTable::Align::right},
                   {"BITS", TextTable::Align::left},
                   {"VALUE", TextTable::Align::left}});
  std::string image;
  for (std::size_t w = 0; w < words.size(); ++w) {
    table.addRow({std::to_string(w), std::to_string(32 * w + 31) + ".." + std::to_string(32 * w),
                  wordHex(words[w])});
    image += (image.empty() ? "" : " ") + wordHex(words[w]);
  }
  table.print(std::cout);
  std::cout << "\nimage (word 0 first): " << image << '\n';
  if (address) {
    std::vector<TextTable::Column> columns = {{"INSTANCE", TextTable::Align::right},
                                              {"ENTRY", TextTable::Align::right}};
    const bool arrayed = t.object->arrayElements() != 1;
    if (arrayed) columns.push_back({"ARRAY INDEX", TextTable::Align::right});
    for (const char* heading : {"ADDRESS", "AUX", "BLOCK"}) {
      columns.push_back({heading, TextTable::Align::right});
    }
    TextTable where(columns);
    std::vector<std::string> row = {std::to_string(address->instance),
                                    std::to_string(address->entry)};
    if (arrayed) row.push_back(std::to_string(address->arrayIndex));
    row.push_back(hex(address->address));
    row.push_back(std::to_string(address->aux));
    row.push_back(std::to_string(address->block));
    where.addRow(std::move(row));
    std::cout << '\n';
    where.print(std::cout);
  }
}

void addEncodeCommand(CLI::App& app) {
  auto options = std::make_shared<EncodeOptions>();
  CLI::App* sub = app.add_subcommand(
      "encode",
      "Build the entry image of field values, and with --instance or --entry its address");
  sub->add_option("TABLE", options->table, "table or register name (see 'tables')")->required();
  sub->add_option("FIELD=VALUE", options->assignments,
                  "field (accessor or hardware name) = decimal or 0x hex value, applied in order; "
                  "other bits stay zero");
  addChipOption(*sub, options->chip, "the chip")->required();
  sub->add_option("--variant", options->variant, "table variant (default 0)")->type_name("N");
  sub->add_option("--instance", options->instance, "instance for the address (default 0)")
      ->type_name("I");
  sub->add_option("--entry", options->entry, "entry for the address (default 0)")->type_name("N");
  sub->add_option("--array-index", options->arrayIndex,
                  "array element of an arrayed register (default 0)")
      ->type_name("A");
  addJsonFlag(*sub, options->json);
  sub->callback([options] { runEncode(*options); });
}

const CommandRegistration registration("encode", &addEncodeCommand);

}  // namespace
}  // namespace Corvane::Cli
