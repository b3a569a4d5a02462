#include "TableOptions.h"

#include <algorithm>

namespace Corvane::Cli {

U64 optionNumber(const std::optional<std::string>& text, std::string_view what, U64 max) {
  if (!text) return 0;
  // The parser gives an option that needs a value the next word, even another option
  // (--variant --json): name the mistake rather than call the option a bad number.
  if (text->starts_with("--")) {
    std::string option = "--" + std::string(what);
    std::replace(option.begin(), option.end(), ' ', '-');
    throw UsageError(option + " needs a value, not the option '" + Checked::echoText(*text) + "'");
  }
  return Checked::parseUnsigned(*text, what, max);
}

Checked::Entry TableOptions::open() const {
  return Checked::Entry(table, *chip, optionNumber(variant, "variant", 255));
}

void addTableOptions(CLI::App& sub, TableOptions& options) {
  sub.add_option("TABLE", options.table, "table or register name (see 'tables')")->required();
  addChipOption(sub, options.chip, "the chip")->required();
  sub.add_option("--variant", options.variant, "table variant (default 0)")->type_name("N");
}

}  // namespace Corvane::Cli
