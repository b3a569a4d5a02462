#pragma once

// The host's range error: raised by bounded integers and by text decoding of values out of range.

#include <exception>
#include <string>

#include "corvane/platform/Export.h"

namespace Pelago {

class CORVANE_API RangeException : public std::exception {
 public:
  explicit RangeException(std::string text) : text_(std::move(text)) {}
  const char* what() const noexcept override { return text_.c_str(); }

  [[noreturn]] static void throwException(std::string text);

 private:
  std::string text_;
};

}  // namespace Pelago
