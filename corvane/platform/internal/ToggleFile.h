#pragma once

// The step of getToggleState that reads a toggle file's text, apart from the file system, so
// that it can be exercised directly (the toggle file fuzzer). Not API: call getToggleState.

#include <optional>
#include <string>
#include <string_view>

#include "corvane/platform/Export.h"

namespace Quor::detail {

struct ToggleFileAnswer {
  // The toggle's state in the file, or nullopt (the caller's default).
  std::optional<bool> state;
  // Why the file cannot be used, for the one report on standard error; empty when it can. Any
  // input quoted here is escaped and shortened.
  std::string problem;
};

// The answer for `toggle` from the text of a toggle file (a JSON object of toggle names to true
// or false). Never throws for any text.
CORVANE_API ToggleFileAnswer parseToggleFile(std::string_view text, std::string_view toggle);

}  // namespace Quor::detail
