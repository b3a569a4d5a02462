// corvane-qos tables: every table and register of the catalogue with its kind and geometry,
// across all chips or on one chip.

#include <algorithm>
#include <bit>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "Command.h"
#include "corvane/checked/Entry.h"

namespace Corvane::Cli {
namespace {

struct TablesOptions {
  std::optional<Hardware::ChipType> chip;
  std::vector<std::string> names;
  bool json = false;
};

// Distinct values, ascending, as "256" or "256, 1024".
std::string distinct(std::vector<U32> values) {
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  std::string text;
  for (U32 v : values) text += (text.empty() ? "" : ", ") + std::to_string(v);
  return text.empty() ? "-" : text;
}

std::string kindName(const Hardware::TableEntry& t) { return t.isTable() ? "table" : "register"; }

// The shapes of one chip (every variant), or of every chip.
std::vector<Hardware::TableShape> shapesOn(const Hardware::TableEntry& t,
                                           std::optional<Hardware::ChipType> chip) {
  std::vector<Hardware::TableShape> shapes;
  for (Hardware::ChipType c : Hardware::kSupportedChipTypes) {
    if (chip && c != *chip) continue;
    const U32 variants = t.variants(c);
    for (U32 v = 0; v < 32; ++v) {
      if (((variants >> v) & 1u) != 0) shapes.push_back(*t.shape(c, v));
    }
  }
  return shapes;
}

void runTables(const TablesOptions& options) {
  std::vector<const Hardware::TableEntry*> tables;
  if (options.names.empty()) {
    for (const Hardware::TableEntry& entry : Hardware::tableCatalogue()) {
      tables.push_back(&entry);
    }
  } else {
    for (const std::string& name : options.names) tables.push_back(&Checked::table(name));
  }

  std::vector<TextTable::Column> columns = {{"NAME", TextTable::Align::left},
                                            {"KIND", TextTable::Align::left}};
  if (!options.chip) columns.push_back({"CHIPS", TextTable::Align::left});
  for (const char* heading : {"VARIANTS", "ENTRIES", "WIDTH"}) {
    columns.push_back({heading, TextTable::Align::right});
  }
  if (options.chip) columns.push_back({"INSTANCES", TextTable::Align::right});
  columns.push_back({"FIELDS", TextTable::Align::right});
  TextTable text(columns);
  nlohmann::ordered_json list = nlohmann::ordered_json::array();

  for (const Hardware::TableEntry* t : tables) {
    std::vector<U32> variantCounts, entries, widths, instances, fieldCounts;
    if (options.chip) {
      variantCounts.push_back(std::popcount(t->variants(*options.chip)));
    } else {
      for (Hardware::ChipType chip : Hardware::kSupportedChipTypes) {
        if (Hardware::chipInMask(chip, t->chips())) {
          variantCounts.push_back(std::popcount(t->variants(chip)));
        }
      }
    }
    for (const Hardware::TableShape& l : shapesOn(*t, options.chip)) {
      if (t->isTable()) entries.push_back(l.entries);
      widths.push_back(l.width);
      instances.push_back(l.instanceCount);
      fieldCounts.push_back(l.fieldCount);
    }

    std::vector<std::string> row = {std::string(t->name()), kindName(*t)};
    if (!options.chip) row.push_back(Checked::chipsText(t->chips()));
    row.push_back(distinct(variantCounts));
    row.push_back(distinct(entries));
    row.push_back(distinct(widths));
    if (options.chip) row.push_back(distinct(instances));
    row.push_back(options.chip ? distinct(fieldCounts) : std::to_string(t->fieldCount()));
    text.addRow(std::move(row));

    nlohmann::ordered_json chips = nlohmann::ordered_json::array();
    for (Hardware::ChipType chip : Hardware::kSupportedChipTypes) {
      if (Hardware::chipInMask(chip, t->chips())) chips.push_back(Hardware::chipTypeName(chip));
    }
    nlohmann::ordered_json item = {{"name", t->name()},
                                   {"kind", kindName(*t)},
                                   {"chips", chips},
                                   {"storageBytes", t->storageBytes()},
                                   {"fields", t->fieldCount()}};
    if (options.chip) {
      nlohmann::ordered_json variants = nlohmann::ordered_json::array();
      for (U32 v = 0; v < 32; ++v) {
        const std::optional<Hardware::TableShape> l = t->shape(*options.chip, v);
        if (!l) continue;
        variants.push_back(
            {{"variant", v},
             {"entries", t->isTable() ? nlohmann::ordered_json(l->entries) : nullptr},
             {"width", l->width},
             {"instances", l->instanceCount},
             {"fields", l->fieldCount}});
      }
      item["variants"] = variants;
    }
    list.push_back(item);
  }

  if (options.json) {
    nlohmann::ordered_json chip = nullptr;
    if (options.chip) chip = Hardware::chipTypeName(*options.chip);
    std::cout << nlohmann::ordered_json{{"chip", chip}, {"tables", list}}.dump(2) << '\n';
  } else {
    text.print(std::cout);
  }
}

void addTablesCommand(CLI::App& app) {
  auto options = std::make_shared<TablesOptions>();
  CLI::App* sub = app.add_subcommand(
      "tables", "List the tables and registers with their geometry, on every chip or on one");
  addChipOption(*sub, options->chip, "show the geometry on this chip");
  sub->add_option("TABLE", options->names, "show only these tables");
  addJsonFlag(*sub, options->json);
  sub->callback([options] { runTables(*options); });
}

const CommandRegistration registration("tables", &addTablesCommand);

}  // namespace
}  // namespace Corvane::Cli
