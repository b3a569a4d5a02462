// What the layout files share: the chip groups in which every block's rows are written, checked
// against the chips of the catalogue, and the wording of the memory tables' array-index check,
// which follows set A. The instance schemes are proven through the classes that use them, in the
// rows of each block.

#include <gtest/gtest.h>

#include <sstream>

#include "corvane/hardware/CorvaneMetaInfo.h"
#include "corvane/hardware/testing/TableRows_test.h"

namespace SharedTests {

using namespace CorvaneTest::Rows;

U32 maskOf(const Chips& chips) {
  U32 mask = 0;
  for (ChipType chip : chips) mask |= U32{1} << chip;
  return mask;
}

TEST(SharedTablesTest, ChipSetsPartitionTheChipsOfTheCatalogue) {
  const U32 setA = maskOf(kSetA);
  const U32 setB = maskOf(kSetB);
  EXPECT_EQ(setA, 0x1dc00u);
  EXPECT_EQ(setB, 0x1fb20000u);
  EXPECT_EQ(setA & setB, 0u);
  EXPECT_EQ(maskOf(kSetBCore) & ~setB, 0u);
  EXPECT_EQ(maskOf(kC27_28) & ~setB, 0u);
  EXPECT_EQ(maskOf(kSetBCore) & maskOf(kC27_28), 0u);

  U32 catalogue = 0;
  for (const Hardware::TableRecord& record : Hardware::tableCatalogue()) {
    catalogue |= record.chips();
  }
  EXPECT_EQ(catalogue, setA | setB);
  // Every chip of the groups is one the library names.
  for (ChipType chip : kAll) {
    std::ostringstream name;
    name << chip;
    EXPECT_EQ(name.str().rfind("BCM", 0), 0u) << int(chip);
  }
}

// A memory table's layout words its array-index check "arrayIndex == 0" exactly on set A; a
// register's always reads "arrayIndex < n".
TEST(SharedTablesTest, ArrayIndexWordingFollowsSetA) {
  const U32 setA = maskOf(kSetA);
  for (const Hardware::TableRecord& record : Hardware::tableCatalogue()) {
    const Hardware::detail::Table& t = *record.table;
    for (U16 i = 0; i < t.layoutCount; ++i) {
      const Hardware::detail::Layout& l = t.layouts[i];
      EXPECT_EQ(l.arrayIndexMustBeZero, t.isTable && (l.chips & ~setA) == 0)
          << t.name << " layout " << i;
    }
  }
}

}  // namespace SharedTests
