// The ingress remark tables: the rows of expected values of the five classes (per-chip metadata,
// field layouts, addresses of every instance), typed from their layouts, and the edge cases
// particular to these classes.

#include <gtest/gtest.h>

#include <string>

#include "corvane/hardware/CorvaneMetaInfo.h"
#include "corvane/hardware/testing/IppbRows_test.h"
#include "corvane/hardware/testing/Support_test.h"
#include "corvane/hardware/testing/TableRows_test.h"

namespace IppbRemarkTests {

using CorvaneTest::assertion;
using namespace CorvaneTest::Rows;
using namespace Hardware;

const ClassRows kProfileResolutionMem =
    profileResolutionMem("IppbRemarkProfileResolutionMem", 1024, 0x1530000, 0x1580000);

const ClassRows kContextSelectionCam =
    contextSelectionCam("RemarkContextSelectionCam", 0x1540000, 0x1590000);

// The remark stage has a single whole-word instruction field with id 141: 21 bits on chip 10 and
// 23 bits on every other chip. It has no variant-split words.
const ClassRows kContextActionMem = contextActionMem(
    "IppbRemarkContextActionMem",
    contextActionFields(kChip10, kAllNot10) + FieldRows{{"remarkFfcInstruction",
                                                         "REMARK_FFC_INSTRUCTION",
                                                         141,
                                                         "U32",
                                                         {{kChip10, 0, 21}, {kAllNot10, 0, 23}}}},
    0x1550000, 0x15a0000);

// The field counts are as follows. Chip 10 has mapIndex, mapIndex0 and a 3-bit reserved field at
// bit 8. The rest of set A has data, mapIndex and mapIndex0. Set B adds mapIndex1..7 at a stride
// of 8, giving 10 fields.
const ClassRows kMapIndexExplicitValueMem = {
    "IppbRemarkMapIndexExplicitValueMem",
    {{.chips = kChip10, .entries = 16384, .width = 1, .fieldCount = 3, .storage = 12},
     {.chips = kSetANot10, .entries = 2048, .width = 3, .fieldCount = 3, .storage = 12},
     {.chips = kSetB, .entries = 2048, .width = 3, .fieldCount = 10, .storage = 12}},
    FieldRows{{"data", "DATA", 20, "U64", {{kAllNot10, 0, 64}}},
              {"mapIndex", "MAP_INDEX", 87, "U8", {{kAll, 0, 8}}},
              {"mapIndex0", "MAP_INDEX_0", 88, "U8", {{kAll, 0, 8}}},
              {"reserved", "RESERVED", 143, "U8", {{kChip10, 8, 3}}}} +
        elements("mapIndex", "MAP_INDEX_", 88, 1, 7, 8, {{kSetB, 0, 8}}),
    onSetsChip10Apart(0x1560000, 0x15b0000),
    {{"mapIndex", "U8", 8}},
};

// Chip 10 has networkQos, networkQos0 and a 2-bit reserved field at bit 8. The other chips have a
// 128-bit data field, networkQos and networkQos0..15, each element 8 bits at bit 8k, giving 18
// fields.
const ClassRows kResultMem = {
    "IppbRemarkResultMem",
    {{.chips = kChip10, .entries = 65536, .width = 1, .fieldCount = 3, .storage = 20},
     {.chips = kAllNot10, .entries = 4096, .width = 5, .fieldCount = 18, .storage = 20}},
    FieldRows{{"data", "DATA", 20, "Raw128", {{kAllNot10, 0, 128}}},
              {"networkQos", "NETWORK_QOS", 99, "U8", {{kAll, 0, 8}}},
              {"networkQos0", "NETWORK_QOS_0", 100, "U8", {{kAll, 0, 8}}},
              {"reserved", "RESERVED", 143, "U8", {{kChip10, 8, 2}}}} +
        elements("networkQos", "NETWORK_QOS_", 100, 1, 15, 8, {{kAllNot10, 0, 8}}),
    onSetsChip10Apart(0x1570000, 0x15c0000),
    {{"networkQos", "U8", 16}},
};

const ClassList kRemarkClasses = {&kProfileResolutionMem, &kContextSelectionCam, &kContextActionMem,
                                  &kMapIndexExplicitValueMem, &kResultMem};

}  // namespace IppbRemarkTests

TABLE_ROWS(IppbRemark, IppbRemarkTests::kRemarkClasses)

namespace IppbRemarkTests {

// ---- Edge cases particular to these classes ----

TEST(IppbRemarkTablesTest, PackedMapIndicesAndNetworkQos) {
  IppbRemarkMapIndexExplicitValueMem::WithStorage b(BCM88870_A0, 0);
  b.mapIndexIs(7, 0xff);
  // mapIndex7 sits at bits 56..63 of the 64-bit data, so writing 0xff sets only the top byte.
  EXPECT_EQ(b.data(), U64{0xff} << 56);
  EXPECT_EQ(b.mapIndex(7), 0xff);
  IppbRemarkResultMem::WithStorage a(BCM88850_A0, 0);
  Raw128 values{};
  values.words[3] = 0xab000000u;  // bits 120..127
  a.dataIs(values);
  // networkQos15 is bits 120..127, the top byte of word 3, while networkQos14 lies below it and
  // stays 0.
  EXPECT_EQ(a.networkQos(15), 0xab);
  EXPECT_EQ(a.networkQos(14), 0);
}

TEST(IppbRemarkTablesDeathTest, ElementsAndReservedBitsOfOneChip) {
  IppbRemarkMapIndexExplicitValueMem::WithStorage a(BCM88800_A0, 0);
  // Outside set B there is no mapIndex7, so the indexed setter fails inside mapIndex7Is.
  EXPECT_DEATH(
      a.mapIndexIs(7, 0xff),
      assertion("void Hardware::IppbRemarkMapIndexExplicitValueMem::mapIndex7Is(U8)", "0"));
  IppbRemarkResultMem::WithStorage one(BCM88690_B0, 0);
  // The reserved lengths match the rows: 2 bits on the result memory and 3 bits on the map-index
  // memory.
  EXPECT_EQ(one.reservedLen(), 2);
  EXPECT_EQ(IppbRemarkMapIndexExplicitValueMem::WithStorage(BCM88690_B0, 0).reservedLen(), 3);
  // Chip 10's result memory has no networkQos1..15.
  EXPECT_DEATH(one.networkQos(15),
               assertion("U8 Hardware::IppbRemarkResultMem::networkQos15() const", "0"));
}

}  // namespace IppbRemarkTests
