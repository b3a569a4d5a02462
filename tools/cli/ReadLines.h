#pragma once

// The lines of a --from file fed to one of the library's line readers (Verifier, CsvTable,
// LogTable), each error it returns reported as "corvane-qos: NAME:LINE: message" and the rest
// read on.

#include <cstdint>
#include <iostream>
#include <string>
#include <string_view>

#include "corvane/checked/Whereis.h"

namespace Corvane::Cli {

// "corvane-qos: NAME:LINE: message" on standard error in one write: standard error is
// unbuffered, and a log of a million bad lines is reported at the speed of one system call a
// line, not one a piece.
inline void reportBadLine(std::string_view name, std::uint64_t line, std::string_view message) {
  std::string text = "corvane-qos: ";
  text.append(name).append(":").append(std::to_string(line)).append(": ").append(message);
  text.push_back('\n');
  std::cerr.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Whether no line was refused.
template <class Reader>
bool readLines(Checked::LogFile& input, Reader& reader) {
  bool clean = true;
  while (const std::optional<std::string_view> line = input.nextLine()) {
    if (const auto error = reader.read(*line)) {
      reportBadLine(input.name(), error->line, error->message);
      clean = false;
    }
  }
  return clean;
}

}  // namespace Corvane::Cli
