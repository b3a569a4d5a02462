// The scheduler's port tables and its forced flow-control register: the rows of expected values of
// the three classes, typed from their layouts, and what is particular to them.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "corvane/hardware/CorvaneMetaInfo.h"
#include "corvane/hardware/testing/TableRows_test.h"

namespace SchedulerTests {

using namespace CorvaneTest::Rows;
using namespace Hardware;

// The scheduler block's instances: (aux, block) per identifier.
Instances schScheme(ChipType chip) {
  switch (chip) {
    case BCM88690_B0:
      return {{30, 3}, {14, 10}};
    case BCM88800_A0:
      return {{18, 5}};
    case BCM88850_A0:
      return {{22, 13}, {22, 25}};
    case BCM88859_A2:
      return {{22, 13}};
    case BCM88480_A0:
    case BCM88480_B0:
      return {{16, 12}};
    case BCM88490_A0:
      return {{0, 21}};
    case BCM99450_A0:
    case BCM99430_A0:
      return stepped(0, 27, 4);
    default:
      return stepped(0, 104, 4);
  }
}

const Chips k10 = {BCM88690_B0};
const Chips k11 = {BCM88800_A0};
const Chips k12_14 = {BCM88850_A0, BCM88859_A2};
const Chips k15_16 = {BCM88480_A0, BCM88480_B0};
const Chips k25 = {BCM88490_A0};
const Chips k10_12_14_15_16 = k10 + k12_14 + k15_16;
const Chips k11AndSetBTo26 = k11 + kSetBCore + k25;

// The port tables' entry counts, with a table's width, field count and storage.
std::vector<Meta> portMeta(U16 width, U16 fieldCount) {
  const auto storage = static_cast<U16>(4 * width);
  return {{.chips = k10_12_14_15_16,
           .entries = 64,
           .width = width,
           .fieldCount = fieldCount,
           .storage = storage},
          {.chips = k11AndSetBTo26,
           .entries = 128,
           .width = width,
           .fieldCount = fieldCount,
           .storage = storage},
          {.chips = kC27_28,
           .entries = 256,
           .width = width,
           .fieldCount = fieldCount,
           .storage = storage}};
}

// Per chip group of the port tables: the base address.
std::vector<AddressRow> portAddresses(U32 a10, U32 a11, U32 a12_14, U32 a15_16, U32 aSetBCore,
                                      U32 a25, U32 a27_28) {
  return {{k10, 0, a10, schScheme},
          {k11, 0, a11, schScheme},
          {k12_14, 0, a12_14, schScheme},
          {k15_16, 0, a15_16, schScheme},
          {kSetBCore, 0, aSetBCore, schScheme},
          {k25, 0, a25, schScheme},
          {kC27_28, 0, a27_28, schScheme}};
}

const ClassRows kTcgWeight = {
    "SchPortTcgWeight",
    portMeta(3, 8),
    {{"wfqPg0Weight", "WFQ_PG_0_WEIGHT", 212, "U16", {{kAll, 0, 10}}},
     {"wfqPg1Weight", "WFQ_PG_1_WEIGHT", 213, "U16", {{kAll, 10, 10}}},
     {"wfqPg2Weight", "WFQ_PG_2_WEIGHT", 214, "U16", {{kAll, 20, 10}}},
     {"wfqPg3Weight", "WFQ_PG_3_WEIGHT", 215, "U16", {{kAll, 30, 10}}},
     {"wfqPg4Weight", "WFQ_PG_4_WEIGHT", 216, "U16", {{kAll, 40, 10}}},
     {"wfqPg5Weight", "WFQ_PG_5_WEIGHT", 217, "U16", {{kAll, 50, 10}}},
     {"wfqPg6Weight", "WFQ_PG_6_WEIGHT", 218, "U16", {{kAll, 60, 10}}},
     {"wfqPg7Weight", "WFQ_PG_7_WEIGHT", 219, "U16", {{kAll, 70, 10}}}},
    portAddresses(0x4c00000, 0x411580, 0x8218c0, 0x104cc0, 0x20da80, 0x1818000, 0x4080000),
    {{"weight", "U16", 8}},
};

const ClassRows kHrToTcg = {
    "SchPortHrToTcg",
    portMeta(1, 2),
    {{"tcPgMap", "TC_PG_MAP", 170, "U32", {{kSetA, 0, 24}}},
     {"cirIsSp", "CIR_IS_SP", 18, "U8", {{kSetB, 0, 1}}},
     {"pgWfqValid", "PG_WFQ_VALID", 126, "U8", {{kSetA, 24, 8}, {kSetB, 1, 8}}}},
    portAddresses(0x4b00000, 0x411500, 0x821880, 0x104c80, 0x20d900, 0x17d8000, 0x3f90000),
};

const ClassRows kForceFc = {
    "SchHrForceFc",
    {{.chips = k11, .arrayElements = 32}, {.chips = k10_12_14_15_16, .arrayElements = 16}},
    {{"forcePortFcN", "FORCE_PORT_FC_N", 65, "U32", {{kSetA, 0, 32}}}},
    // The first chip of a row is where its first invalid array index is tried: 32 on chip 11,
    // 16 on chip 10, whose identifier 2 yields the address alone.
    {{k11, 0, 0x14f, schScheme},
     {k10, 0, 0x144, schScheme},
     {k12_14, 0, 0x158, schScheme},
     {k15_16, 0, 0x146, schScheme}},
};

const ClassList kSchedulerClasses = {&kTcgWeight, &kHrToTcg, &kForceFc};

}  // namespace SchedulerTests

TABLE_ROWS(Scheduler, SchedulerTests::kSchedulerClasses)

namespace SchedulerTests {

// weight(k) and weightIs(k, v) reach wfqPg<k>Weight; the entry's last 16 bits belong to no field.
TEST(SchedulerTablesTest, WeightByIndex) {
  std::array<U8, 12> buf{};
  SchPortTcgWeight t(BCM99430_A0, buf.data(), 12, false, 0);
  for (U32 k = 0; k < 8; ++k) t.weightIs(k, static_cast<U16>(1016 + k));
  for (U32 k = 0; k < 8; ++k) {
    EXPECT_EQ(t.stringField("wfqPg" + std::to_string(k) + "Weight", 0), 1016 + k) << k;
    EXPECT_EQ(t.weight(k), 1016 + k) << k;
  }
  EXPECT_EQ(t.wfqPg7Weight(), 1023);
  buf.fill(0xff);
  EXPECT_EQ(t.getAllFields().words, (std::array<U32, 4>{0xffffffffu, 0xffffffffu, 0xffffu, 0}));
}

// tcPgMap lives on set A, cirIsSp on set B.
TEST(SchedulerTablesTest, TheFieldsOfOneChipSet) {
  std::array<U8, 4> buf{};
  SchPortHrToTcg b(BCM88870_A0, buf.data(), 4, false, 0);
  EXPECT_FALSE(b.isTcPgMapValid());
  SchPortHrToTcg a(BCM88480_A0, buf.data(), 4, false, 0);
  EXPECT_FALSE(a.isCirIsSpValid());
}

}  // namespace SchedulerTests
