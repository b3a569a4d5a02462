// The three context action memories of the ingress pipeline (TC/DP, ECN, remark): fields named
// like the generic operations keep both meanings on the class itself, and a metadata-only object
// answers where the sub-fields of an FFC instruction word lie, as the FFC computation reads them.

#include <gtest/gtest.h>

#include <array>

#include "corvane/hardware/CorvaneMetaInfo.h"

namespace {

using namespace Hardware;

// The field getters fieldOffset(), index(), type() and context() beside the generic
// fieldOffset(U32), all called on the class, not through the base.
template <class T>
void fieldsAndGenericOperations(U16 fieldOffsetAt, U16 indexAt) {
  SCOPED_TRACE(T::kTable.name);
  typename T::WithStorage t(BCM88870_A0, 0);
  t.fieldOffsetIs(0x5a5);
  t.indexIs(5);
  t.typeIs(1);
  t.contextIs(9);
  EXPECT_EQ(t.fieldOffset(), 0x5a5);            // the field
  EXPECT_EQ(t.fieldOffset(63), fieldOffsetAt);  // the generic operation: where field 63 lies
  EXPECT_EQ(t.fieldOffset(74), indexAt);        // ... and field 74 (index)
  EXPECT_EQ(t.fieldOffsetOffset(), fieldOffsetAt);
  EXPECT_EQ(t.index(), 5);
  EXPECT_EQ(t.type(), 1);
  EXPECT_EQ(t.context(), 9);
  EXPECT_EQ(t.fieldOffset(19), 0);  // context
  EXPECT_EQ(t.stringField("fieldOffset", 0), 0x5a5u);
}

TEST(IppbContextActionsTest, FieldsNamedLikeGenericOperationsKeepBothMeanings) {
  fieldsAndGenericOperations<IppbPhbTcDpContextActionMem>(7, 18);
  fieldsAndGenericOperations<IppbPhbEcnContextActionMem>(5, 16);
  fieldsAndGenericOperations<IppbRemarkContextActionMem>(7, 18);
}

// fieldOffsetOffset, fieldSizeOffset, opcodeOffset, indexOffset and the word's width, read from
// an object with no buffer in variant 0.
template <class T>
std::array<U16, 5> instructionWord(ChipType chip) {
  const T t(chip, nullptr, 0, false, 0);
  return {t.fieldOffsetOffset(), t.fieldSizeOffset(), t.opcodeOffset(), t.indexOffset(),
          t.ffcInstruction0Len()};
}

TEST(IppbContextActionsTest, InstructionWordLayoutWithoutABuffer) {
  using Word = std::array<U16, 5>;
  const Word narrow = {5, 3, 19, 16, 21};
  const Word wide = {7, 4, 21, 18, 23};
  for (ChipType chip : {BCM88690_B0, BCM88800_A0, BCM88850_A0, BCM88480_B0, BCM88860_A0,
                        BCM88490_A0, BCM99430_A0}) {
    SCOPED_TRACE(chip);
    const Word& tcDpAndRemark = chip == BCM88690_B0 ? narrow : wide;
    EXPECT_EQ(instructionWord<IppbPhbTcDpContextActionMem>(chip), tcDpAndRemark);
    EXPECT_EQ(instructionWord<IppbRemarkContextActionMem>(chip), tcDpAndRemark);
    EXPECT_EQ(instructionWord<IppbPhbEcnContextActionMem>(chip), narrow);
  }
}

}  // namespace
