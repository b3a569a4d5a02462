#include "TableOptions.h"

namespace Corvane::Cli {

U64 optionNumber(const std::optional<std::string>& text, std::string_view what, U64 max) {
  return text ? Checked::parseUnsigned(*text, what, max) : 0;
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
