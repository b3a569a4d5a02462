// The contract on the egress editing memory, with the values of its layout: the frame's rules
// proven one by one, and the class's rows of expected values, which the other classes share the
// checks of.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "corvane/hardware/tables/EgressEditingTable.h"
#include "corvane/hardware/testing/EtppSchemes_test.h"
#include "corvane/hardware/testing/Support_test.h"
#include "corvane/hardware/testing/TableRows_test.h"

namespace EgressEditingTests {

namespace Rows = CorvaneTest::Rows;

// The three chips with 256 entries among the six whose addresses below start at 0x1860000.
// BCM88690_B0 and BCM88850_A0 have two instances; BCM88859_A2 has one.
const Rows::Chips k10_12_14 = {Hardware::BCM88690_B0, Hardware::BCM88850_A0, Hardware::BCM88859_A2};
// The three chips with 1024 entries, matching the entry counts in PerChipMetadata and the
// addresses of entries 1023 and 1000 below.
const Rows::Chips k11_15_16 = {Hardware::BCM88800_A0, Hardware::BCM88480_A0, Hardware::BCM88480_B0};

// 256 entries but on the three chips of 1024; two words, of which the first five bits are the one
// field.
const Rows::ClassRows kEgressEditingTable = {
    "EgressEditingTable",
    {{.chips = k10_12_14, .entries = 256, .width = 2, .storage = 8},
     {.chips = k11_15_16, .entries = 1024, .width = 2, .storage = 8},
     {.chips = Rows::kSetB, .entries = 256, .width = 2, .storage = 8}},
    {{"remarkProfile", "REMARK_PROFILE", 142, "U8", {{Rows::kAll, 0, 5}}}},
    {{Rows::kSetA, 0, 0x1860000, Rows::etppScheme1},
     {Rows::kSetB, 0, 0x18d0000, Rows::etppScheme1}},
};

// The list handed to the shared row checks. This memory has a single class.
const Rows::ClassList kEgressEditingClasses = {&kEgressEditingTable};

}  // namespace EgressEditingTests

// Registers the shared checks, under the name EgressEditing, over every row of the listed classes.
TABLE_ROWS(EgressEditing, EgressEditingTests::kEgressEditingClasses)

