#pragma once

// Streaming of message pieces for traces and assertion messages. Small integer types print as
// numbers (a U8 is a byte count or a variant, never a character).

#include <ostream>
#include <type_traits>

namespace Quor::detail {

template <class T>
inline void streamPiece(std::ostream& os, const T& value) {
  if constexpr (std::is_same_v<T, unsigned char> || std::is_same_v<T, signed char>) {
    os << static_cast<int>(value);
  } else {
    os << value;
  }
}

}  // namespace Quor::detail
