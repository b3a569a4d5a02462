// FfcInstructions: shift counts from the three context action memories' layouts, the default
// object, the order and texts of ffcInstruction's failures, its traces, and the text form. The
// decision table itself is FfcDecisionTable_test.cc's.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corvane/hardware/testing/Support_test.h"
#include "corvane/qos/driver/FfcInstructionWords.h"
#include "corvane/qos/driver/internal/FfcShiftCounts.h"
#include "corvane/qos/types/QosBasicTypes.h"
#include "corvane/reflection/testing/TextTestSupport.h"

namespace {

using namespace Corvane;
using CorvaneTest::lit;
using Hardware::ChipType;

QosAppType app(unsigned a) { return static_cast<QosAppType>(a); }
PacketSelectorTypes selector(unsigned s) { return static_cast<PacketSelectorTypes>(s); }

constexpr const char* kBasicTypesSource = "Corvane/QosBasicTypes";
constexpr const char* kHandleInitializedSig = "void Corvane::FfcInstructions::handleInitialized()";
constexpr const char* kFfcInstructionSig =
    "U32 Corvane::FfcInstructions::ffcInstruction(PacketSelectorTypes, "
    "Corvane::FfcInstructions::Type, bool) const";

// The message line, then the assertion line of this module's source.
std::string failure(std::string_view message, std::string_view signature,
                    std::string_view expression) {
  return "^" + lit(message) + "\n" + lit(kBasicTypesSource) +
         ":[0-9]+: " + CorvaneTest::assertion(signature, expression);
}

struct Counts {
  unsigned fieldOffset, fieldSize, opcode, index;
  friend bool operator==(const Counts&, const Counts&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Counts& c) {
    return os << c.fieldOffset << ' ' << c.fieldSize << ' ' << c.opcode << ' ' << c.index;
  }
};

Counts countsOf(const FfcInstructions& f) {
  return {f.fieldOffsetShiftBits().value(), f.fieldSizeShiftBits().value(),
          f.opcodeShiftBits().value(), f.indexShiftBits().value()};
}

// ---- Shift counts from the generated layouts ----

TEST(FfcInstructionsTest, ShiftCountsPerChipFromTheThreeLayouts) {
  // TC/DP (and remark) words are 21 bits on BCM88690_B0 and 23 bits elsewhere; the ECN word,
  // which application 2 takes its counts from, is 21 bits on every chip.
  const Counts narrow{5, 3, 19, 16};
  const Counts wide{7, 4, 21, 18};
  for (ChipType chip : Hardware::kSupportedChipTypes) {
    const Counts tcDp = chip == Hardware::BCM88690_B0 ? narrow : wide;
    EXPECT_EQ(countsOf(FfcInstructions(app(0), chip)), tcDp) << chip;
    EXPECT_EQ(countsOf(FfcInstructions(app(1), chip)), tcDp) << chip;
    EXPECT_EQ(countsOf(FfcInstructions(app(2), chip)), narrow) << chip;
    // An application without a table still gets the TC/DP counts; its words fail later.
    EXPECT_EQ(countsOf(FfcInstructions(app(7), chip)), tcDp) << chip;
    EXPECT_TRUE(ffcChipTypeSupported(chip)) << chip;
  }
  EXPECT_FALSE(ffcChipTypeSupported(static_cast<ChipType>(0)));
  EXPECT_FALSE(ffcChipTypeSupported(static_cast<ChipType>(13)));
}

TEST(FfcInstructionsTest, AWordIsTheSubFieldsAtTheirShiftCounts) {
  // Application 1, selector 15, ffc1: index 1, fieldOffset 1140, fieldSize 3, keyOffset 4.
  EXPECT_EQ(FfcInstructions(app(1), Hardware::BCM88800_A0)
                .ffcInstruction(selector(15), FfcInstructions::ffc1, false),
            0x63a34u);
  // The same cell at 5, 3, 16 (BCM88690_B0): 0x10000 | 0x8e80 | 0x18 | 4.
  EXPECT_EQ(FfcInstructions(app(1), Hardware::BCM88690_B0)
                .ffcInstruction(selector(15), FfcInstructions::ffc1, false),
            0x18e9cu);
  // Application 2, selector 37, ffc1 (0, 1144, 3, 4) at the ECN layout's 5, 3.
  EXPECT_EQ(FfcInstructions(app(2), Hardware::BCM99450_A0)
                .ffcInstruction(selector(37), FfcInstructions::ffc1, true),
            1144u << 5 | 3u << 3 | 4u);
}

// ---- The default object ----

TEST(FfcInstructionsTest, TheDefaultObjectKeepsZeroCountsOnTheZeroRevision) {
  const FfcInstructions byDefault;
  EXPECT_EQ(countsOf(byDefault), (Counts{0, 0, 0, 0}));
  EXPECT_EQ(byDefault.qosAppType(), 0);
  EXPECT_EQ(byDefault.fapRevision(), Hardware::Sand::FapRevision());
  EXPECT_FALSE(static_cast<bool>(byDefault));
  EXPECT_TRUE(static_cast<bool>(FfcInstructions(app(0), Hardware::BCM88690_B0)));
  // Application 0 words need no counts where the cell is all zero.
  EXPECT_EQ(byDefault.ffcInstruction(selector(18), FfcInstructions::ffc1, true), 0u);

  // Set to a chip the memories know, it derives when asked.
  FfcInstructions later;
  later.fapRevisionIs(Hardware::BCM88850_A0);
  later.handleInitialized();
  EXPECT_EQ(countsOf(later), (Counts{7, 4, 21, 18}));
}

TEST(FfcInstructionsDeathTest, AnUnknownChipStopsTheOtherConstructionPaths) {
  const std::string unknownChip =
      "^" + lit(" chipType: 0 variant: 0 not in metainfo for IppbPhbTcDpContextActionMem!");
  EXPECT_DEATH(FfcInstructions(app(0), Hardware::Sand::FapRevision()), unknownChip);
  EXPECT_DEATH(
      {
        FfcInstructions byDefault;
        byDefault.handleInitialized();
      },
      unknownChip);
  EXPECT_DEATH(FfcInstructions(app(2), static_cast<ChipType>(13)),
               "^" + lit(" chipType: 13 variant: 0 not in metainfo for "
                         "IppbPhbTcDpContextActionMem!"));
}

// ---- ffcInstruction: failures in their order ----

TEST(FfcInstructionsDeathTest, ChecksInTheirOrder) {
  const FfcInstructions app0(app(0), Hardware::BCM88690_B0);
  const FfcInstructions app1(app(1), Hardware::BCM88860_A0);
  const FfcInstructions app2(app(2), Hardware::BCM88800_A0);
  const FfcInstructions app5(app(5), Hardware::BCM88890_B0);
  const auto slot2 = static_cast<FfcInstructions::Type>(2);
  const auto ffc0 = FfcInstructions::ffc0;
  const auto selectorFailure = [](unsigned s) {
    return failure("Unhandled packetSelectorType " + std::to_string(s), kFfcInstructionSig, "0");
  };
  const std::string appFailure = failure("Unhandled qosAppType 5", kFfcInstructionSig, "0");
  const std::string slotFailure =
      failure("Unhandled FFC instruction type 2", kFfcInstructionSig, "0");

  // Applications 1 and 2: the selector, then the slot.
  EXPECT_DEATH(app1.ffcInstruction(selector(0), ffc0, false), selectorFailure(0));
  EXPECT_DEATH(app1.ffcInstruction(selector(29), slot2, false), selectorFailure(29));
  EXPECT_DEATH(app1.ffcInstruction(selector(4), slot2, true), slotFailure);
  EXPECT_DEATH(app2.ffcInstruction(selector(15), ffc0, false), selectorFailure(15));
  EXPECT_DEATH(app2.ffcInstruction(selector(38), slot2, false), selectorFailure(38));
  EXPECT_DEATH(app2.ffcInstruction(selector(36), slot2, false), slotFailure);
  // Any other application: a selector outside application 0's set, then the application, then
  // the slot.
  EXPECT_DEATH(app5.ffcInstruction(selector(15), ffc0, false), appFailure);
  EXPECT_DEATH(app5.ffcInstruction(selector(15), slot2, false), appFailure);
  EXPECT_DEATH(app5.ffcInstruction(selector(20), ffc0, false), selectorFailure(20));
  EXPECT_DEATH(app0.ffcInstruction(selector(3), ffc0, false), selectorFailure(3));
  EXPECT_DEATH(app0.ffcInstruction(selector(255), slot2, false), selectorFailure(255));
  EXPECT_DEATH(app0.ffcInstruction(selector(1), slot2, true), slotFailure);
  EXPECT_DEATH(app0.ffcInstruction(selector(0), static_cast<FfcInstructions::Type>(200), false),
               failure("Unhandled FFC instruction type 200", kFfcInstructionSig, "0"));
}

TEST(FfcInstructionsDeathTest, AChipTypeAbove36StopsBeforeAnyOtherCheck) {
  // Only a decoded value can carry such a revision: construction would stop in the layouts.
  const FfcInstructions decoded = FfcInstructions::strepToValue(
      "Corvane::FfcInstructions(qosAppType=9, fapRevision=37, fieldOffsetShiftBits=7, "
      "fieldSizeShiftBits=4, opcodeShiftBits=21, indexShiftBits=18)");
  EXPECT_DEATH(decoded.ffcInstruction(selector(99), FfcInstructions::ffc0, false),
               "^" + lit("Unhandled chipType 37\n"));
  // 36 is still a chip family (FapType 4), so the table's own checks follow.
  FfcInstructions at36 = decoded;
  at36.fapRevisionIs(static_cast<ChipType>(36));
  EXPECT_DEATH(at36.ffcInstruction(selector(99), FfcInstructions::ffc0, false),
               failure("Unhandled packetSelectorType 99", kFfcInstructionSig, "0"));
}

TEST(FfcInstructionsDeathTest, TheFinishedWordsNeedAnApplicationWithATable) {
  EXPECT_DEATH(ffcInstructionWords(Hardware::BCM88690_B0, app(3), false),
               "^" + lit("Unhandled qosAppType 3\n"));
}

// ---- Traces ----

TEST(FfcInstructionsTest, EntryAndExitTraces) {
  const FfcInstructions ffc(app(1), Hardware::BCM88690_B0);
  std::ostringstream address;
  address << static_cast<const void*>(&ffc);
  {
    const CorvaneTest::TraceRecorder recorder("CorvaneBasicTypes/8");
    EXPECT_EQ(ffc.ffcInstruction(selector(4), FfcInstructions::ffc1, true),
              992u << 5 | 1u << 3 | 4u);
    ASSERT_EQ(recorder.records().size(), 2u);
    const std::string entry = address.str() +
                              " ffcInstruction( packetSelectorType: 4, ffcInstructionType:ffc1, "
                              "fapRevision:BCM88690_B0, qosAppType: 1 )";
    const std::string exit = address.str() +
                             " ffcInstruction opcode:0, index:0, fieldOffset:992, fieldSize:1, "
                             "keyOffset:4, opcodeShiftBits:19, indexShiftBits:16, "
                             "fieldOffsetShiftBits:5, fieldSizeShiftBits:3";
    // Both records name the module's source path, not a file of the build machine.
    for (const std::string& record : recorder.records()) {
      EXPECT_TRUE(record.starts_with("CorvaneBasicTypes 8 Corvane/QosBasicTypes:")) << record;
    }
    EXPECT_TRUE(recorder.records()[0].ends_with(" ffcInstruction: " + entry))
        << recorder.records()[0];
    EXPECT_TRUE(recorder.records()[1].ends_with(" ffcInstruction: " + exit))
        << recorder.records()[1];
  }
  // Other levels and handles compose nothing.
  const CorvaneTest::TraceRecorder recorder("CorvaneBasicTypes/0-7,AsicUtilsCorvaneMetaInfo/8");
  ffc.ffcInstruction(selector(4), FfcInstructions::ffc1, true);
  EXPECT_TRUE(recorder.records().empty());
}

// ---- Text form ----

TEST(FfcInstructionsTest, DecodingKeepsTheShiftCountsOfTheText) {
  const std::string text =
      "Corvane::FfcInstructions(qosAppType=1, fapRevision=BCM88800_A0, fieldOffsetShiftBits=1, "
      "fieldSizeShiftBits=0, opcodeShiftBits=31, indexShiftBits=12)";
  const FfcInstructions decoded = FfcInstructions::strepToValue(text);
  EXPECT_EQ(countsOf(decoded), (Counts{1, 0, 31, 12}));
  Testing::expectRoundTrip(decoded, text);
  EXPECT_NE(decoded, FfcInstructions(app(1), Hardware::BCM88800_A0));
  // The words follow the decoded counts: selector 15, ffc1 is 1, 1140, 3, 4.
  EXPECT_EQ(decoded.ffcInstruction(selector(15), FfcInstructions::ffc1, false),
            1u << 12 | 1140u << 1 | 3u | 4u);
  // A derived value round-trips with the chip's counts.
  Testing::expectRoundTrip(
      FfcInstructions(app(2), Hardware::BCM88690_B0),
      "Corvane::FfcInstructions(qosAppType=2, fapRevision=BCM88690_B0, fieldOffsetShiftBits=5, "
      "fieldSizeShiftBits=3, opcodeShiftBits=19, indexShiftBits=16)");
  EXPECT_EQ(Testing::rangeErrorOf([] {
              FfcInstructions::strepToValue(
                  "Corvane::FfcInstructions(qosAppType=1, fapRevision=BCM88800_A0, "
                  "fieldOffsetShiftBits=1, fieldSizeShiftBits=0, opcodeShiftBits=32, "
                  "indexShiftBits=12)");
            }).find("U5::value < 0 or > 0x1f not allowed") != std::string::npos,
            true);
}

// ---- The derivation on stand-in layouts ----

// A stand-in memory whose sub-field positions a test sets; it records its constructions.
struct Positions {
  U16 fieldOffset = 5, fieldSize = 3, opcode = 19, index = 16;
};

std::vector<std::string>& constructions() {
  static std::vector<std::string> log;
  return log;
}

template <int Kind>
struct StandIn {
  static inline Positions positions;
  static constexpr const char* kNames[] = {"tcDp", "ecn", "remark"};
  StandIn(ChipType, U8*, U16, bool, U8) { constructions().push_back(kNames[Kind]); }
  static bool chipTypeVariantValid(ChipType chipType, U8 variant) {
    return chipType != 0 && variant == 0;
  }
  U16 fieldOffsetOffset() const { return positions.fieldOffset; }
  U16 fieldSizeOffset() const { return positions.fieldSize; }
  U16 opcodeOffset() const { return positions.opcode; }
  U16 indexOffset() const { return positions.index; }
};
using TcDp = StandIn<0>;
using Ecn = StandIn<1>;
using Remark = StandIn<2>;

class FfcDerivationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TcDp::positions = {};
    Ecn::positions = {};
    Remark::positions = {};
    constructions().clear();
  }
  static void derive(FfcInstructions& f) { detail::deriveFfcShiftCounts<TcDp, Ecn, Remark>(f); }
  // Decoding gives an object without derived counts.
  static FfcInstructions undecoded(unsigned application) {
    FfcInstructions f = FfcInstructions::strepToValue(
        "Corvane::FfcInstructions(qosAppType=0, fapRevision=BCM88690_B0, fieldOffsetShiftBits=1, "
        "fieldSizeShiftBits=1, opcodeShiftBits=1, indexShiftBits=1)");
    f.qosAppTypeIs(app(application));
    return f;
  }
};
using FfcDerivationDeathTest = FfcDerivationTest;

