/*
 * SassertHelper passes its expression and streamed message to assertionFailed, which prints the
 * report to standard error and aborts.
 */
#include "corvane/platform/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace Quor {

void SassertHelper::fail(std::string_view sourcePath, unsigned line, std::string_view signature) {
  assertionFailed(expression_, sourcePath, line, signature, message_.str());
}

void assertionFailed(std::string_view expression, std::string_view sourcePath, unsigned line,
                     std::string_view signature, std::string_view message) {
  // Built whole, written by one fwrite and flushed before abort; an empty message adds no line of
  // its own.
  std::string text;
  if (!message.empty()) {
    text.append(message).push_back('\n');
  }
  text.append(sourcePath).append(":").append(std::to_string(line)).append(": ");
  text.append(signature).append(": Assertion '").append(expression).append("' failed.\n");
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
  std::abort();
}

}  // namespace Quor
