// The VTT stage's QoS propagation profile register: the rows of expected values of the class
// (per-chip metadata, field layouts, addresses of every instance), typed from its layout, and the
// edge cases particular to it.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "corvane/hardware/CorvaneMetaInfo.h"
#include "corvane/hardware/testing/Support_test.h"
#include "corvane/hardware/testing/TableRows_test.h"

namespace VttTests {

using CorvaneTest::assertion;
using namespace CorvaneTest::Rows;
using namespace Hardware;

// ---- The instance tables: (aux, block) per identifier ----

// The propagation profile register, variants 0 and 1.
Instances vtt0(ChipType chip) {
  switch (chip) {
    case BCM88690_B0:
      return {{18, 2}, {0, 10}};
    case BCM88800_A0:
      return {{6, 10}};
    case BCM88850_A0:
      return {{2, 14}, {2, 26}};
    case BCM88859_A2:
      return {{2, 14}};
    case BCM88480_A0:
    case BCM88480_B0:
      return {{24, 12}};
    case BCM88490_A0:
      return {{0, 37}};
    case BCM99450_A0:
    case BCM99430_A0:
      return stepped(0, 70, 4);
    default:
      return stepped(0, 35, 4);
  }
}

Instances vtt1(ChipType chip) {
  switch (chip) {
    case BCM88690_B0:
      return {{8, 2}, {22, 9}};
    case BCM88800_A0:
      return {{8, 10}};
    case BCM88850_A0:
      return {{4, 14}, {4, 26}};
    case BCM88859_A2:
      return {{4, 14}};
    case BCM88480_A0:
    case BCM88480_B0:
      return {{8, 17}};
    case BCM88490_A0:
      return {{0, 38}};
    case BCM99450_A0:
    case BCM99430_A0:
      return stepped(0, 71, 4);
    default:
      return stepped(0, 36, 4);
  }
}

const Chips k10 = {BCM88690_B0};
const Chips kSetAWithout10 = {BCM88800_A0, BCM88850_A0, BCM88859_A2, BCM88480_A0, BCM88480_B0};
const Chips k25 = {BCM88490_A0};

// A strength pair's fields: propagation then compare, 2 bits each, at the given offsets.
FieldRows strengths(const std::string& stem, const std::string& hw, U32 propagId,
                    std::vector<Place> propag, std::vector<Place> compare) {
  return {{"vtt" + stem + "PropagStrength", "VTT_" + hw + "_PROPAG_STRENGTH", propagId, "U8",
           std::move(propag)},
          {"vtt" + stem + "CompStrength", "VTT_" + hw + "_COMP_STRENGTH", propagId - 1, "U8",
           std::move(compare)}};
}

const ClassRows kVttPropagProfileMapping = {
    "VttPropagProfileMapping",
    {{.chips = kSetA, .variant = 0, .width = 4, .fieldCount = 10, .storage = 20},
     {.chips = kSetA, .variant = 1, .width = 4, .fieldCount = 10, .storage = 20},
     {.chips = kSetB, .variant = 0, .width = 5, .fieldCount = 12, .storage = 20},
     {.chips = kSetB, .variant = 1, .width = 5, .fieldCount = 12, .storage = 20}},
    FieldRows{{"vttQosPropagProfileMapData",
               "VTT_QOS_PROPAG_PROFILE_MAP_DATA",
               195,
               "Raw256",
               {{kSetA, 0, 128}, {kSetB, 0, 160}}},
              {"vttQosPropagProfileMapEntry",
               "VTT_QOS_PROPAG_PROFILE_MAP_ENTRY",
               196,
               "U32",
               {{kSetA, 0, 16}, {kSetB, 0, 20}}}} +
        strengths("Phb", "PHB", 194, {{kSetA, 0, 2}}, {{kSetA, 2, 2}}) +
        strengths("Tc", "TC", 200, {{kSetB, 0, 2}}, {{kSetB, 2, 2}}) +
        strengths("Dp", "DP", 190, {{kSetB, 4, 2}}, {{kSetB, 6, 2}}) +
        strengths("Rm", "RM", 198, {{kSetA, 4, 2}, {kSetB, 8, 2}},
                  {{kSetA, 6, 2}, {kSetB, 10, 2}}) +
        strengths("Ecn", "ECN", 192, {{kSetA, 8, 2}, {kSetB, 12, 2}},
                  {{kSetA, 10, 2}, {kSetB, 14, 2}}) +
        strengths("Ttl", "TTL", 202, {{kSetA, 12, 2}, {kSetB, 16, 2}},
                  {{kSetA, 14, 2}, {kSetB, 18, 2}}),
    {{k10, 0, 0x1a7, vtt0},
     {k10, 1, 0x1a8, vtt1},
     {kSetAWithout10, 0, 0x1d4, vtt0},
     {kSetAWithout10, 1, 0x1aa, vtt1},
     {kSetBCore, 0, 0x1c0, vtt0},
     {kSetBCore, 1, 0x1a8, vtt1},
     {k25, 0, 0x1b5, vtt0},
     {k25, 1, 0x1a7, vtt1},
     {kC27_28, 0, 0x1af, vtt0},
     {kC27_28, 1, 0x1a4, vtt1}},
};

const ClassList kVttClasses = {&kVttPropagProfileMapping};

}  // namespace VttTests

