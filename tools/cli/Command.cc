/*
 * Implements the pieces that commands share: a registry of subcommands that static
 * CommandRegistration objects fill and that is merged with the computation commands, the --chip
 * and --json options, hints that name the listing command for a refused name, and a text table
 * that sizes each column to its widest cell.
 */
#include "Command.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <limits>

namespace Corvane::Cli {
namespace {

// Function-local so that registrations from other files' static objects find it constructed.
std::vector<RegisteredCommand>& registry() {
  static std::vector<RegisteredCommand> commands;
  return commands;
}

}  // namespace

std::string hintText(const Checked::Error& error) {
  // Listing::none falls through to the empty hint, so the message stands alone.
  switch (error.listing()) {
    case Checked::Listing::none:
      break;
    case Checked::Listing::chips:
      return ": give a name or number listed by 'corvane-qos chips'";
    case Checked::Listing::tables:
      return ": 'corvane-qos tables' lists them";
    case Checked::Listing::fields:
      return ": 'corvane-qos layout " + error.subject() + "' lists them";
    case Checked::Listing::types:
      return ": 'corvane-qos value --list' lists them";
    case Checked::Listing::attributes:
      return ": 'corvane-qos value " + error.subject() + "' lists them";
  }
  return {};
}

CommandRegistration::CommandRegistration(std::string_view name, void (*setup)(CLI::App& app)) {
  registry().push_back({name, setup});
}

std::vector<RegisteredCommand> registeredCommands() {
  // Copies the registry, so repeated calls never add the computation commands to it twice.
  std::vector<RegisteredCommand> commands = registry();
  for (RegisteredCommand& command : computationCommands()) commands.push_back(std::move(command));
  std::sort(commands.begin(), commands.end(),
            [](const RegisteredCommand& a, const RegisteredCommand& b) { return a.name < b.name; });
  return commands;
}

CLI::Option* addChipOption(CLI::App& sub, std::optional<Hardware::ChipType>& chip,
                           std::string_view description) {
  // The check runs Checked::chip at parse time and refuses a bad name with the library's message
  // and hint; the option function then stores the parsed chip into the caller's optional, which
  // must outlive parsing.
  return sub
      .add_option_function<std::string>(
          "--chip", [&chip](const std::string& text) { chip = Checked::chip(text); },
          std::string(description))
      ->type_name("NAME")
      ->check(
          [](const std::string& text) -> std::string {
            try {
              Checked::chip(text);
              return {};
            } catch (const Checked::Error& e) {
              return e.what() + hintText(e);
            }
          },
          "chip name or number");
}

CLI::Option* addJsonFlag(CLI::App& sub, bool& json) {
  return sub.add_flag("--json", json, "print JSON instead of a table");
}

void TextTable::addRow(std::vector<std::string> cells) {
  // Short rows are padded with empty cells and long rows are truncated, so every row has exactly
  // one cell per column.
  cells.resize(columns_.size());
  rows_.push_back(std::move(cells));
}

void TextTable::print(std::ostream& os) const {
  std::string text;
  print(text, {});
  os.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void TextTable::print(std::string& out, std::string_view indent) const {
  // A width is the longest of a heading and its column's cells; for example, NAME (4) with cells
  // "ab" and "abcdef" gives 6.
  std::vector<std::size_t> widths;
  for (const auto& column : columns_) widths.push_back(column.heading.size());
  for (const auto& row : rows_) {
    for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], row[i].size());
  }
  auto printRow = [&](const auto& cell, std::size_t count) {
    const std::size_t start = out.size();
    out += indent;
    for (std::size_t i = 0; i < count; ++i) {
      const std::string_view text = cell(i);
      if (i != 0) out += "  ";
      // This cannot underflow, because widths[i] is at least the size of every cell in column i.
      const std::size_t pad = widths[i] - text.size();
      if (columns_[i].align == Align::right) out.append(pad, ' ');
      out += text;
      if (columns_[i].align == Align::left) out.append(pad, ' ');
    }
    // Trailing blanks, such as the last column's left-aligned padding, are cut, but never past
    // this line's start; a line that is all blanks keeps only its newline.
    const std::size_t last = out.find_last_not_of(' ');
    out.resize(last == std::string::npos || last < start ? start : last + 1);
    out += '\n';
  };
  printRow([&](std::size_t i) -> std::string_view { return columns_[i].heading; }, columns_.size());
  for (const auto& row : rows_) {
    printRow([&](std::size_t i) -> std::string_view { return row[i]; }, row.size());
  }
}

}  // namespace Corvane::Cli