namespace EgressEditingTests {

using CorvaneTest::assertion;
using CorvaneTest::lit;
using Hardware::ChipType;
using Hardware::EgressEditingTable;

// Casts any number to ChipType, including numbers with no enumerator. The tests use it to pass
// chips the class does not support.
constexpr ChipType chip(unsigned value) { return static_cast<ChipType>(value); }

// Setter, getter and address signatures, spelled as the assertion messages and trace lines print
// them. The expected texts are built from these.
constexpr const char* kSet = "void Hardware::EgressEditingTable::remarkProfileIs(U8)";
constexpr const char* kGet = "U8 Hardware::EgressEditingTable::remarkProfile() const";
constexpr const char* kSchan =
    "static bool Hardware::EgressEditingTable::getSchanAddress(U32, U8, U32&, U32&, U32&, U16, "
    "U32, U16)";

// Each supported chip is checked through both the static forms and the member forms. Objects are
// built with a null buffer and length 0, so only layout questions are asked.
TEST(EgressEditingTableTest, PerChipMetadata) {
  struct Case {
    ChipType chip;
    U32 entries;
    U16 instances;
  };
  // Fifteen chips in all. Only BCM88800_A0 and the two BCM88480 chips have 1024 entries, and the
  // instance counts are 1, 2 or 4.
  const Case cases[] = {
      {Hardware::BCM88690_B0, 256, 2},  {Hardware::BCM88800_A0, 1024, 1},
      {Hardware::BCM88850_A0, 256, 2},  {Hardware::BCM88859_A2, 256, 1},
      {Hardware::BCM88480_A0, 1024, 1}, {Hardware::BCM88480_B0, 1024, 1},
      {Hardware::BCM88860_A0, 256, 4},  {Hardware::BCM88867_C0, 256, 4},
      {Hardware::BCM88890_A0, 256, 4},  {Hardware::BCM88890_B0, 256, 4},
      {Hardware::BCM88897_C0, 256, 4},  {Hardware::BCM88490_A0, 256, 1},
      {Hardware::BCM88870_A0, 256, 4},  {Hardware::BCM99450_A0, 256, 4},
      {Hardware::BCM99430_A0, 256, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.chip));
    EgressEditingTable t(c.chip, nullptr, 0, false, 0);
    EXPECT_EQ(EgressEditingTable::entries(c.chip, 0), c.entries);
    EXPECT_EQ(t.entries(), c.entries);
    EXPECT_EQ(t.width(), 2);
    EXPECT_EQ(EgressEditingTable::tableWidth(c.chip, 0), 2);
    EXPECT_EQ(t.index_min(), 0u);
    EXPECT_EQ(t.arrayIndex_min(), 0u);
    EXPECT_EQ(t.arrayElements(), 1u);
    EXPECT_EQ(t.fieldCount(), 1);
    EXPECT_EQ(t.instanceCount(), c.instances);
    // Identifiers run from 0 to instances − 1. With 4 instances, 3 is accepted and 4 is not.
    EXPECT_TRUE(t.hasIdentifier(c.instances - 1u));
    EXPECT_FALSE(t.hasIdentifier(c.instances));
    EXPECT_EQ(t.tableVariantCount(), 1u);
    EXPECT_TRUE(t.isTable());
    EXPECT_TRUE(t.isPrimary());
    // Each chip has one span that covers every entry from 0.
    const AsicUtils::EntrySpans spans = t.entrySpans();
    ASSERT_EQ(spans.count, 1u);
    EXPECT_EQ(spans.spans[0].first, 0u);
    EXPECT_EQ(spans.spans[0].count, c.entries);
    // The span arrays are shared by entry count: 1024-entry chips compare equal to BCM88800_A0's
    // array, and 256-entry chips to BCM88870_A0's.
    EXPECT_EQ(spans.spans, c.entries == 1024 ? EgressEditingTable::_entrySpans_BCM88800_A0
                                             : EgressEditingTable::_entrySpans_BCM88870_A0);
    // 0x1f is the five low bits of word 0, which is the 5-bit field at offset 0. Every other word
    // of the 8192-bit mask must stay zero.
    const Raw8192 mask = t.allFieldsMask();
    EXPECT_EQ(mask.words[0], 0x1fu);
    for (std::size_t w = 1; w < mask.words.size(); ++w) ASSERT_EQ(mask.words[w], 0u) << w;
  }
}

// Unsupported chip numbers, including 255, give a variant count of 0 and false instead of an
// assertion. Variants 1 and 32 are false on a chip with only variant 0.
TEST(EgressEditingTableTest, VariantQueriesAnswerWithoutStopping) {
  for (unsigned c : {0u, 9u, 13u, 18u, 29u, 255u}) {
    EXPECT_EQ(EgressEditingTable::tableVariantCount(c), 0u) << c;
    EXPECT_FALSE(EgressEditingTable::chipTypeVariantValid(chip(c), 0)) << c;
  }
  EXPECT_EQ(EgressEditingTable::tableVariantCount(Hardware::BCM88690_B0), 1u);
  EXPECT_TRUE(EgressEditingTable::chipTypeVariantValid(Hardware::BCM88690_B0, 0));
  EXPECT_FALSE(EgressEditingTable::chipTypeVariantValid(Hardware::BCM88690_B0, 1));
  EXPECT_FALSE(EgressEditingTable::chipTypeVariantValid(Hardware::BCM88690_B0, 32));
}

