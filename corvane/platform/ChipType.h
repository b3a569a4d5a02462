#pragma once

// The host's chip-model enumeration, the two chip sets the library knows, and the chip family
// (FapType) mapping.

#include <array>
#include <optional>
#include <iosfwd>
#include <string_view>

#include "corvane/platform/Export.h"
#include "corvane/platform/Types.h"

namespace Hardware {

// Enumerators are spelled like the chip names; values without a name are written
// static_cast<Hardware::ChipType>(n).
enum ChipType : U8 {
  BCM88690_B0 = 10,
  BCM88800_A0 = 11,
  BCM88850_A0 = 12,
  BCM88859_A2 = 14,
  BCM88480_A0 = 15,
  BCM88480_B0 = 16,
  BCM88860_A0 = 17,
  BCM88867_C0 = 20,
  BCM88890_A0 = 21,
  BCM88890_B0 = 23,
  BCM88897_C0 = 24,
  BCM88490_A0 = 25,
  BCM88870_A0 = 26,
  BCM99450_A0 = 27,
  BCM99430_A0 = 28,
};

// Prints the chip's name, or its number when the value has no name.
CORVANE_API std::ostream& operator<<(std::ostream& os, const ChipType& chipType);

// The name of a chip type, or an empty view for a value without a name.
CORVANE_API std::string_view chipTypeName(U32 chipType) noexcept;
// The chip type of a name (exact spelling), if there is one.
CORVANE_API std::optional<ChipType> chipTypeFromName(std::string_view name) noexcept;

// The fifteen chips the table classes support, in ascending order.
inline constexpr std::array<ChipType, 15> kSupportedChipTypes = {
    BCM88690_B0, BCM88800_A0, BCM88850_A0, BCM88859_A2, BCM88480_A0,
    BCM88480_B0, BCM88860_A0, BCM88867_C0, BCM88890_A0, BCM88890_B0,
    BCM88897_C0, BCM88490_A0, BCM88870_A0, BCM99450_A0, BCM99430_A0};

// Chip sets as bit masks over chip-type values (bit n for value n).
inline constexpr U32 kChipSetAMask = 0x1dc00;
inline constexpr U32 kChipSetBMask = 0x1fb20000;
inline constexpr U32 kMaxKnownChipType = 28;

// Membership of a chip type in a mask: only values up to 28 can be members.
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
// the FFC instruction words ask it on every call.
inline Sand::FapType chipTypeToFapType(ChipType chipType) {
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
