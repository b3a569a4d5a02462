#pragma once

// The name of a field's value type as the table classes spell it in their signatures ("U8" ...
// "Raw256"), for tools that list fields and for the frame's own texts.

#include <cstddef>
#include <iterator>
#include <string_view>

#include "corvane/hardware/TableFrame.h"

namespace Hardware {

constexpr std::string_view valueTypeName(detail::ValueType type) noexcept {
  // In the order of detail::ValueType.
  constexpr std::string_view names[] = {"U8", "U16", "U32", "U64", "Raw128", "Raw256"};
  const auto i = static_cast<std::size_t>(type);
  return i < std::size(names) ? names[i] : std::string_view("?");
}

}  // namespace Hardware
