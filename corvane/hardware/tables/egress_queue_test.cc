// The egress queue pairs' TCG tables: the rows of expected values of the four classes, typed from
// their layouts, and what is particular to them.

#include <gtest/gtest.h>

#include <array>

#include "corvane/hardware/CorvaneMetaInfo.h"
#include "corvane/hardware/testing/TableRows_test.h"

namespace EgressQueueTests {

using namespace CorvaneTest::Rows;
using namespace Hardware;

// The egress-queue block's instances: (aux, block) per identifier.
Instances egqScheme(ChipType chip) {
  // Each chip returns its own list of (aux, block) pairs. BCM88690_B0 and BCM88850_A0 have two
  // instances each, and BCM88480_A0 and BCM88480_B0 share one list.
  switch (chip) {
    case BCM88690_B0:
      return {{28, 1}, {10, 9}};
    case BCM88800_A0:
      return {{22, 8}};
    case BCM88850_A0:
      return {{12, 13}, {12, 25}};
    case BCM88859_A2:
      return {{12, 13}};
    case BCM88480_A0:
    case BCM88480_B0:
      return {{24, 7}};
    case BCM88490_A0:
      return {{0, 17}};
    case BCM99450_A0:
    case BCM99430_A0:
      return stepped(0, 22, 4);
    // Any chip not named in a case above takes this scheme.
    default:
      return stepped(0, 101, 4);
  }
}

const Chips k10 = {BCM88690_B0};
const Chips k11 = {BCM88800_A0};
const Chips k25 = {BCM88490_A0};
const Chips k12_14_15_16 = {BCM88850_A0, BCM88859_A2, BCM88480_A0, BCM88480_B0};
// k10 and k12_14_15_16 stay apart for addresses, where BCM88690_B0 has its own bases, and are
// joined here for the metadata they share.
const Chips k10_12_14_15_16 = k10 + k12_14_15_16;

// The five metadata rows differ only in entries: 64, 128, 92, 126 and 256. Weight k lies at bits
// 8k..8k+7 of the three-word entry, so the eight weights fill the first two words and the third
// holds no field.
const ClassRows kTcgWeight = {
    "EgressQPairTcgWeight",
    {{.chips = k10_12_14_15_16, .entries = 64, .width = 3, .fieldCount = 8, .storage = 12},
     {.chips = k11, .entries = 128, .width = 3, .fieldCount = 8, .storage = 12},
     {.chips = kSetBCore, .entries = 92, .width = 3, .fieldCount = 8, .storage = 12},
     {.chips = k25, .entries = 126, .width = 3, .fieldCount = 8, .storage = 12},
     {.chips = kC27_28, .entries = 256, .width = 3, .fieldCount = 8, .storage = 12}},
    numbered("weight", "WEIGHT_", 203, "U8", 8, kAll, 0, 8, 8),
    // BCM88860_A0 first: its first invalid entry is 92.
    {{k10, 0, 0x40000, egqScheme},
     {k11 + k12_14_15_16, 0, 0x20000, egqScheme},
     {kSetBCore, 0, 0x10000, egqScheme},
     {k25, 0, 0x10000, egqScheme},
     {kC27_28, 0, 0x10000, egqScheme}},
    {{"weight", "U8", 8}},
};

// Shared by kTcgCfg and kTcgCfg2, which differ only in their address rows; on set A both define
// three one-bit flags at bits 0, 1 and 2.
const std::vector<Meta> kTcgCfgMeta = {{.chips = k11, .entries = 512, .fieldCount = 3},
                                       {.chips = k10_12_14_15_16, .entries = 256, .fieldCount = 3}};
const FieldRows kTcgCfgFields = {{"wfqTcgDis", "WFQ_TCG_DIS", 220, "U8", {{kSetA, 0, 1}}},
                                 {"tcgSprDis", "TCG_SPR_DIS", 151, "U8", {{kSetA, 1, 1}}},
                                 {"tcgSprPktMode", "TCG_SPR_PKT_MODE", 152, "U8", {{kSetA, 2, 1}}}};

const ClassRows kTcgCfg = {
    "EgressQPairTcgCfg",
    kTcgCfgMeta,
    kTcgCfgFields,
    {{k11, 0, 0x230000, egqScheme},
     {k10, 0, 0x240000, egqScheme},
     {k12_14_15_16, 0, 0x230000, egqScheme}},
};

// Each base is kTcgCfg's plus 0x10000: 0x230000 becomes 0x240000 on k11 and k12_14_15_16, and
// 0x240000 becomes 0x250000 on k10.
const ClassRows kTcgCfg2 = {
    "EgressQPairTcgCfg2",
    kTcgCfgMeta,
    kTcgCfgFields,
    {{k11, 0, 0x240000, egqScheme},
     {k10, 0, 0x250000, egqScheme},
     {k12_14_15_16, 0, 0x240000, egqScheme}},
};

// Set A and two chips of set B.
const ClassRows kToTcg = {
    "EgressQPairToTcg",
    {{.chips = k10_12_14_15_16, .entries = 64},
     {.chips = k11, .entries = 128},
     {.chips = kC27_28, .entries = 256}},
    {{"epsPrioMap", "EPS_PRIO_MAP", 58, "U32", {{kSetA + kC27_28, 0, 24}}}},
    {{k10, 0, 0x1e0000, egqScheme},
     {k11, 0, 0x1d0000, egqScheme},
     {k12_14_15_16, 0, 0x1d0000, egqScheme},
     {kC27_28, 0, 0x140000, egqScheme}},
};

const ClassList kEgressQueueClasses = {&kTcgWeight, &kTcgCfg, &kTcgCfg2, &kToTcg};

}  // namespace EgressQueueTests

TABLE_ROWS(EgressQueue, EgressQueueTests::kEgressQueueClasses)

namespace EgressQueueTests {

// weight(k) and weightIs(k, v) reach weight<k>; the entry's third word belongs to no field.
TEST(EgressQueueTablesTest, WeightByIndex) {
  std::array<U8, 12> buf{};
  // The 12 bytes match the storage that every row of the class gives, and t works on buf itself,
  // so the bytes can be checked after each setter.
  EgressQPairTcgWeight t(BCM88860_A0, buf.data(), 12, false, 0);
  t.weightIs(7, 255);
  EXPECT_EQ(buf[7], 0xff);
  EXPECT_EQ(t.weight7(), 255);
  // Writing weights 0..6 by index leaves weight7's 0xff in byte 7, so each indexed write touches
  // only its own byte.
  for (U32 k = 0; k < 7; ++k) t.weightIs(k, static_cast<U8>(0x10 + k));
  const std::array<U8, 8> expected = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0xff};
  for (U32 k = 0; k < 8; ++k) {
    EXPECT_EQ(buf[k], expected[k]) << k;
    EXPECT_EQ(t.weight(k), expected[k]) << k;
  }
  // Filling buf after construction changes what t reads. getAllFields shows the two words of
  // weights as all ones but returns 0 for the third word, whose 0xff bytes belong to no field.
  buf.fill(0xff);
  EXPECT_EQ(t.getAllFields().words, (std::array<U32, 4>{0xffffffffu, 0xffffffffu, 0, 0}));
}

}  // namespace EgressQueueTests
