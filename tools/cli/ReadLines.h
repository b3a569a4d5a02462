#pragma once

// The lines of a --from file fed to one of the library's line readers (Verifier, CsvTable,
// LogTable), each error it returns reported as "corvane-qos: NAME:LINE: message" and the rest
// read on.

#include <iostream>
#include <string_view>

#include "corvane/checked/Whereis.h"

namespace Corvane::Cli {

// Whether no line was refused.
template <class Reader>
bool readLines(Checked::LogFile& input, Reader& reader) {
  bool clean = true;
  while (const std::optional<std::string_view> line = input.nextLine()) {
    if (const auto error = reader.read(*line)) {
      std::cerr << "corvane-qos: " << input.name() << ':' << error->line << ": " << error->message
                << '\n';
      clean = false;
    }
  }
  return clean;
}

}  // namespace Corvane::Cli
