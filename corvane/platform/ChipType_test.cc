/*
 * Checks chip-type names and printing, the chip-set masks, and the FapType ranges including the
 * stop above 36.
 */
#include "corvane/platform/ChipType.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(ChipType, StreamsNameOrNumber) {
  std::ostringstream os;
  // 13 has no enumerator, so it prints as a number.
  os << Hardware::BCM88870_A0 << ' ' << static_cast<Hardware::ChipType>(13);
  EXPECT_EQ(os.str(), "BCM88870_A0 13");
  EXPECT_EQ(Hardware::chipTypeFromName("BCM99430_A0"), Hardware::BCM99430_A0);
  // Look-up by name is case-sensitive.
  EXPECT_FALSE(Hardware::chipTypeFromName("bcm99430_a0"));
}

TEST(ChipType, SetsPartitionTheSupportedChips) {
  for (auto chip : Hardware::kSupportedChipTypes) {
    EXPECT_NE(Hardware::chipInMask(chip, Hardware::kChipSetAMask),
              Hardware::chipInMask(chip, Hardware::kChipSetBMask))
        << chip;
  }
  EXPECT_FALSE(Hardware::chipInMask(13, Hardware::kChipSetAMask | Hardware::kChipSetBMask));
  // 60 is above kMaxKnownChipType, so chipInMask answers false before any shift.
  EXPECT_FALSE(Hardware::chipInMask(60, ~0u));
}

TEST(ChipType, FapTypeByRange) {
  // Each range's first and last value are listed, so a boundary that is off by one fails.
  struct Case {
    unsigned chip;
    unsigned fapType;
  } cases[] = {{0, 0}, {1, 1}, {3, 1}, {4, 2}, {8, 2}, {9, 3}, {16, 3},
               {17, 4}, {26, 4}, {27, 5}, {28, 5}, {29, 4}, {36, 4}};
  for (auto c : cases) {
    EXPECT_EQ(Hardware::chipTypeToFapType(static_cast<Hardware::ChipType>(c.chip)), c.fapType)
        << c.chip;
  }
}

// 37 is the first value past the last range.
TEST(ChipTypeDeathTest, FapTypeAbove36Stops) {
  EXPECT_DEATH(Hardware::chipTypeToFapType(static_cast<Hardware::ChipType>(37)),
               "Unhandled chipType 37");
}

}  // namespace
