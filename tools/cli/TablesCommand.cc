// corvane-qos tables: every table and register of the catalogue with its kind and geometry,
// across all chips or on one chip.

#include <algorithm>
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

std::string kindName(const detail::Table& t) { return t.isTable ? "table" : "register"; }

// The layouts of one chip (every variant), or of every chip.
std::vector<const detail::Layout*> layoutsOn(const detail::Table& t,
                                             std::optional<Hardware::ChipType> chip) {
  std::vector<const detail::Layout*> layouts;
  for (U16 i = 0; i < t.layoutCount; ++i) {
    if (!chip || Hardware::chipInMask(*chip, t.layouts[i].chips)) layouts.push_back(&t.layouts[i]);
  }
  return layouts;
}

void runTables(const TablesOptions& options) {
  std::vector<const detail::Table*> tables;
  if (options.names.empty()) {
    for (const Hardware::TableEntry& entry : Hardware::tableCatalogue()) {
      tables.push_back(entry.table);
    }
  } else {
    for (const std::string& name : options.names) tables.push_back(findTableEntry(name).table);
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

  for (const detail::Table* t : tables) {
    std::vector<U32> variantCounts, entries, widths, instances, fieldCounts;
    if (options.chip) {
      variantCounts.push_back(detail::variantCount(*t, *options.chip));
    } else {
      for (Hardware::ChipType chip : Hardware::kSupportedChipTypes) {
        if (Hardware::chipInMask(chip, t->chips)) {
          variantCounts.push_back(detail::variantCount(*t, chip));
        }
      }
    }
    for (const detail::Layout* l : layoutsOn(*t, options.chip)) {
      if (t->isTable) entries.push_back(l->entries);
      widths.push_back(l->width);
      instances.push_back(l->instanceCount);
      fieldCounts.push_back(l->fieldCount);
    }

    std::vector<std::string> row = {std::string(t->name), kindName(*t)};
    if (!options.chip) row.push_back(chipsText(t->chips));
    row.push_back(distinct(variantCounts));
    row.push_back(distinct(entries));
    row.push_back(distinct(widths));
    if (options.chip) row.push_back(distinct(instances));
    row.push_back(options.chip ? distinct(fieldCounts) : std::to_string(t->fieldCount));
    text.addRow(std::move(row));

    nlohmann::ordered_json chips = nlohmann::ordered_json::array();
    for (Hardware::ChipType chip : Hardware::kSupportedChipTypes) {
      if (Hardware::chipInMask(chip, t->chips)) chips.push_back(Hardware::chipTypeName(chip));
    }
    nlohmann::ordered_json item = {{"name", t->name},
                                   {"kind", kindName(*t)},
                                   {"chips", chips},
                                   {"storageBytes", t->storageBytes},
                                   {"fields", t->fieldCount}};
    if (options.chip) {
      nlohmann::ordered_json variants = nlohmann::ordered_json::array();
      for (U32 v = 0; v < 32; ++v) {
        const detail::Layout* l = detail::findLayout(*t, *options.chip, v);
        if (l == nullptr) continue;
        variants.push_back({{"variant", v},
                            {"entries", t->isTable ? nlohmann::ordered_json(l->entries) : nullptr},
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