// The message is anchored at the start. The chip is printed by name when it has one, then comes
// the file and line, then the assertion on expression "0". Chip 13 has no name and prints as a
// number.
TEST(EgressEditingTableDeathTest, ConstructorRejectsChipAndVariant) {
  U8 buf[8] = {};
  const std::string sig =
      "Hardware::EgressEditingTable::EgressEditingTable(Hardware::ChipType, U8*, U16, bool, U8)";
  EXPECT_DEATH(EgressEditingTable(Hardware::BCM88690_B0, buf, 8, false, 1),
               CorvaneTest::join("^",
                                 lit(" chipType: BCM88690_B0 variant: 1 not in metainfo for "
                                     "EgressEditingTable!\n"),
                                 "Corvane/CorvaneMetaInfo:[0-9]+: ", assertion(sig, "0")));
  // The last two cases check only part of the message.
  EXPECT_DEATH(EgressEditingTable(chip(13), buf, 8, false, 0),
               lit(" chipType: 13 variant: 0 not in metainfo for EgressEditingTable!"));
  EXPECT_DEATH(EgressEditingTable(chip(29), buf, 8, false, 0), lit(" not in metainfo for "));
}

// Unlike the variant queries above, the static metadata asserts. An unsupported chip fails on
// expression "0". A supported chip with a wrong variant fails on "variant == 0".
TEST(EgressEditingTableDeathTest, StaticMetadataNamesTheFailedCheck) {
  EXPECT_DEATH(EgressEditingTable::entries(13, 0),
               assertion("static U32 Hardware::EgressEditingTable::entries(U32, U8)", "0"));
  EXPECT_DEATH(
      EgressEditingTable::entries(Hardware::BCM88690_B0, 1),
      assertion("static U32 Hardware::EgressEditingTable::entries(U32, U8)", "variant == 0"));
  EXPECT_DEATH(EgressEditingTable::fieldCount(30, 0),
               assertion("static U16 Hardware::EgressEditingTable::fieldCount(U32, U8)", "0"));
  EXPECT_DEATH(EgressEditingTable::hasIdentifier(Hardware::BCM88870_A0, 2, 0),
               assertion("static bool Hardware::EgressEditingTable::hasIdentifier(U32, U8, U32)",
                         "variant == 0"));
  EXPECT_DEATH(
      EgressEditingTable::allFieldsMask(13, 0),
      assertion("static Raw8192 Hardware::EgressEditingTable::allFieldsMask(U32, U8)", "0"));
}

// The buffer is filled with 0xff so that any stray write shows. Writing 0x15 keeps bits 5–7 of
// byte 0: 0xe0 | 0x15 = 0xf5. getAllFields returns only the field bits, 0x15, not the surrounding
// ones.
TEST(EgressEditingTableTest, SetterWritesOnlyTheFieldBits) {
  std::array<U8, 8> buf;
  buf.fill(0xff);
  EgressEditingTable t(Hardware::BCM88870_A0, buf.data(), 8, false, 0);
  t.remarkProfileIs(0x15);
  EXPECT_EQ(buf[0], 0xf5);
  for (std::size_t i = 1; i < buf.size(); ++i) EXPECT_EQ(buf[i], 0xff) << i;
  EXPECT_EQ(t.remarkProfile(), 0x15);
  EXPECT_EQ(t.getAllFields(), 0x15u);

  // 31 sets all five field bits again, restoring byte 0 to 0xff.
  t.remarkProfileIs(31);
  EXPECT_EQ(t.remarkProfile(), 31);
  EXPECT_EQ(buf[0], 0xff);
}

// On a zeroed buffer the mask setter turns on exactly the field's five bits and nothing else.
TEST(EgressEditingTableTest, MaskSetsTheFieldBits) {
  std::array<U8, 8> buf{};
  EgressEditingTable t(Hardware::BCM88690_B0, buf.data(), 8, false, 0);
  t.remarkProfileMask();
  EXPECT_EQ(buf[0], 0x1f);
  for (std::size_t i = 1; i < buf.size(); ++i) EXPECT_EQ(buf[i], 0) << i;
}

