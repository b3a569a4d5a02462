#include "Command.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace Corvane::Cli {
namespace {

// Function-local so that registrations from other files' static objects find it constructed.
std::vector<RegisteredCommand>& registry() {
  static std::vector<RegisteredCommand> commands;
  return commands;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

}  // namespace

CommandRegistration::CommandRegistration(std::string_view name, CommandSetup setup) {
  registry().push_back({name, setup});
}

std::vector<RegisteredCommand> registeredCommands() {
  std::vector<RegisteredCommand> commands = registry();
  std::sort(commands.begin(), commands.end(),
            [](const RegisteredCommand& a, const RegisteredCommand& b) { return a.name < b.name; });
  return commands;
}

Hardware::ChipType parseChip(std::string_view text) {
  for (Hardware::ChipType chip : Hardware::kSupportedChipTypes) {
    if (equalIgnoringCase(text, Hardware::chipTypeName(chip))) return chip;
  }
  unsigned value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc() && end == text.data() + text.size() && !text.empty()) {
    for (Hardware::ChipType chip : Hardware::kSupportedChipTypes) {
      if (chip == value) return chip;
    }
  }
  throw UsageError("unknown chip '" + std::string(text) +
                   "': give a name or number listed by 'corvane-qos chips'");
}

CLI::Option* addChipOption(CLI::App& sub, std::optional<Hardware::ChipType>& chip,
                           std::string_view description) {
  return sub
      .add_option_function<std::string>(
          "--chip", [&chip](const std::string& text) { chip = parseChip(text); },
          std::string(description))
      ->type_name("NAME")
      ->check(
          [](const std::string& text) -> std::string {
            try {
              parseChip(text);
              return {};
            } catch (const UsageError& e) {
              return e.what();
            }
          },
          "chip name or number");
}

CLI::Option* addJsonFlag(CLI::App& sub, bool& json) {
  return sub.add_flag("--json", json, "print JSON instead of a table");
}

void TextTable::addRow(std::vector<std::string> cells) {
  cells.resize(columns_.size());
  rows_.push_back(std::move(cells));
}

void TextTable::print(std::ostream& os) const {
  std::vector<std::size_t> widths;
  for (const auto& column : columns_) widths.push_back(column.heading.size());
  for (const auto& row : rows_) {
    for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], row[i].size());
  }
  auto printRow = [&](const std::vector<std::string>& cells) {
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (i != 0) line += "  ";
      std::string pad(widths[i] - cells[i].size(), ' ');
      if (columns_[i].align == Align::right) {
        line += pad + cells[i];
      } else {
        line += cells[i] + pad;
      }
    }
    line.erase(line.find_last_not_of(' ') + 1);
    os << line << '\n';
  };
  std::vector<std::string> headings;
  for (const auto& column : columns_) headings.push_back(column.heading);
  printRow(headings);
  for (const auto& row : rows_) printRow(row);
}

}  // namespace Corvane::Cli
