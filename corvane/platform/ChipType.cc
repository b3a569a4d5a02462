/*
 * Name look-up and printing of chip types by linear scans of kChipRows, and the fatal path of
 * chipTypeToFapType.
 */
#include "corvane/platform/ChipType.h"

#include <ostream>

#include "corvane/platform/Assert.h"

namespace Hardware {
// Chip set A is FapType 3, chip set B is not.
static_assert([] {
  // Every row: set A exactly when FapType is 3, checked at compile time.
  for (const detail::ChipRow& row : detail::kChipRows) {
    if ((chipTypeToFapType(row.value) == 3) != (row.set == 'A')) return false;
  }
  return true;
}());

std::string_view chipTypeName(U32 chipType) noexcept {
  for (const auto& chip : detail::kChipRows) {
    if (chip.value == chipType) return chip.name;
  }
  return {};
}

std::optional<ChipType> chipTypeFromName(std::string_view name) noexcept {
  for (const auto& chip : detail::kChipRows) {
    if (chip.name == name) return chip.value;
  }
  return std::nullopt;
}

std::ostream& operator<<(std::ostream& os, const ChipType& chipType) {
  std::string_view name = chipTypeName(chipType);
  // Cast first: streaming the ChipType itself would call this operator again.
  if (name.empty()) return os << static_cast<unsigned>(chipType);
  return os << name;
}

// The expression "0" and chipTypeToFapType's signature make the report read as if that function
// had asserted.
void detail::unhandledChipType(ChipType chipType) {
  (Quor::SassertHelper("0") << "Unhandled chipType " << static_cast<unsigned>(chipType))
      .fail("Corvane/Platform", __LINE__,
            "Hardware::Sand::FapType Hardware::chipTypeToFapType(Hardware::ChipType)");
}

}  // namespace Hardware