// With no buffer, the field's validity, its length of 5, its offset of 0 and the lookup by number
// 142 still answer.
TEST(EgressEditingTableTest, MetadataOnlyObjectAnswersLayoutQuestions) {
  EgressEditingTable t(Hardware::BCM88480_B0, nullptr, 0, false, 0);
  EXPECT_TRUE(t.isRemarkProfileValid());
  EXPECT_EQ(t.remarkProfileLen(), 5);
  EXPECT_EQ(t.remarkProfileOffset(), 0);
  EXPECT_EQ(t.fieldWidth(142), 5);
  EXPECT_EQ(t.fieldOffset(142), 0);
}

// The setter's bound is 0x1f, so 32 is the first value rejected. The field sits in byte 0, so each
// accessor needs len_ ≥ 1. getAllFields reads the whole 8-byte image, so a length of 7 fails.
TEST(EgressEditingTableDeathTest, AccessorsCheckBufferAndValue) {
  std::array<U8, 8> buf{};
  EgressEditingTable t(Hardware::BCM88870_A0, buf.data(), 8, false, 0);
  EXPECT_DEATH(t.remarkProfileIs(32), assertion(kSet, "value <= 0x1f"));
  EXPECT_DEATH(t.remarkProfileIs(0xff), assertion(kSet, "value <= 0x1f"));

  EgressEditingTable empty(Hardware::BCM88870_A0, nullptr, 0, false, 0);
  EXPECT_DEATH(empty.remarkProfileIs(1), assertion(kSet, "len_ >= 1"));
  EXPECT_DEATH(empty.remarkProfile(), assertion(kGet, "len_ >= 1"));
  EXPECT_DEATH(empty.remarkProfileMask(),
               assertion("void Hardware::EgressEditingTable::remarkProfileMask()", "len_ >= 1"));

  EgressEditingTable seven(Hardware::BCM88870_A0, buf.data(), 7, false, 0);
  EXPECT_DEATH(seven.getAllFields(),
               assertion("U64 Hardware::EgressEditingTable::getAllFields() const", "len_ >= 8"));
}

// Generic access through the AsicBase reference. Number 142 is the field's id. An unknown number
// such as 7 is invalid and reports width 0 without asserting.
TEST(EgressEditingTableTest, GenericAccessByNumberAndName) {
  std::array<U8, 8> buf{};
  EgressEditingTable t(Hardware::BCM88860_A0, buf.data(), 8, false, 0);
  AsicUtils::AsicBase& base = t;
  EXPECT_TRUE(base.isFieldValid(142));
  EXPECT_FALSE(base.isFieldValid(7));
  EXPECT_EQ(base.fieldWidth(7), 0);
  EXPECT_EQ(base.fieldWidth(142), 5);

  base.setField64(142, 9);
  EXPECT_EQ(t.remarkProfile(), 9);
  base.stringFieldIs("remarkProfile", 17);
  EXPECT_EQ(t.remarkProfile(), 17);
  // The index means nothing for a field of up to 64 bits.
  EXPECT_EQ(base.stringField("remarkProfile", 5), 17u);
  EXPECT_EQ(base.stringField("remarkProfile", 0), 17u);

  // The value is narrowed to the field's type before the setter's bound applies.
  base.setField64(142, 0x105);
  // 0x105 narrowed to U8 is 0x05, which passes the bound of 0x1f.
  EXPECT_EQ(t.remarkProfile(), 5);
}