TEST_F(FfcDerivationTest, TcDpFirstThenEcnForApplication2ThenTheRemarkCheck) {
  Ecn::positions = {2, 0, 30, 10};
  FfcInstructions f = undecoded(2);
  derive(f);
  EXPECT_EQ(countsOf(f), (Counts{2, 0, 30, 10}));
  EXPECT_EQ(constructions(), (std::vector<std::string>{"tcDp", "ecn", "remark"}));

  constructions().clear();
  f = undecoded(1);
  derive(f);
  EXPECT_EQ(countsOf(f), (Counts{5, 3, 19, 16}));
  EXPECT_EQ(constructions(), (std::vector<std::string>{"tcDp", "remark"}));

  EXPECT_TRUE((detail::ffcLayoutsKnown<TcDp, Ecn, Remark>(Hardware::BCM88690_B0, app(2))));
  EXPECT_FALSE((detail::ffcLayoutsKnown<TcDp, Ecn, Remark>(static_cast<ChipType>(0), app(0))));
}

TEST_F(FfcDerivationTest, APositionOutOfRangeEndsTheDerivationAtThatCount) {
  // The layout under test is TC/DP's for application 1 and ECN's for application 2 (after the
  // TC/DP layout's 5, 3, 19, 16 passed). Counts start at 1; those set before the failing one keep
  // their new value, the others their old one.
  struct Case {
    Positions positions;
    const char* error;
    Counts afterApp1;
    Counts afterApp2;
  };
  const char* u3 = "U3::value < 0 or > 0x07 not allowed";
  const char* u5 = "U5::value < 0 or > 0x1f not allowed";
  const Case cases[] = {
      {{8, 2, 20, 17}, u3, {1, 1, 1, 1}, {5, 3, 19, 16}},
      {{6, 8, 20, 17}, u3, {6, 1, 1, 1}, {6, 3, 19, 16}},
      {{6, 2, 32, 17}, u5, {6, 2, 1, 1}, {6, 2, 19, 16}},
      {{6, 2, 20, 32}, u5, {6, 2, 20, 1}, {6, 2, 20, 16}},
      {{7, 7, 31, 31}, "no error", {7, 7, 31, 31}, {7, 7, 31, 31}},
  };
  for (const Case& c : cases) {
    for (unsigned application : {1u, 2u}) {
      SCOPED_TRACE(testing::Message() << c.afterApp1 << " app " << application);
      SetUp();
      (application == 2 ? Ecn::positions : TcDp::positions) = c.positions;
      Remark::positions = TcDp::positions;
      FfcInstructions f = undecoded(application);
      EXPECT_EQ(Testing::rangeErrorOf([&] { derive(f); }), c.error);
      EXPECT_EQ(countsOf(f), application == 2 ? c.afterApp2 : c.afterApp1);
      // A failing layout builds no later memory.
      const bool failed = std::string_view(c.error) != "no error";
      EXPECT_EQ(constructions().back(), failed ? (application == 2 ? "ecn" : "tcDp") : "remark");
    }
  }
}

