// The ingress PHB TC/DP tables: the rows of expected values of the seven classes (per-chip
// metadata, field layouts, addresses of every instance), typed from their layouts, and the edge
// cases particular to these classes.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "corvane/hardware/CorvaneMetaInfo.h"
#include "corvane/hardware/testing/IppbRows_test.h"
#include "corvane/hardware/testing/Support_test.h"
#include "corvane/hardware/testing/TableRows_test.h"

namespace IppbPhbTcDpTests {

using CorvaneTest::assertion;
using namespace CorvaneTest::Rows;
using namespace Hardware;

// Each constant is a bit mask with one bit per variant number. A place that carries one of them
// holds only in that variant, as the set B instruction words of the context action memory below
// show.
constexpr U32 kVariant0 = 1u << 0;
constexpr U32 kVariant1 = 1u << 1;

// Set A: one variant; set B: variants 0 and 1, each `fieldCount` fields.
std::vector<Meta> twoVariantsOnSetB(U32 entries, U16 width, U16 fieldCount) {
  // The storage here is four times the width, so the CAM's width 4 gives 16 and the profile
  // memory's width 1 gives 4. The hand-written rows further down use other storage sizes.
  const U16 storage = static_cast<U16>(4 * width);
  // Set A's row leaves the variant and variant count at their defaults. Set B gets one row per
  // variant, and each of those rows gives the count as 2.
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

// Set A's address of variant 0, and set B's of variants 0 and 1.
std::vector<AddressRow> variantsOnSetB(U32 setA, U32 setB0, U32 setB1) {
  // The addresses come in the order set A, then set B variant 0, then set B variant 1, and every
  // one of them uses the ingress scheme.
  return {
      {kSetA, 0, setA, ippbScheme}, {kSetB, 0, setB0, ippbScheme}, {kSetB, 1, setB1, ippbScheme}};
}

// Set A and set B's variant 0 share the base 0x1490000. Set B's variant 1 base, 0x14a0000, is also
// set A's base for the context selection CAM below.
const ClassRows kProfileResolutionMem = {
    "IppbPhbTcDpProfileResolutionMem",
    twoVariantsOnSetB(1024, 1, 1),
    kProfileFields,
    variantsOnSetB(0x1490000, 0x1490000, 0x14a0000),
};

const ClassRows kContextSelectionCam = {
    "IppbPhbTcDpContextSelectionCam",
    twoVariantsOnSetB(32, 4, 12),
    kCamFields,
    variantsOnSetB(0x14a0000, 0x14b0000, 0x14c0000),
};

// The whole-word field exists only on set A: it is 21 bits on chip 10 and 23 bits elsewhere. Set B
// has no whole-word field. It has a 23-bit TC word with id 130 in variant 0 and a DP word with id
// 127 in variant 1.
const ClassRows kContextActionMem = {
    "IppbPhbTcDpContextActionMem",
    twoVariantsOnSetB(32, 2, 11),
    contextActionFields(kChip10, kAllNot10) + FieldRows{{"phbTcDpFfcInstruction",
                                                         "PHB_TC_DP_FFC_INSTRUCTION",
                                                         129,
                                                         "U32",
                                                         {{kChip10, 0, 21}, {kSetANot10, 0, 23}}},
                                                        {"phbTcFfcInstruction",
                                                         "PHB_TC_FFC_INSTRUCTION",
                                                         130,
                                                         "U32",
                                                         {{kSetB, 0, 23, kVariant0}}},
                                                        {"phbDpFfcInstruction",
                                                         "PHB_DP_FFC_INSTRUCTION",
                                                         127,
                                                         "U32",
                                                         {{kSetB, 0, 23, kVariant1}}}},
    variantsOnSetB(0x14b0000, 0x14d0000, 0x14e0000),
};

// Chip 10 has 16384 entries of width 1 and holds only the 8-bit mapIndex. The other chips have
// 2048 entries of width 3 and add a 64-bit data field.
const ClassRows kMapIndexExplicitValueMem = {
    "IppbPhbTcDpMapIndexExplicitValueMem",
    {{.chips = kChip10, .entries = 16384, .width = 1, .fieldCount = 1, .storage = 12},
     {.chips = kAllNot10, .entries = 2048, .width = 3, .fieldCount = 2, .storage = 12}},
    {{"data", "DATA", 20, "U64", {{kAllNot10, 0, 64}}},
     {"mapIndex", "MAP_INDEX", 87, "U8", {{kAll, 0, 8}}}},
    onSetsChip10Apart(0x14c0000, 0x14f0000),
};

const ClassRows kResMem = {
    "IppbPhbTcDpResMem",
    {{.chips = kChip10, .entries = 65536, .width = 1, .fieldCount = 4, .storage = 12},
     {.chips = kSetANot10, .entries = 4096, .width = 3, .fieldCount = 35, .storage = 12},
     {.chips = kSetB, .entries = 4096, .width = 2, .fieldCount = 18, .storage = 12}},
    FieldRows{{"data", "DATA", 20, "Raw128", {{kSetANot10, 0, 80}, {kSetB, 0, 48}}},
              {"tc", "TC", 150, "U8", {{kAll, 0, 3}}},
              {"dp", "DP", 21, "U8", {{kSetA, 3, 2}}},
              {"tc0", "TC_0", 153, "U8", {{kAll, 0, 3}}},
              {"dp0", "DP_0", 22, "U8", {{kSetA, 3, 2}}}} +
        elements("tc", "TC_", 153, 1, 15, 3, {{kSetANot10, 0, 5}, {kSetB, 0, 3}}) +
        elements("dp", "DP_", 22, 1, 15, 2, {{kSetANot10, 3, 5}}),
    onSetsChip10Apart(0x14d0000, 0x1510000),
    {{"tc", "U8", 16}, {"dp", "U8", 16}},
};

const ClassRows kDpMapIndexExplicitValueMem = {
    "IppbPhbDpMapIndexExplicitValueMem",
    {{.chips = kSetB, .entries = 2048, .width = 3, .fieldCount = 2, .storage = 12}},
    {{"data", "DATA", 20, "U64", {{kSetB, 0, 64}}},
     {"mapIndex", "MAP_INDEX", 87, "U8", {{kSetB, 0, 8}}}},
    {{kSetB, 0, 0x1500000, ippbScheme}},
};

// Here the elements start at dp0 rather than dp1, because dp0 is not listed on its own. With data
// and dp, the count is 1 + 1 + 16 = 18 fields, each dp two bits wide at a stride of 2.
const ClassRows kDpResMem = {
    "IppbPhbDpResMem",
    {{.chips = kSetB, .entries = 4096, .width = 2, .fieldCount = 18, .storage = 8}},
    FieldRows{{"data", "DATA", 20, "U32", {{kSetB, 0, 32}}},
              {"dp", "DP", 21, "U8", {{kSetB, 0, 2}}}} +
        elements("dp", "DP_", 22, 0, 15, 2, {{kSetB, 0, 2}}),
    {{kSetB, 0, 0x1520000, ippbScheme}},
    {{"dp", "U8", 16}},
};

const ClassList kTcDpClasses = {&kProfileResolutionMem,
                                &kContextSelectionCam,
                                &kContextActionMem,
                                &kMapIndexExplicitValueMem,
                                &kResMem,
                                &kDpMapIndexExplicitValueMem,
                                &kDpResMem};

}  // namespace IppbPhbTcDpTests

TABLE_ROWS(IppbPhbTcDp, IppbPhbTcDpTests::kTcDpClasses)

namespace IppbPhbTcDpTests {

// ---- Edge cases particular to these classes ----

// The context action memory describes one FFC instruction word by its sub-fields; on set B the
// whole-word field is the TC word in variant 0 and the DP word in variant 1.
TEST(IppbPhbTcDpTablesTest, InstructionWordOfEachVariant) {
  // A null buffer of length 0 is enough here, because only validity and lengths are queried. The
  // last constructor argument picks the variant.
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
  // The shifts place keyOffset at bits 0..3, fieldSize at 4..6, fieldOffset at 7..17, index at
  // 18..20 and opcode at 21..22. Together these fill the 23-bit word, and the sum is 0x5a61da.
  const U32 expected = 0xau | 5u << 4 | 0x4c3u << 7 | 6u << 18 | 2u << 21;
  EXPECT_EQ(word.phbTcDpFfcInstruction(), expected);
  IppbPhbTcDpContextActionMem::WithStorage entry(BCM88800_A0, 0);
  entry.ffcInstruction1Is(word.phbTcDpFfcInstruction());
  entry.contextIs(0xf);
  // The instruction word starts at bit 27 of the entry, and the context sits in the low bits. The
  // expected value is therefore 0x5a61da << 27 | 0xf.
  EXPECT_EQ(entry.getAllFields(), U64{expected} << 27 | 0xf);
}

TEST(IppbPhbTcDpTablesDeathTest, TheOtherVariantsWordIsAbsent) {
  std::array<U8, 8> buf{};
  IppbPhbTcDpContextActionMem tc(BCM88870_A0, buf.data(), 8, false, 0);
  // On set B variant 0, the DP word's setter asserts the variant. The whole-word getter, which set
  // B lacks, fails with a bare "0".
  EXPECT_DEATH(tc.phbDpFfcInstructionIs(1),
               assertion("void Hardware::IppbPhbTcDpContextActionMem::phbDpFfcInstructionIs(U32)",
                         "variant_ == 1"));
  EXPECT_DEATH(
      tc.phbTcDpFfcInstruction(),
      assertion("U32 Hardware::IppbPhbTcDpContextActionMem::phbTcDpFfcInstruction() const", "0"));
}

// The qualifiers are 16 bits on set A behind a U32 setter: the low 16 bits are stored untested.
// On set B they are 17 bits and one bit further on.
TEST(IppbPhbTcDpTablesTest, CamQualifierWidthsAndMaskHalves) {
  IppbPhbTcDpContextSelectionCam::WithStorage b(BCM88860_A0, 1);
  b.layerQualifierIs(0x1ffff);
  EXPECT_EQ(b.layerQualifier(), 0x1ffffu);
  // Set B places 17 bits at 21..37. Word 0 takes bits 21..31 (11 bits, 0xffe00000) and word 1
  // takes bits 32..37 (6 bits, 0x3f).
  EXPECT_EQ(b.getAllFields().words, (std::array<U32, 4>{0xffe00000u, 0x3fu, 0, 0}));  // 21..37
  IppbPhbTcDpContextSelectionCam::WithStorage a(BCM88690_B0, 0);
  a.layerQualifierIs(0x1ffff);
  // On set A the top bit of 0x1ffff is dropped, leaving 16 bits at 20..35. Word 0 is 0xfff00000
  // and word 1 is 0xf.
  EXPECT_EQ(a.layerQualifier(), 0xffffu);
  EXPECT_EQ(a.getAllFields().words, (std::array<U32, 4>{0xfff00000u, 0xfu, 0, 0}));  // 20..35

  // The key's mask setter, the mask field's getter and the mask field's own mask setter.
  a.layerQualifierMask();
  // The const reference selects the getter overload. Through a non-const object, the same name is
  // the mask setter that was just called, and that setter left the mask field at 0.
  const IppbPhbTcDpContextSelectionCam& view = a;
  EXPECT_EQ(view.layerQualifierMask(), 0u);
  a.layerQualifierMaskMask();
  // The mask field's own mask setter fills all 16 of its bits.
  EXPECT_EQ(view.layerQualifierMask(), 0xffffu);
  EXPECT_FALSE(a.valid());
  a.validMask();
  EXPECT_TRUE(a.isValidValid());
  // valid() reads 0 before validMask() and 1 after it, so on this CAM that setter writes the valid
  // field itself.
  EXPECT_EQ(a.valid(), 1);
}

TEST(IppbPhbTcDpTablesTest, ResultPairsAndTheDpMemoriesOfSetB) {
  IppbPhbTcDpResMem::WithStorage a(BCM88800_A0, 0);
  a.tcIs(5, 7);
  // On set A other than chip 10, tc element k starts at bit 5k. tc5 = 7 therefore lands at 25..27,
  // which is 7 << 25.
  EXPECT_EQ(a.getAllFields().words, (std::array<U32, 4>{0x0e000000u, 0, 0, 0}));  // 25..27
  a.dpIs(15, 3);
  EXPECT_EQ(a.dp15(), 3);
  // dp element k starts at 3 + 5k, so dp15 occupies bits 78..79. That is bits 14..15 of word 2,
  // giving 0xc000.
  EXPECT_EQ(a.data().words, (std::array<U32, 4>{0x0e000000u, 0, 0xc000u, 0}));  // 78..79
  IppbPhbTcDpResMem::WithStorage b(BCM88870_A0, 0);
  b.tcIs(15, 5);
  // On set B the tc elements are packed at a stride of 3. tc15 = 5 sits at 45..47, which is bits
  // 13..15 of word 1, giving 5 << 13.
  EXPECT_EQ(b.data().words, (std::array<U32, 4>{0, 0xa000u, 0, 0}));  // 45..47

  // The DP-only memories have no variants on any set A chip.
  for (ChipType chip : kSetA) {
    EXPECT_EQ(IppbPhbDpResMem::tableVariantCount(chip), 0u) << chip;
    EXPECT_EQ(IppbPhbDpMapIndexExplicitValueMem::tableVariantCount(chip), 0u) << chip;
  }
}

// Each count matches the entries of that chip's meta row above: 65536 and 16384 on chip 10, and
// 4096, 2048 and 32 on BCM88870_A0.
TEST(IppbPhbTcDpTablesTest, TheSecondSpanArrayIsBCM88690_B0s) {
  EXPECT_EQ(IppbPhbTcDpResMem::_entrySpans_BCM88690_B0[0].count, 65536u);
  EXPECT_EQ(IppbPhbTcDpResMem::_entrySpans_BCM88870_A0[0].count, 4096u);
  EXPECT_EQ(IppbPhbTcDpMapIndexExplicitValueMem::_entrySpans_BCM88690_B0[0].count, 16384u);
  EXPECT_EQ(IppbPhbTcDpMapIndexExplicitValueMem::_entrySpans_BCM88870_A0[0].count, 2048u);
  EXPECT_EQ(IppbPhbTcDpContextActionMem::_entrySpans_BCM88870_A0[0].count, 32u);
}

TEST(IppbPhbTcDpTablesDeathTest, ResultElementsAbsent) {
  IppbPhbTcDpResMem::WithStorage one(BCM88690_B0, 0);
  // The indexed accessor forwards to the per-element accessor. Chip 10 has no tc3, so the
  // assertion is reported inside tc3.
  EXPECT_DEATH(one.tc(3), assertion("U8 Hardware::IppbPhbTcDpResMem::tc3() const", "0"));
  EXPECT_DEATH(one.dpIs(1, 0), assertion("void Hardware::IppbPhbTcDpResMem::dp1Is(U8)", "0"));
  IppbPhbTcDpResMem::WithStorage b(BCM88860_A0, 0);
  // Set B has no dp field at all, so even element 0 fails.
  EXPECT_DEATH(b.dp(0), assertion("U8 Hardware::IppbPhbTcDpResMem::dp0() const", "0"));
}

}  // namespace IppbPhbTcDpTests