// Unknown numbers assert on "false" for offset and set, while width and validity do not. Names are
// matched exactly: the wrong case, the empty name and the upper-case register name all fail.
TEST(EgressEditingTableDeathTest, GenericAccessRejectsUnknownFields) {
  std::array<U8, 8> buf{};
  EgressEditingTable t(Hardware::BCM88860_A0, buf.data(), 8, false, 0);
  AsicUtils::AsicBase& base = t;
  EXPECT_DEATH(
      base.fieldOffset(7),
      assertion("virtual U16 Hardware::EgressEditingTable::fieldOffset(U32) const", "false"));
  EXPECT_DEATH(
      base.setField64(7, 1),
      assertion("virtual void Hardware::EgressEditingTable::setField64(U32, U64)", "false"));
  // 0x120 narrowed to U8 is 0x20, which is 32 and above 0x1f, so the setter's bound fires.
  EXPECT_DEATH(base.setField64(142, 0x120), assertion(kSet, "value <= 0x1f"));
  EXPECT_DEATH(base.stringField("remarkprofile", 0),
               CorvaneTest::join("^", lit("fieldName not found.\n")));
  EXPECT_DEATH(base.stringField("", 0), lit("fieldName not found."));
  EXPECT_DEATH(base.stringFieldIs("REMARK_PROFILE", 1),
               CorvaneTest::join("^", lit("fieldName not found or is const.\n"), ".*",
                                 assertion("virtual void Hardware::EgressEditingTable::"
                                           "stringFieldIs(const String&, const U64&)",
                                           "false")));
}

// The address is base + entry: 0x1860000 + 255 = 0x18600ff, and 0x1860000 + 1000 = 0x18603e8.
// Block and aux depend on the chip and the identifier.
TEST(EgressEditingTableTest, SchanAddressPerChipAndInstance) {
  struct Case {
    ChipType chip;
    U16 identifier;
    U32 entry;
    U32 address;
    U32 block;
    U32 aux;
  };
  const Case cases[] = {
      {Hardware::BCM88690_B0, 0, 0, 0x1860000, 2, 30},
      {Hardware::BCM88690_B0, 1, 0, 0x1860000, 10, 12},
      {Hardware::BCM88690_B0, 1, 255, 0x18600ff, 10, 12},
      {Hardware::BCM88800_A0, 0, 1023, 0x18603ff, 4, 8},
      {Hardware::BCM88850_A0, 0, 1, 0x1860001, 13, 30},
      {Hardware::BCM88850_A0, 1, 2, 0x1860002, 25, 30},
      {Hardware::BCM88859_A2, 0, 255, 0x18600ff, 13, 30},
      {Hardware::BCM88480_A0, 0, 1000, 0x18603e8, 9, 24},
      {Hardware::BCM88480_B0, 0, 0, 0x1860000, 9, 24},
      {Hardware::BCM88860_A0, 0, 0, 0x18d0000, 33, 0},
      {Hardware::BCM88867_C0, 1, 1, 0x18d0001, 289, 0},
      {Hardware::BCM88890_A0, 2, 2, 0x18d0002, 545, 0},
      {Hardware::BCM88890_B0, 3, 3, 0x18d0003, 801, 0},
      {Hardware::BCM88897_C0, 0, 4, 0x18d0004, 33, 0},
      {Hardware::BCM88870_A0, 3, 255, 0x18d00ff, 801, 0},
      {Hardware::BCM88490_A0, 0, 255, 0x18d00ff, 27, 0},
      {Hardware::BCM99450_A0, 0, 0, 0x18d0000, 78, 0},
      {Hardware::BCM99430_A0, 3, 7, 0x18d0007, 846, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.chip) << " identifier " << c.identifier);
    // aux and block start at values no case expects, so a call that leaves them untouched fails.
    U32 address = 0, aux = 0xdead, block = 0xbeef;
    ASSERT_TRUE(EgressEditingTable::getSchanAddress(c.chip, 0, address, aux, block, c.identifier,
                                                    c.entry, 0));
    EXPECT_EQ(address, c.address);
    EXPECT_EQ(block, c.block);
    EXPECT_EQ(aux, c.aux);
    // The member form answers the same for the object's chip and variant.
    EgressEditingTable t(c.chip, nullptr, 0, false, 0);
    U32 a2 = 0, x2 = 0, b2 = 0;
    ASSERT_TRUE(t.getSchanAddress(a2, x2, b2, c.identifier, c.entry, 0));
    // Compares all three outputs at once.
    EXPECT_EQ(std::tie(a2, x2, b2), std::tie(address, aux, block));
  }
}

