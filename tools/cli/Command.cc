#include "Command.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <limits>

#include "corvane/platform/EchoText.h"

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

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Edit distance with adjacent transpositions (optimal string alignment), ignoring letter case.
std::size_t editDistance(std::string_view a, std::string_view b) {
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t cost = lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      if (i > 1 && j > 1 && lower(a[i - 1]) == lower(b[j - 2]) &&
          lower(a[i - 2]) == lower(b[j - 1])) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

std::string lowered(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = lower(c);
  return result;
}

}  // namespace

std::string didYouMean(std::string_view text, const std::vector<std::string_view>& candidates) {
  std::string_view best;
  std::size_t bestDistance = std::numeric_limits<std::size_t>::max();
  for (std::string_view candidate : candidates) {
    // A likely typo: a few edits, fewer for short names. The distance is at least the difference
    // of the lengths, so a name much longer than the candidate is passed over without the
    // quadratic comparison: a suggestion costs microseconds whatever the input.
    const std::size_t allowed = std::clamp<std::size_t>(candidate.size() / 4, 1, 3);
    const std::size_t gap = text.size() > candidate.size() ? text.size() - candidate.size()
                                                           : candidate.size() - text.size();
    if (gap > allowed) continue;
    const std::size_t distance = editDistance(text, candidate);
    if (distance <= allowed && distance < bestDistance) {
      best = candidate;
      bestDistance = distance;
    }
  }
  if (best.empty() && text.size() >= 3) {
    // A fragment of a name: the shortest name that contains it.
    const std::string needle = lowered(text);
    for (std::string_view candidate : candidates) {
      if (needle.size() <= candidate.size() &&
          lowered(candidate).find(needle) != std::string::npos &&
          (best.empty() || candidate.size() < best.size())) {
        best = candidate;
      }
    }
  }
  return best.empty() ? std::string() : " (did you mean '" + std::string(best) + "'?)";
}

U64 parseUnsigned(std::string_view text, std::string_view what, U64 max) {
  std::string_view digits = text;
  int base = 10;
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    digits.remove_prefix(2);
    base = 16;
  }
  U64 value = 0;
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
  if (digits.empty() || end != digits.data() + digits.size() ||
      (error != std::errc() && error != std::errc::result_out_of_range)) {
    throw UsageError("bad " + std::string(what) + " '" + Quor::echoText(text) +
                     "': expected a decimal or 0x-prefixed hexadecimal number");
  }
  if (error == std::errc::result_out_of_range || value > max) {
    throw UsageError(std::string(what) + " " + Quor::echoText(text) + " is too large (at most " +
                     std::to_string(max) + ")");
  }
  return value;
}

std::string hex(U64 value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
  return text;
}

std::string wordHex(U32 word) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08x", word);
  return text;
}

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
  std::vector<std::string_view> names;
  for (Hardware::ChipType chip : Hardware::kSupportedChipTypes) {
    names.push_back(Hardware::chipTypeName(chip));
  }
  throw UsageError("unknown chip '" + Quor::echoText(text) + "'" + didYouMean(text, names) +
                   ": give a name or number listed by 'corvane-qos chips'");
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
