#include "corvane/platform/ChipType.h"

#include <ostream>

#include "corvane/platform/Assert.h"

namespace Hardware {
namespace {

struct NamedChip {
  ChipType value;
  std::string_view name;
};

constexpr NamedChip kChipNames[] = {
    {BCM88690_B0, "BCM88690_B0"}, {BCM88800_A0, "BCM88800_A0"}, {BCM88850_A0, "BCM88850_A0"},
    {BCM88859_A2, "BCM88859_A2"}, {BCM88480_A0, "BCM88480_A0"}, {BCM88480_B0, "BCM88480_B0"},
    {BCM88860_A0, "BCM88860_A0"}, {BCM88867_C0, "BCM88867_C0"}, {BCM88890_A0, "BCM88890_A0"},
    {BCM88890_B0, "BCM88890_B0"}, {BCM88897_C0, "BCM88897_C0"}, {BCM88490_A0, "BCM88490_A0"},
    {BCM88870_A0, "BCM88870_A0"}, {BCM99450_A0, "BCM99450_A0"}, {BCM99430_A0, "BCM99430_A0"},
};

}  // namespace

std::string_view chipTypeName(U32 chipType) noexcept {
  for (const auto& chip : kChipNames) {
    if (chip.value == chipType) return chip.name;
  }
  return {};
}

std::optional<ChipType> chipTypeFromName(std::string_view name) noexcept {
  for (const auto& chip : kChipNames) {
    if (chip.name == name) return chip.value;
  }
  return std::nullopt;
}

std::ostream& operator<<(std::ostream& os, const ChipType& chipType) {
  std::string_view name = chipTypeName(chipType);
  if (name.empty()) return os << static_cast<unsigned>(chipType);
  return os << name;
}

void detail::unhandledChipType(ChipType chipType) {
  (Quor::SassertHelper("0") << "Unhandled chipType " << static_cast<unsigned>(chipType))
      .fail("Corvane/Platform", __LINE__,
            "Hardware::Sand::FapType Hardware::chipTypeToFapType(Hardware::ChipType)");
}

}  // namespace Hardware