// A false answer leaves the outputs at 1, 2 and 3. 256 + BCM88870_A0 checks that the chip value is
// not cut to its low byte before lookup.
TEST(EgressEditingTableTest, SchanAddressOfUnsupportedChipOrVariantIsFalse) {
  // Chip types past the 32 of the masks and of the inline index, one whose low byte is a
  // supported chip, and variants the chip lacks.
  const std::pair<unsigned, U8> cases[] = {{13, 0},
                                           {29, 0},
                                           {31, 0},
                                           {32, 0},
                                           {255, 0},
                                           {256 + Hardware::BCM88870_A0, 0},
                                           {Hardware::BCM88690_B0, 1},
                                           {Hardware::BCM88870_A0, 255}};
  for (auto [c, v] : cases) {
    U32 address = 1, aux = 2, block = 3;
    EXPECT_FALSE(EgressEditingTable::getSchanAddress(c, v, address, aux, block, 0, 0, 0)) << c;
    EXPECT_EQ(address, 1u);
    EXPECT_EQ(aux, 2u);
    EXPECT_EQ(block, 3u);
  }
}

TEST(EgressEditingTableTest, TracesConstructorAccessorAndFailedLookup) {
  // Records levels 0 and 8 only.
  CorvaneTest::TraceRecorder trace("AsicUtilsCorvaneMetaInfo/0,8");
  std::array<U8, 8> buf{};
  EgressEditingTable t(Hardware::BCM88690_B0, buf.data(), 8, false, 0);
  t.remarkProfileIs(3);
  U32 a = 0, x = 0, b = 0;
  EXPECT_FALSE(EgressEditingTable::getSchanAddress(13, 1, a, x, b, 0, 0, 0));
  using testing::EndsWith;
  using testing::StartsWith;
  const auto& r = trace.records();
  // Four records. At level 8: the constructor, the setter and the address call. At level 0: the
  // address call's failure.
  ASSERT_EQ(r.size(), 4u);
  EXPECT_THAT(r[0], StartsWith("AsicUtilsCorvaneMetaInfo 8 Corvane/CorvaneMetaInfo:"));
  EXPECT_THAT(r[0], EndsWith(" EgressEditingTable: EgressEditingTable chipType: BCM88690_B0 "
                             "variant: 0"));
  // The setter's record prints the chip as the number 10, whereas the constructor names it.
  EXPECT_THAT(r[1], EndsWith(" remarkProfileIs: void Hardware::EgressEditingTable::"
                             "remarkProfileIs(U8) chipType: 10 variant: 0"));
  EXPECT_THAT(r[2],
              EndsWith(std::string(" getSchanAddress: ") + kSchan + " chipType: 13 variant: 1"));
  // The failure record is written at level 0 and repeats the call's text with " failed.".
  EXPECT_THAT(r[3], StartsWith("AsicUtilsCorvaneMetaInfo 0 "));
  EXPECT_THAT(r[3], EndsWith(std::string(" getSchanAddress: ") + kSchan +
                             " chipType: 13 variant: 1 failed."));
}

