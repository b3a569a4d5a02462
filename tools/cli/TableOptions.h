#pragma once

// TABLE, --chip and --variant, as the commands on one table (layout, encode, decode) take them,
// and the place options of encode; the checks themselves are the library's (Checked::Entry).

#include <optional>
#include <string>

#include "Command.h"
#include "corvane/checked/Entry.h"

namespace Corvane::Cli {

struct TableOptions {
  std::string table;
  std::optional<Hardware::ChipType> chip;
  std::optional<std::string> variant;

  // The table on the chip in the variant (0 when not given).
  Checked::Entry open() const;
};
// Adds the TABLE argument (required), --chip (required) and --variant.
void addTableOptions(CLI::App& sub, TableOptions& options);

// A number option as given on the command line (0 when absent), at most `max`.
U64 optionNumber(const std::optional<std::string>& text, std::string_view what, U64 max);

}  // namespace Corvane::Cli