TABLE_ROWS(Vtt, VttTests::kVttClasses)

namespace VttTests {

// ---- Edge cases particular to this class ----

TEST(VttTablesTest, PropagationEntryStoresItsWidthOfEachChipSet) {
  // Set B: 20 bits, tested against their maximum.
  VttPropagProfileMapping::WithStorage b(BCM88870_A0, 1);
  b.vttQosPropagProfileMapEntryIs(0xfffff);
  EXPECT_EQ(b.vttQosPropagProfileMapEntry(), 0xfffffu);
  EXPECT_EQ(b.vttQosPropagProfileMapData().words[0], 0xfffffu);
  // Set A: exactly 16 bits, so any U32 is taken and its low 16 bits stored.
  VttPropagProfileMapping::WithStorage a(BCM88690_B0, 0);
  a.vttQosPropagProfileMapEntryIs(0xabc12345u);
  EXPECT_EQ(a.vttQosPropagProfileMapEntry(), 0x2345u);
  EXPECT_EQ(a.vttQosPropagProfileMapData().words[0], 0x2345u);

  EXPECT_EQ(VttPropagProfileMapping::regWidth(BCM88690_B0, 1), 4);
  EXPECT_EQ(VttPropagProfileMapping::regWidth(BCM99430_A0, 1), 5);
}

// A variant that is not the chip's: the two-variant register says "0", for every variant it
// lacks, in all four static register functions.
TEST(VttTablesDeathTest, RegisterMetadataOfAVariantTheChipLacks) {
  const auto sig = [](const std::string& result, const std::string& op) {
    return "static " + result + " Hardware::VttPropagProfileMapping::" + op + "(U32, U8)";
  };
  const struct {
    std::function<void()> call;
    std::string signature;
  } cases[] = {
      {[] { VttPropagProfileMapping::regWidth(BCM88870_A0, 2); }, sig("U16", "regWidth")},
      {[] { VttPropagProfileMapping::maxIdentifier(BCM88690_B0, 2); }, sig("U32", "maxIdentifier")},
      {[] { VttPropagProfileMapping::addrStride(BCM88480_A0, 255); }, sig("U32", "addrStride")},
      {[] { VttPropagProfileMapping::arrayElements(BCM99430_A0, 3); }, sig("U32", "arrayElements")},
  };
  for (const auto& c : cases) {
    EXPECT_DEATH(c.call(), assertion(c.signature, "0")) << c.signature;
  }
}

TEST(VttTablesDeathTest, FieldsAbsentFromAChipSet) {
  VttPropagProfileMapping::WithStorage a(BCM88850_A0, 1);
  EXPECT_FALSE(a.isVttTcPropagStrengthValid());
  VttPropagProfileMapping::WithStorage b(BCM88870_A0, 0);
  EXPECT_DEATH(
      b.vttPhbPropagStrengthOffset(),
      assertion("U16 Hardware::VttPropagProfileMapping::vttPhbPropagStrengthOffset() const", "0"));
}

}  // namespace VttTests
