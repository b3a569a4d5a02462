#pragma once

// The host's chip-model enumeration, the two chip sets the library knows, and the chip family
// (FapType) mapping.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <iosfwd>
#include <iterator>
#include <optional>
#include <string_view>

#include "corvane/platform/Export.h"
#include "corvane/platform/Types.h"

namespace Hardware {

// The chips the library knows, in ascending order: name (the enumerator's spelling), chip-type
// value and chip set. This list is the one source of the enumeration, the names, the supported
// list, the chip-set masks and the largest value; the generator checks the layout data's chips
// and chip sets against it (a chip in one of the two only stops the build, named).
#define CORVANE_CHIP_TYPES(X) \
  X(BCM88690_B0, 10, A)       \
  X(BCM88800_A0, 11, A)       \
  X(BCM88850_A0, 12, A)       \
  X(BCM88859_A2, 14, A)       \
  X(BCM88480_A0, 15, A)       \
  X(BCM88480_B0, 16, A)       \
  X(BCM88860_A0, 17, B)       \
  X(BCM88867_C0, 20, B)       \
  X(BCM88890_A0, 21, B)       \
  X(BCM88890_B0, 23, B)       \
  X(BCM88897_C0, 24, B)       \
  X(BCM88490_A0, 25, B)       \
  X(BCM88870_A0, 26, B)       \
  X(BCM99450_A0, 27, B)       \
  X(BCM99430_A0, 28, B)

// Enumerators are spelled like the chip names; values without a name are written
// static_cast<Hardware::ChipType>(n).
enum ChipType : U8 {
#define CORVANE_CHIP_ENUMERATOR(name, value, set) name = value,
  CORVANE_CHIP_TYPES(CORVANE_CHIP_ENUMERATOR)
#undef CORVANE_CHIP_ENUMERATOR
};

// Prints the chip's name, or its number when the value has no name.
CORVANE_API std::ostream& operator<<(std::ostream& os, const ChipType& chipType);

// The name of a chip type, or an empty view for a value without a name.
CORVANE_API std::string_view chipTypeName(U32 chipType) noexcept;
// The chip type of a name (exact spelling), if there is one.
CORVANE_API std::optional<ChipType> chipTypeFromName(std::string_view name) noexcept;

namespace detail {
// One row of the chip list.
struct ChipRow {
  ChipType value;
  std::string_view name;
  char set;  // 'A' or 'B'
};

inline constexpr ChipRow kChipRows[] = {
#define CORVANE_CHIP_ROW(name, value, set) {name, #name, #set[0]},
    CORVANE_CHIP_TYPES(CORVANE_CHIP_ROW)
#undef CORVANE_CHIP_ROW
};

constexpr U32 chipSetMask(char set) noexcept {
  U32 mask = 0;
  for (const ChipRow& row : kChipRows) {
    if (row.set == set) mask |= U32{1} << row.value;
  }
  return mask;
}
}  // namespace detail

// The chips the table classes support, in ascending order.
inline constexpr std::array<ChipType, std::size(detail::kChipRows)> kSupportedChipTypes = [] {
  std::array<ChipType, std::size(detail::kChipRows)> chips{};
  for (std::size_t i = 0; i < chips.size(); ++i) chips[i] = detail::kChipRows[i].value;
  return chips;
}();

// Chip sets as bit masks over chip-type values (bit n for value n).
inline constexpr U32 kChipSetAMask = detail::chipSetMask('A');
inline constexpr U32 kChipSetBMask = detail::chipSetMask('B');
inline constexpr U32 kMaxKnownChipType = kSupportedChipTypes.back();

static_assert(std::is_sorted(kSupportedChipTypes.begin(), kSupportedChipTypes.end()) &&
                  std::adjacent_find(kSupportedChipTypes.begin(), kSupportedChipTypes.end()) ==
                      kSupportedChipTypes.end(),
              "the chip list is in strictly ascending order");
static_assert(kMaxKnownChipType < 32, "chip masks are 32 bits wide");
static_assert(std::popcount(kChipSetAMask) + std::popcount(kChipSetBMask) ==
                  static_cast<int>(kSupportedChipTypes.size()),
              "every chip is in chip set A or chip set B");

// Membership of a chip type in a mask: only values up to kMaxKnownChipType can be members.
constexpr bool chipInMask(U32 chipType, U32 mask) noexcept {
  return chipType <= kMaxKnownChipType && ((U32{1} << chipType) & mask) != 0;
}

namespace Sand {
// The chip family code; FapType 3 is chip set A.
using FapType = U8;
}  // namespace Sand

namespace detail {
// The fatal assertion of chipTypeToFapType for a chip type above 36.
[[noreturn, gnu::cold]] CORVANE_API void unhandledChipType(ChipType chipType);
}  // namespace detail

// Whether chipTypeToFapType knows the chip type (every type up to 36), for callers that must not
// stop on one it does not.
inline constexpr bool chipTypeHasFapType(ChipType chipType) noexcept { return chipType <= 36; }

// The FapType of a chip type: 0 -> 0, 1..3 -> 1, 4..8 -> 2, 9..16 -> 3, 17..26 -> 4, 27..28 -> 5,
// 29..36 -> 4. A chip type above 36 is a fatal assertion ("Unhandled chipType " + value). Inline:
// the FFC instruction words ask it on every call. Chip set A is FapType 3 (checked on the list).
constexpr Sand::FapType chipTypeToFapType(ChipType chipType) {
  const unsigned value = chipType;
  if (value == 0) return 0;
  if (value <= 3) return 1;
  if (value <= 8) return 2;
  if (value <= 16) return 3;
  if (value <= 26) return 4;
  if (value <= 28) return 5;
  if (chipTypeHasFapType(chipType)) return 4;
  detail::unhandledChipType(chipType);
}

}  // namespace Hardware
