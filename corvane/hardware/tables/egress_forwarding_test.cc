// The egress per-port table and the forwarding-attribute tables and registers: the rows of expected
// values of the four classes, typed from their layouts, and what is particular to them.

#include <gtest/gtest.h>

#include <array>

#include "corvane/hardware/CorvaneMetaInfo.h"
#include "corvane/hardware/testing/EtppSchemes_test.h"
#include "corvane/hardware/testing/TableRows_test.h"

namespace EgressForwardingTests {

using namespace CorvaneTest::Rows;
using namespace Hardware;

// The forwarding-attribute tables' scheme: set B only.
Instances faiScheme(ChipType chip) {
  switch (chip) {
    case BCM88490_A0:
      return {{0, 24}};
    case BCM99450_A0:
    case BCM99430_A0:
      return stepped(0, 79, 4);
    default:
      return stepped(0, 31, 4);
  }
}

const Chips k10_12_14 = {BCM88690_B0, BCM88850_A0, BCM88859_A2};
const Chips k11_15_16 = {BCM88800_A0, BCM88480_A0, BCM88480_B0};
const Chips kSetBTo26 = kSetBCore + Chips{BCM88490_A0};

const ClassRows kPerPort = {
    "EgressPerPortTable",
    {{.chips = k11_15_16, .entries = 1024, .width = 3, .fieldCount = 2, .storage = 12},
     {.chips = k10_12_14, .entries = 256, .width = 3, .fieldCount = 2, .storage = 12}},
    {{"fwdContextPortProfile", "FWD_CONTEXT_PORT_PROFILE", 68, "U8", {{kSetA, 37, 4}}},
     {"portEmAccCmd", "PORT_EM_ACC_CMD", 131, "U8", {{kSetA, 41, 6}}}},
    {{kSetA, 0, 0x2210000, etppScheme2}},
};

const ClassRows kAdditionalQosAttributes = {
    "EgressFwdAdditionalQosAttributes",
    {{.chips = kSetBTo26, .entries = 128, .fieldCount = 3},
     {.chips = kC27_28, .entries = 256, .fieldCount = 4}},
    {{"faiBum", "FAI_BUM", 59, "U8", {{kC27_28, 0, 1}}},
     {"typeFwdRemarkOrKeep",
      "TYPE_FWD_REMARK_OR_KEEP",
      179,
      "U8",
      {{kSetBTo26, 0, 1}, {kC27_28, 1, 1}}},
     {"faiDoNotDecrementTtl",
      "FAI_DO_NOT_DECREMENT_TTL",
      60,
      "U8",
      {{kSetBTo26, 1, 1}, {kC27_28, 2, 1}}},
     {"fwdPlus1RemarkProfile",
      "FWD_PLUS_1_REMARK_PROFILE",
      71,
      "U8",
      {{kSetBTo26, 2, 2}, {kC27_28, 3, 2}}}},
    {{kSetB, 0, 0x1510000, faiScheme}},
};

const ClassRows kHeaderRemarkEnabler = {
    "EgressFwdHeaderRemarkEnabler",
    {{.chips = kSetB, .width = 2, .storage = 8}},
    {{"mapFwdQosRemarkOrKeep", "MAP_FWD_QOS_REMARK_OR_KEEP", 86, "U64", {{kSetB, 0, 64}}}},
    {{kSetB, 0, 0x723, etppScheme1}},
};

const ClassRows kFaiNamespace = {
    "EgressFaiNamespace",
    {{.chips = kSetB, .width = 6, .storage = 24}},
    {{"cfgFaiNameSpace", "CFG_FAI_NAME_SPACE", 4, "Raw256", {{kSetB, 0, 192}}}},
    {{kSetBTo26, 0, 0x22c, faiScheme}, {kC27_28, 0, 0x22b, faiScheme}},
};

const ClassList kEgressForwardingClasses = {&kPerPort, &kAdditionalQosAttributes,
                                            &kHeaderRemarkEnabler, &kFaiNamespace};

}  // namespace EgressForwardingTests

TABLE_ROWS(EgressForwarding, EgressForwardingTests::kEgressForwardingClasses)

namespace EgressForwardingTests {

// The per-port entry is 96 bits, of which the class describes bits 37..46 only: the rest of the
// entry survives a write and is cleared by getAllFields.
TEST(EgressForwardingTablesTest, PerPortEntryKeepsTheBitsItDoesNotDescribe) {
  std::array<U8, 12> buf;
  buf.fill(0xff);
  EgressPerPortTable t(BCM88800_A0, buf.data(), 12, false, 0);
  t.fwdContextPortProfileIs(9);
  t.portEmAccCmdIs(0);
  // Bits 37..40 hold 9 (bits 37 and 40), bits 41..46 are clear.
  EXPECT_EQ(buf[4], 0x3f);
  EXPECT_EQ(buf[5], 0x81);
  for (std::size_t i : {0u, 1u, 2u, 3u, 6u, 7u, 11u}) EXPECT_EQ(buf[i], 0xff) << i;
  const Raw128 kept = t.getAllFields();
  EXPECT_EQ(kept.words, (std::array<U32, 4>{0, 0x120, 0, 0}));
}

}  // namespace EgressForwardingTests
