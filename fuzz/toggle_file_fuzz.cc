// Fuzzes the toggle file reader: arbitrary bytes are read as the text of a toggle file. It must
// never throw, and an unusable file must be reported on one short line of printable text with no
// state, whatever the file holds. With a NUL byte in the input, the bytes before it name the
// toggle asked for and the rest is the file.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "corvane/platform/internal/ToggleFile.h"

namespace {

[[noreturn]] void failWith(const char* what, const std::string& problem) {
  std::fprintf(stderr, "toggle_file_fuzz: %s: %s\n", what, problem.c_str());
  std::abort();
}

void check(std::string_view text, std::string_view toggle) {
  const Quor::detail::ToggleFileAnswer answer = Quor::detail::parseToggleFile(text, toggle);
  if (answer.problem.empty()) return;
  if (answer.state) failWith("a state from an unusable file", answer.problem);
  // The report quotes at most a bounded excerpt, escaped.
  if (answer.problem.size() > 1000) failWith("a report longer than 1000 bytes", answer.problem);
  for (const char c : answer.problem) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) failWith("a control byte in the report", answer.problem);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (const std::size_t nul = input.find('\0'); nul != std::string_view::npos) {
    check(input.substr(nul + 1), input.substr(0, nul));
  } else {
    check(input, "MplsExpNwkQosNormalizationOnIngress");
  }
  return 0;
}
