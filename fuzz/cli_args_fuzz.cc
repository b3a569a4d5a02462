// Fuzzes corvane-qos's handling of what people type, in process: the input is split at newlines
// into the arguments of one command line (table, chip and field names, FIELD=VALUE, hex images,
// indices, options) and run through the tool's own entry point, its output thrown away. Bad input
// must end in a message and exit status 2; an abort, a sanitizer report or an exception that
// escapes is a finding. The library's fatal assertions are reached only if the tool calls an
// asserting operation without checking its input first.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "Run.h"

namespace {

// Accepts and drops everything, at the cost of a virtual call per buffer.
class NullBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

constexpr std::size_t kMaxArguments = 64;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Answers must not depend on the environment the fuzzer runs in.
  ::unsetenv("CORVANE_TRACE");
  ::unsetenv("CORVANE_TOGGLE_DIR");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> words{"corvane-qos"};
  std::string_view input(reinterpret_cast<const char*>(data), size);
  while (!input.empty() && words.size() <= kMaxArguments) {
    const std::size_t newline = input.find('\n');
    words.emplace_back(input.substr(0, newline));
    input.remove_prefix(newline == std::string_view::npos ? input.size() : newline + 1);
  }
  std::vector<const char*> argv;
  for (const std::string& word : words) argv.push_back(word.c_str());
  argv.push_back(nullptr);

  static NullBuffer null;
  std::streambuf* const out = std::cout.rdbuf(&null);
  std::streambuf* const err = std::cerr.rdbuf(&null);
  const int status = Corvane::Cli::runCli(static_cast<int>(words.size()), argv.data());
  std::cout.rdbuf(out);
  std::cerr.rdbuf(err);
  std::cout.clear();
  std::cerr.clear();

  if (status != 0 && status != 2) {
    // Status 1 is a failure other than bad input: the tool let something through unchecked.
    std::fprintf(stderr, "cli_args_fuzz: exit status %d\n", status);
    std::abort();
  }
  return 0;
}