// The address operation answers most calls inline without the checked way; that answer must
// follow level 8 as it is switched on and off at run time, for both forms.
TEST(EgressEditingTableTest, AddressTracesFollowLevel8AtRunTime) {
  // BCM88870_A0 is traced as chipType 26. Identifier 3 at entry 255 gives 0x18d00ff with block
  // 801.
  const EgressEditingTable t(Hardware::BCM88870_A0, nullptr, 0, false, 0);
  U32 a = 0, x = 0, b = 0;
  const auto both = [&] {
    EXPECT_TRUE(t.getSchanAddress(a, x, b, 3, 255, 0));
    EXPECT_EQ(a, 0x18d00ffu);
    EXPECT_EQ(b, 801u);
    EXPECT_TRUE(EgressEditingTable::getSchanAddress(Hardware::BCM88870_A0, 0, a, x, b, 1, 7, 0));
    EXPECT_EQ(a, 0x18d0007u);
    EXPECT_EQ(b, 289u);
  };
  // With no recorder active, both forms still give the same answers.
  both();  // untraced
  {
    CorvaneTest::TraceRecorder trace("AsicUtilsCorvaneMetaInfo/8");
    both();
    using testing::EndsWith;
    const auto& r = trace.records();
    // At level 8 each form writes two records: the call, then a line with the identifier.
    ASSERT_EQ(r.size(), 4u);
    EXPECT_THAT(r[0],
                EndsWith(std::string(" getSchanAddress: ") + kSchan + " chipType: 26 variant: 0"));
    EXPECT_THAT(r[1], EndsWith(" chipType: 26 variant: 0 identifier: 3"));
    EXPECT_THAT(r[2],
                EndsWith(std::string(" getSchanAddress: ") + kSchan + " chipType: 26 variant: 0"));
    EXPECT_THAT(r[3], EndsWith(" chipType: 26 variant: 0 identifier: 1"));
  }
  // Every level except 8 is on, so the inline address answers must add nothing.
  CorvaneTest::TraceRecorder trace("AsicUtilsCorvaneMetaInfo/0-7,AsicUtilsCorvaneMetaInfo/9");
  both();
  EXPECT_TRUE(trace.records().empty());
}

// The first call of the process, before anything made the tables' trace handle, goes the way
// that makes it, so that a level the environment switches on is traced from the first call.
TEST(EgressEditingTableDeathTest, FirstAddressCallOfTheProcessReadsTheEnvironment) {
  // The threadsafe style re-runs the test in the child process, so the child starts with no trace
  // handle made. If a handle already exists the child exits with 2, and it exits with 0 only if
  // the address is right. The expected output is the level-8 call line.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ::setenv("CORVANE_TRACE", "AsicUtilsCorvaneMetaInfo/8", 1);
  EXPECT_EXIT(
      {
        if (Hardware::detail::metaInfoTraceHandle.load() != nullptr) std::_Exit(2);
        U32 a = 0;
        U32 x = 0;
        U32 b = 0;
        const bool found =
            EgressEditingTable::getSchanAddress(Hardware::BCM88870_A0, 0, a, x, b, 0, 0, 0);
        std::_Exit(found && a == 0x18d0000u ? 0 : 1);
      },
      ::testing::ExitedWithCode(0),
      lit(std::string(" getSchanAddress: ") + kSchan + " chipType: 26 variant: 0"));
  ::setenv("CORVANE_TRACE", "", 1);
}

// Only level 3 is on. The constructor, the setter and even the failed lookup of chip 13 leave no
// record, since failure is logged at level 0.
TEST(EgressEditingTableTest, NothingIsTracedWhenTheLevelIsOff) {
  CorvaneTest::TraceRecorder trace("AsicUtilsCorvaneMetaInfo/3");
  std::array<U8, 8> buf{};
  EgressEditingTable t(Hardware::BCM88690_B0, buf.data(), 8, false, 0);
  t.remarkProfileIs(3);
  U32 a = 0, x = 0, b = 0;
  EgressEditingTable::getSchanAddress(13, 0, a, x, b, 0, 0, 0);
  EXPECT_TRUE(trace.records().empty());
}

// WithStorage holds its own 8-byte image. It starts zeroed, and the accessors write into it.
TEST(EgressEditingTableTest, WithStorageOwnsAZeroedImage) {
  EgressEditingTable::WithStorage t(Hardware::BCM99450_A0, 0);
  EXPECT_EQ(t.len(), 8);
  ASSERT_NE(t.buf(), nullptr);
  for (U16 i = 0; i < t.len(); ++i) EXPECT_EQ(t.buf()[i], 0) << i;
  t.remarkProfileIs(0x1f);
  EXPECT_EQ(t.buf()[0], 0x1f);
  EXPECT_EQ(t.getAllFields(), 0x1fu);
}

}  // namespace EgressEditingTests
