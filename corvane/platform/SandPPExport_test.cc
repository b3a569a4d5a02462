// The stand-in of the export library: its own table of codes, its answer for what it does not
// know, and the hooks that tests of its callers use.

#include "corvane/platform/SandPPExport.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using SandPPExport::qos_typefwdplus1_type;

// The enum has no named values, so type codes are made from plain numbers.
constexpr qos_typefwdplus1_type code(unsigned value) {
  return static_cast<qos_typefwdplus1_type>(value);
}

// For each supported chip, the four known type codes must give codes within 0..7 that all differ,
// which leaves four entries in the set.
TEST(SandPPExportTest, EverySupportedChipHasFourDistinctThreeBitCodes) {
  for (Hardware::ChipType chip : Hardware::kSupportedChipTypes) {
    std::set<unsigned> codes;
    for (unsigned type : {0u, 2u, 4u, 5u}) {
      const U8 answer = SandPPExport::qos_typefwdplus1_type_value(chip, code(type));
      EXPECT_LE(answer, 7) << chip << " " << type;
      codes.insert(answer);
    }
    EXPECT_EQ(codes.size(), 4u) << chip;
  }
  // Set-A chips give MPLS code 2.
  EXPECT_EQ(SandPPExport::qos_typefwdplus1_type_value(Hardware::BCM88690_B0, code(4)), 2);
}

TEST(SandPPExportTest, UnknownChipsAndCodesHaveNoCode) {
  struct Case {
    unsigned chip;
    unsigned type;
  };
  // Each case pairs a chip with a type code, and every one of them is expected to answer kNoCode.
  for (const Case c : {Case{13, 0}, Case{0, 2}, Case{29, 4}, Case{255, 5}, Case{17, 1}, Case{17, 3},
                       Case{17, 6}, Case{10, 255}}) {
    EXPECT_EQ(SandPPExport::qos_typefwdplus1_type_value(static_cast<Hardware::ChipType>(c.chip),
                                                        code(c.type)),
              SandPPExport::kNoCode)
        << c.chip << " " << c.type;
  }
}

TEST(SandPPExportTest, CountsCallsAndGivesAFixedAnswerWhenTold) {
  // The count is kept for the whole process, so the check compares against the value before this
  // call, not against zero.
  const U64 before = SandPPExport::Testing::callCount();
  SandPPExport::qos_typefwdplus1_type_value(Hardware::BCM88870_A0, code(5));
  EXPECT_EQ(SandPPExport::Testing::callCount(), before + 1);
  const auto last = SandPPExport::Testing::lastCall();
  ASSERT_TRUE(last);
  EXPECT_EQ(last->chipType, Hardware::BCM88870_A0);
  EXPECT_EQ(last->type, 5);

  // The fixed answer of 8 comes back even though it lies outside 0..7; it holds until
  // answerIs(std::nullopt) restores the table, which keeps later tests unaffected.
  SandPPExport::Testing::answerIs(8);
  EXPECT_EQ(SandPPExport::qos_typefwdplus1_type_value(Hardware::BCM88870_A0, code(0)), 8);
  SandPPExport::Testing::answerIs(std::nullopt);
  // With the table restored, both chips answer from it again, and their codes for type 0 are
  // expected to match.
  EXPECT_EQ(SandPPExport::qos_typefwdplus1_type_value(Hardware::BCM88870_A0, code(0)),
            SandPPExport::qos_typefwdplus1_type_value(Hardware::BCM88860_A0, code(0)));
}

}  // namespace
