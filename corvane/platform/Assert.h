#pragma once

// Fatal assertion. On failure it writes the message (when there is one) on a line of its own,
// then the standard assertion line
//   <source path>:<line>: <signature>: Assertion '<expression>' failed.
// to standard error, and aborts. It never returns.
//
//   QUOR_SASSERT(value <= 0x1f, "Corvane/CorvaneMetaInfo", "void Hardware::X::fIs(U8)",
//                "optional " << "message " << pieces);
// Where the expression text is composed at run time (the frame's "len_ >= 8"), build a
// SassertHelper with that text and call fail().

#include <sstream>
#include <string>
#include <string_view>

#include "corvane/platform/Export.h"
#include "corvane/platform/StreamText.h"

namespace Quor {

class CORVANE_API SassertHelper {
 public:
  explicit SassertHelper(std::string expression) : expression_(std::move(expression)) {}

  template <class T>
  SassertHelper& operator<<(const T& piece) {
    detail::streamPiece(message_, piece);
    return *this;
  }

  [[noreturn]] void fail(std::string_view sourcePath, unsigned line, std::string_view signature);

 private:
  std::string expression_;
  std::ostringstream message_;
};

[[noreturn]] CORVANE_API void assertionFailed(std::string_view expression,
                                              std::string_view sourcePath, unsigned line,
                                              std::string_view signature,
                                              std::string_view message = {});

}  // namespace Quor

#define QUOR_SASSERT(cond, sourcePath, signature, ...)          \
  do {                                                          \
    if (!(cond)) [[unlikely]] {                                 \
      (::Quor::SassertHelper(#cond) __VA_OPT__(<< __VA_ARGS__)) \
          .fail((sourcePath), __LINE__, (signature));           \
    }                                                           \
  } while (0)
