#pragma once

// Helpers for the table tests: literal texts as death-test patterns, and a trace recorder.

#include <string>
#include <string_view>
#include <vector>

#include "corvane/platform/ChipType.h"
#include "corvane/platform/Trace.h"

namespace CorvaneTest {

// The chip of a number.
inline Hardware::ChipType chip(unsigned value) { return static_cast<Hardware::ChipType>(value); }

// A pattern that matches `text` literally.
inline std::string lit(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (std::string_view(".[]{}()*+?|^$\\").find(c) != std::string_view::npos) out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

// The pieces joined into one pattern. (Appending, not operator+ chains, which GCC 12 at -O3
// flags with a false -Wrestrict.)
template <class... Pieces>
std::string join(const Pieces&... pieces) {
  std::string out;
  (out.append(std::string_view(pieces)), ...);
  return out;
}

// The fatal-assertion line for an expression and a signature.
inline std::string assertion(std::string_view signature, std::string_view expression) {
  return lit(join(signature, ": Assertion '", expression, "' failed."));
}

// Records trace lines while alive, with the given configuration.
class TraceRecorder {
 public:
  explicit TraceRecorder(std::string_view config) {
    lines().clear();
    Quor::traceSinkIs(&record);
    Quor::traceConfigIs(config);
  }
  ~TraceRecorder() {
    Quor::traceConfigIs("");
    Quor::traceSinkIs(nullptr);
  }
  const std::vector<std::string>& records() const { return lines(); }

 private:
  static std::vector<std::string>& lines() {
    static std::vector<std::string> l;
    return l;
  }
  static void record(std::string_view line) { lines().emplace_back(line); }
};

}  // namespace CorvaneTest
