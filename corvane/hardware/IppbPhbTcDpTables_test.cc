// The ingress PHB TC/DP tables: the rows of expected values of the seven classes (per-chip
// metadata, field layouts, addresses of every instance), typed from their layouts, and the edge
// cases particular to these classes.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "corvane/hardware/CorvaneMetaInfo.h"
#include "corvane/hardware/testing/IppbScheme_test.h"
#include "corvane/hardware/testing/Support_test.h"
#include "corvane/hardware/testing/TableRows_test.h"

namespace {

using CorvaneTest::assertion;
using CorvaneTest::lit;
using namespace CorvaneTest::Rows;
using namespace Hardware;

constexpr U32 kVariant0 = 1u << 0;
constexpr U32 kVariant1 = 1u << 1;

// Set A: one variant; set B: variants 0 and 1, each `fieldCount` fields.
std::vector<Meta> twoVariantsOnSetB(U32 entries, U16 width, U16 fieldCount) {
  const U16 storage = static_cast<U16>(4 * width);
  return {{.chips = kSetA,
           .entries = entries,
           .width = width,
           .fieldCount = fieldCount,
           .storage = storage},
          {.chips = kSetB,
           .variantCount = 2,
           .entries = entries,
           .width = width,
           .fieldCount = fieldCount,
           .storage = storage},
          {.chips = kSetB,
           .variant = 1,
           .variantCount = 2,
           .entries = entries,
           .width = width,
           .fieldCount = fieldCount,
           .storage = storage}};
}

const ClassRows kContextActionMem = {
    "IppbPhbTcDpContextActionMem",
    twoVariantsOnSetB(32, 2, 11),
    {{"context", "CONTEXT", 19, "U8", {{kAll, 0, 4}}},
     {"ffcInstruction0", "FFC_INSTRUCTION_0", 61, "U32", {{kChip10, 4, 21}, {kAllNot10, 4, 23}}},
     {"ffcInstruction1", "FFC_INSTRUCTION_1", 62, "U32", {{kChip10, 25, 21}, {kAllNot10, 27, 23}}},
     {"type", "TYPE", 176, "U8", {{kChip10, 46, 1}, {kAllNot10, 50, 1}}},
     {"mapSize", "MAP_SIZE", 97, "U8", {{kChip10, 47, 3}, {kAllNot10, 51, 3}}},
     {"keyOffset", "KEY_OFFSET", 77, "U8", {{kChip10, 0, 3}, {kAllNot10, 0, 4}}},
     {"fieldSize", "FIELD_SIZE", 64, "U8", {{kChip10, 3, 2}, {kAllNot10, 4, 3}}},
     {"fieldOffset", "FIELD_OFFSET", 63, "U16", {{kChip10, 5, 11}, {kAllNot10, 7, 11}}},
     {"index", "INDEX", 74, "U8", {{kChip10, 16, 3}, {kAllNot10, 18, 3}}},
     {"opcode", "OPCODE", 125, "U8", {{kChip10, 19, 2}, {kAllNot10, 21, 2}}},
     {"phbTcDpFfcInstruction",
      "PHB_TC_DP_FFC_INSTRUCTION",
      129,
      "U32",
      {{kChip10, 0, 21}, {kSetANot10, 0, 23}}},
     {"phbTcFfcInstruction", "PHB_TC_FFC_INSTRUCTION", 130, "U32", {{kSetB, 0, 23, kVariant0}}},
     {"phbDpFfcInstruction", "PHB_DP_FFC_INSTRUCTION", 127, "U32", {{kSetB, 0, 23, kVariant1}}}},
    {{kSetA, 0, 0x14b0000, ippbScheme},
     {kSetB, 0, 0x14d0000, ippbScheme},
     {kSetB, 1, 0x14e0000, ippbScheme}},
};

const ClassList kTcDpClasses = {&kContextActionMem};

}  // namespace

TABLE_ROWS(IppbPhbTcDp, kTcDpClasses)

namespace {

// ---- Edge cases particular to these classes ----

// The context action memory describes one FFC instruction word by its sub-fields; on set B the
// whole-word field is the TC word in variant 0 and the DP word in variant 1.
TEST(IppbPhbTcDpTablesTest, InstructionWordOfEachVariant) {
  IppbPhbTcDpContextActionMem tc(BCM88860_A0, nullptr, 0, false, 0);
  IppbPhbTcDpContextActionMem dp(BCM88860_A0, nullptr, 0, false, 1);
  EXPECT_TRUE(tc.isPhbTcFfcInstructionValid());
  EXPECT_FALSE(tc.isPhbDpFfcInstructionValid());
  EXPECT_FALSE(dp.isPhbTcFfcInstructionValid());
  EXPECT_TRUE(dp.isPhbDpFfcInstructionValid());
  EXPECT_EQ(tc.phbTcFfcInstructionLen(), 23);
  EXPECT_EQ(dp.phbDpFfcInstructionLen(), 23);

  // A word composed from its sub-fields is the whole-word field, and goes into either slot.
  IppbPhbTcDpContextActionMem::WithStorage word(BCM88800_A0, 0);
  word.keyOffsetIs(0xa);
  word.fieldSizeIs(5);
  word.fieldOffsetIs(0x4c3);
  word.indexIs(6);
  word.opcodeIs(2);
  const U32 expected = 0xau | 5u << 4 | 0x4c3u << 7 | 6u << 18 | 2u << 21;
  EXPECT_EQ(word.phbTcDpFfcInstruction(), expected);
  IppbPhbTcDpContextActionMem::WithStorage entry(BCM88800_A0, 0);
  entry.ffcInstruction1Is(word.phbTcDpFfcInstruction());
  entry.contextIs(0xf);
  EXPECT_EQ(entry.getAllFields(), U64{expected} << 27 | 0xf);
}

TEST(IppbPhbTcDpTablesDeathTest, TheOtherVariantsWordIsAbsent) {
  IppbPhbTcDpContextActionMem dp(BCM88870_A0, nullptr, 0, false, 1);
  EXPECT_DEATH(dp.phbTcFfcInstructionLen(),
               "^" + lit(" chipType: BCM88870_A0 variant: 1 does not have field "
                         "PHB_TC_FFC_INSTRUCTION\n"));
  std::array<U8, 8> buf{};
  IppbPhbTcDpContextActionMem tc(BCM88870_A0, buf.data(), 8, false, 0);
  EXPECT_DEATH(tc.phbDpFfcInstructionIs(1),
               assertion("void Hardware::IppbPhbTcDpContextActionMem::phbDpFfcInstructionIs(U32)",
                         "variant_ == 1"));
  EXPECT_DEATH(tc.phbTcFfcInstructionIs(0x800000),
               assertion("void Hardware::IppbPhbTcDpContextActionMem::phbTcFfcInstructionIs(U32)",
                         "value <= 0x7fffff"));
  EXPECT_DEATH(
      tc.phbTcDpFfcInstruction(),
      assertion("U32 Hardware::IppbPhbTcDpContextActionMem::phbTcDpFfcInstruction() const", "0"));
}

}  // namespace
