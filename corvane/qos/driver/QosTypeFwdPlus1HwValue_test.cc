// The forward-plus-one type's hardware code: the fixed MPLS code of FapType 3 chips, the export
// library's answer otherwise, and the failures.

#include <gtest/gtest.h>

#include <string>

#include "corvane/hardware/testing/Support_test.h"
#include "corvane/platform/RangeException.h"
#include "corvane/platform/SandPPExport.h"
#include "corvane/qos/types/QosEgressRemarkingTypes.h"

namespace {

using Corvane::QosTypeFwdPlus1;
using Corvane::QosTypeFwdPlus1HwValue;
using Hardware::ChipType;
using Hardware::Sand::FapRevision;

using CorvaneTest::chip;

U8 hwValue(ChipType chipType, QosTypeFwdPlus1 type) {
  return QosTypeFwdPlus1HwValue::getQosTypeFwdPlus1HwValue(FapRevision(chipType), type).value();
}

// Restores the stand-in's table after a test that fixed its answer.
struct FixedAnswer {
  explicit FixedAnswer(U8 answer) { SandPPExport::Testing::answerIs(answer); }
  ~FixedAnswer() { SandPPExport::Testing::answerIs(std::nullopt); }
};

TEST(QosTypeFwdPlus1HwValueTest, MplsOnFapType3ChipsIsTwoWithoutAskingTheExportLibrary) {
  // The six set-A chips, and the FapType 3 chip types 9 and 13 that no table supports.
  const FixedAnswer answer(6);  // what the library would say, were it asked
  for (unsigned c : {9u, 10u, 11u, 12u, 13u, 14u, 15u, 16u}) {
    const U64 calls = SandPPExport::Testing::callCount();
    EXPECT_EQ(hwValue(chip(c), Corvane::qosTypeFwdPlus1TypeMpls), 2) << c;
    EXPECT_EQ(SandPPExport::Testing::callCount(), calls) << c;
  }
}

TEST(QosTypeFwdPlus1HwValueTest, OtherCasesAskTheExportLibraryWithItsCode) {
  struct Case {
    QosTypeFwdPlus1 type;
    unsigned exportCode;
  };
  const Case cases[] = {
      {Corvane::qosTypeFwdPlus1TypeIpv4, 0},
      {Corvane::qosTypeFwdPlus1TypeIpv6, 2},
      {Corvane::qosTypeFwdPlus1TypeMpls, 4},
      {Corvane::qosTypeFwdPlus1Other, 5},
  };
  for (ChipType c : Hardware::kSupportedChipTypes) {
    for (const Case& k : cases) {
      const bool fapType3 = Hardware::chipTypeToFapType(c) == 3;
      if (k.type == Corvane::qosTypeFwdPlus1TypeMpls && fapType3) continue;
      SCOPED_TRACE(testing::Message() << c << " " << k.type);
      const U64 calls = SandPPExport::Testing::callCount();
      const U8 value = hwValue(c, k.type);
      EXPECT_EQ(SandPPExport::Testing::callCount(), calls + 1);
      const auto last = SandPPExport::Testing::lastCall();
      ASSERT_TRUE(last);
      EXPECT_EQ(last->chipType, c);
      EXPECT_EQ(static_cast<unsigned>(last->type), k.exportCode);
      EXPECT_EQ(value, SandPPExport::qos_typefwdplus1_type_value(
                           c, static_cast<SandPPExport::qos_typefwdplus1_type>(k.exportCode)));
    }
  }
  // The answer is passed on as it is, 0 and 7 included.
  for (U8 a : {0, 7}) {
    const FixedAnswer answer(a);
    EXPECT_EQ(hwValue(Hardware::BCM88860_A0, Corvane::qosTypeFwdPlus1TypeMpls), a);
    EXPECT_EQ(hwValue(Hardware::BCM88690_B0, Corvane::qosTypeFwdPlus1TypeIpv4), a);
  }
}

TEST(QosTypeFwdPlus1HwValueTest, AnAnswerAboveSevenIsARangeError) {
  const FixedAnswer answer(8);
  for (QosTypeFwdPlus1 type : {Corvane::qosTypeFwdPlus1TypeIpv6, Corvane::qosTypeFwdPlus1Other}) {
    try {
      hwValue(Hardware::BCM88870_A0, type);
      ADD_FAILURE() << "no exception for " << type;
    } catch (const Pelago::RangeException& e) {
      EXPECT_STREQ(e.what(),
                   "Corvane::QosTypeFwdPlus1HwValue::value < Corvane::QosTypeFwdPlus1HwValue::min "
                   "or > Corvane::QosTypeFwdPlus1HwValue::max not allowed");
    }
  }
  // MPLS on a FapType 3 chip never reaches the library.
  EXPECT_EQ(hwValue(Hardware::BCM88480_B0, Corvane::qosTypeFwdPlus1TypeMpls), 2);
}

TEST(QosTypeFwdPlus1HwValueDeathTest, TypesBeyondTheEnumerationStop) {
  const std::string sig =
      "static Corvane::QosTypeFwdPlus1HwValue "
      "Corvane::QosTypeFwdPlus1HwValue::getQosTypeFwdPlus1HwValue(const "
      "Hardware::Sand::FapRevision&, Corvane::QosTypeFwdPlus1)";
  std::string line = "Corvane/QosEgressRemarkingTypes:[0-9]+: ";
  for (char c : sig + ": Assertion '0' failed.") {
    if (std::string_view("()*&:.").find(c) != std::string_view::npos) line += '\\';
    line += c;
  }
  struct Case {
    unsigned chipType;
    unsigned type;
    const char* message;
  };
  const Case cases[] = {
      {10, 4, "Unsupported Qos fwd plus1 type qosTypeFwdPlus1Count on fapRev BCM88690_B0"},
      {26, 4, "Unsupported Qos fwd plus1 type qosTypeFwdPlus1Count on fapRev BCM88870_A0"},
      // The type test comes before any use of the chip type.
      {40, 4, "Unsupported Qos fwd plus1 type qosTypeFwdPlus1Count on fapRev 40"},
      {27, 9, "Unsupported Qos fwd plus1 type 9 on fapRev BCM99450_A0"},
  };
  for (const Case& c : cases) {
    EXPECT_DEATH(hwValue(chip(c.chipType), static_cast<QosTypeFwdPlus1>(c.type)),
                 "^" + std::string(c.message) + "\n" + line)
        << c.message;
  }
  // MPLS needs the chip's FapType, which a chip type above 36 does not have.
  EXPECT_DEATH(hwValue(chip(40), Corvane::qosTypeFwdPlus1TypeMpls), "^Unhandled chipType 40\n");
}

}  // namespace