TEST_F(FfcDerivationDeathTest, TcDpAndRemarkLayoutsMustAgreeInTheirOrder) {
  struct Case {
    Positions remark;
    const char* expression;
  };
  const Case cases[] = {
      {{7, 3, 19, 16},
       "phbTcDpContextActionMem.fieldOffsetOffset() == remarkContextActionMem.fieldOffsetOffset()"},
      {{5, 4, 19, 17},
       "phbTcDpContextActionMem.fieldSizeOffset() == remarkContextActionMem.fieldSizeOffset()"},
      {{5, 3, 21, 18},
       "phbTcDpContextActionMem.opcodeOffset() == remarkContextActionMem.opcodeOffset()"},
      {{5, 3, 19, 18},
       "phbTcDpContextActionMem.indexOffset() == remarkContextActionMem.indexOffset()"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    Remark::positions = c.remark;
    FfcInstructions f = undecoded(1);
    EXPECT_DEATH(derive(f), "^" + lit(kBasicTypesSource) + ":[0-9]+: " +
                                CorvaneTest::assertion(kHandleInitializedSig, c.expression));
    // The ECN layout does not take part in the check.
    Ecn::positions = c.remark;
    Remark::positions = TcDp::positions;
    f = undecoded(2);
    derive(f);
    EXPECT_EQ(countsOf(f),
              (Counts{c.remark.fieldOffset, c.remark.fieldSize, c.remark.opcode, c.remark.index}));
    Ecn::positions = {};
  }
}

}  // namespace
