// corvane-qos tables: every table and register of the catalogue with its kind and geometry,
// across all chips or on one chip.

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Command.h"
#include "corvane/checked/Table.h"

namespace Corvane::Cli {
namespace {

// Fields are filled by the parser before the callback runs. An absent chip means every chip, with
// the CHIPS column instead of per-chip geometry. An empty name list means every table of the
// catalogue.
struct TablesOptions {
  std::optional<Hardware::ChipType> chip;
  std::vector<std::string> names;
  bool json = false;
};

// Distinct values, ascending, as "256" or "256, 1024".
std::string distinct(const std::vector<U32>& values) {
  // Joins the values in the order given, without sorting or dropping repeats: {256, 1024} gives
  // "256, 1024", and an empty list gives "-".
  std::string text;
  for (U32 v : values) text += (text.empty() ? "" : ", ") + std::to_string(v);
  return text.empty() ? "-" : text;
}

void runTables(const TablesOptions& options) {
  std::vector<Checked::TableSummary> summaries;
  // Without names the summaries follow the catalogue's order; with names they follow the command
  // line's order, and a name given twice is listed twice.
  if (options.names.empty()) {
    for (const Checked::Table& t : Checked::tables()) {
      summaries.push_back(Checked::summary(t, options.chip));
    }
  } else {
    for (const std::string& name : options.names) {
      summaries.push_back(Checked::summary(Checked::table(name), options.chip));
    }
  }
  if (options.json) {
    std::cout << Checked::tablesJson(summaries, options.chip) << '\n';
    return;
  }

  // The column list depends on --chip: CHIPS appears only without a chip, INSTANCES only with one.
  // The row below must push its cells in this same order and under the same conditions.
  std::vector<TextTable::Column> columns = {{"NAME", TextTable::Align::left},
                                            {"KIND", TextTable::Align::left}};
  if (!options.chip) columns.push_back({"CHIPS", TextTable::Align::left});
  for (const char* heading : {"VARIANTS", "ENTRIES", "WIDTH"}) {
    columns.push_back({heading, TextTable::Align::right});
  }
  if (options.chip) columns.push_back({"INSTANCES", TextTable::Align::right});
  columns.push_back({"FIELDS", TextTable::Align::right});
  TextTable text(columns);
  for (const Checked::TableSummary& s : summaries) {
    const Checked::Table& t = s.table;
    std::vector<std::string> row = {std::string(t.name()), std::string(t.kind())};
    if (!options.chip) row.push_back(Checked::chipsText(t.chips()));
    row.push_back(distinct(s.variantCounts));
    row.push_back(distinct(s.entries));
    row.push_back(distinct(s.widths));
    if (options.chip) row.push_back(distinct(s.instances));
    // With a chip, FIELDS shows the field counts found there. Without one, it shows the class's
    // own field count.
    row.push_back(options.chip ? distinct(s.fieldCounts) : std::to_string(t.fieldCount()));
    text.addRow(std::move(row));
  }
  text.print(std::cout);
}

void addTablesCommand(CLI::App& app) {
  // The options live in a shared_ptr captured by the callback, so they outlive this function until
  // the parser fills them and runs the command.
  auto options = std::make_shared<TablesOptions>();
  CLI::App* sub = app.add_subcommand(
      "tables", "List the tables and registers with their geometry, on every chip or on one");
  addChipOption(*sub, options->chip, "show the geometry on this chip");
  sub->add_option("TABLE", options->names, "show only these tables");
  addJsonFlag(*sub, options->json);
  sub->callback([options] { runTables(*options); });
}

// A namespace-scope object, constructed before main runs, that hands addTablesCommand to
// CommandRegistration under the name "tables".
const CommandRegistration tablesRegistration("tables", &addTablesCommand);

}  // namespace
}  // namespace Corvane::Cli
