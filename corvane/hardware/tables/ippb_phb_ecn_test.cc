// The ingress PHB ECN tables: the rows of expected values of the five classes (per-chip metadata,
// field layouts, addresses of every instance), typed from their layouts, and the edge cases
// particular to these classes.

#include <gtest/gtest.h>

#include <string>

#include "corvane/hardware/CorvaneMetaInfo.h"
#include "corvane/hardware/testing/IppbRows_test.h"
#include "corvane/hardware/testing/Support_test.h"
#include "corvane/hardware/testing/TableRows_test.h"

namespace IppbPhbEcnTests {

using CorvaneTest::assertion;
using namespace CorvaneTest::Rows;
using namespace Hardware;

const ClassRows kProfileResolutionMem =
    profileResolutionMem("IppbPhbEcnProfileResolutionMem", 4, 0x14e0000, 0x1530000);

const ClassRows kContextSelectionCam =
    contextSelectionCam("IppbPhbEcnContextSelectionCam", 0x14f0000, 0x1540000);

const ClassRows kContextActionMem = contextActionMem(
    "IppbPhbEcnContextActionMem",
    contextActionFields(kAll) +
        FieldRows{{"phbEcnFfcInstruction", "PHB_ECN_FFC_INSTRUCTION", 128, "U32", {{kAll, 0, 21}}}},
    0x1500000, 0x1550000);

const ClassRows kMapIndexExplValMem = {
    "IppbPhbEcnMapIndexExplValMem",
    {{.chips = kAll, .entries = 64}},
    {{"mapIndex", "MAP_INDEX", 87, "U8", {{kAll, 0, 4}}}},
    onSets(0x1510000, 0x1560000),
};

const ClassRows kResultMem = {
    "IppbPhbEcnResultMem",
    {{.chips = kChip10, .entries = 4096, .width = 1, .fieldCount = 2, .storage = 8},
     {.chips = kAllNot10, .entries = 256, .width = 2, .fieldCount = 18, .storage = 8}},
    FieldRows{{"data", "DATA", 20, "U64", {{kAllNot10, 0, 48}}},
              {"ecn", "ECN", 40, "U8", {{kChip10, 0, 2}, {kAllNot10, 0, 3}}},
              {"ecn0", "ECN_0", 41, "U8", {{kChip10, 0, 2}, {kAllNot10, 0, 3}}}} +
        elements("ecn", "ECN_", 41, 1, 15, 3, {{kAllNot10, 0, 3}}),
    onSetsChip10Apart(0x1520000, 0x1570000),
    {{"ecn", "U8", 16}},
};

const ClassList kEcnClasses = {&kProfileResolutionMem, &kContextSelectionCam, &kContextActionMem,
                               &kMapIndexExplValMem, &kResultMem};

}  // namespace IppbPhbEcnTests

TABLE_ROWS(IppbPhbEcn, IppbPhbEcnTests::kEcnClasses)

namespace IppbPhbEcnTests {

// ---- Edge cases particular to these classes ----

TEST(IppbPhbEcnTablesTest, SixteenValuesOrOne) {
  IppbPhbEcnResultMem::WithStorage packed(BCM88800_A0, 0);
  packed.ecnIs(15, 7);
  EXPECT_EQ(packed.getAllFields(), U64{7} << 45);
  packed.dataIs(0xffffffffffffull);
  EXPECT_EQ(packed.ecn(1), 7);
  IppbPhbEcnResultMem::WithStorage one(BCM88690_B0, 0);
  one.ecnIs(0, 3);
  EXPECT_EQ(one.getAllFields(), 3u);
}

// The one value of BCM88690_B0 has no second element to reach by index.
TEST(IppbPhbEcnTablesDeathTest, ElementsPastTheOneValue) {
  IppbPhbEcnResultMem::WithStorage one(BCM88690_B0, 0);
  EXPECT_DEATH(one.ecn(1), assertion("U8 Hardware::IppbPhbEcnResultMem::ecn1() const", "0"));
}

}  // namespace IppbPhbEcnTests
