#pragma once

// A token in single quotes, as the reflection's messages show names and texts.

#include <string>
#include <string_view>

namespace Quor::detail {

inline std::string quoted(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '\'';
  out += text;
  out += '\'';
  return out;
}

}  // namespace Quor::detail
