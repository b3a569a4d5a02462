// Accessors and address lookups allocate nothing while tracing is off: counted with a replaced
// global operator new.

#include <gtest/gtest.h>

#include <array>

#include "corvane/hardware/CorvaneMetaInfo.h"
#include "corvane/platform/testing/CountingOperatorNew.h"


namespace {

// The loop calls the field accessors (named and by id), the mask, the whole-entry read, the
// instance getSchanAddress, and the static one for another chip and for chip value 13, which the
// registry tests reject, 32 times with changing values; the allocation count must not move.
TEST(NoAllocationTest, AccessorsAndAddressLookupsDoNotAllocate) {
  std::array<U8, 8> buf{};
  Hardware::EgressEditingTable t(Hardware::BCM88870_A0, buf.data(), 8, false, 0);
  AsicUtils::AsicBase& base = t;
  const Pelago::String name = "remarkProfile";
  // Construction of the trace handle is a first-use allocation; make it happen before counting.
  t.remarkProfileIs(1);

  // The count starts after the warm-up write, so only allocations made inside the loop are
  // measured.
  const long before = Corvane::Testing::allocationCount();
  U64 sum = 0;
  for (U8 v = 0; v < 32; ++v) {
    t.remarkProfileIs(v);
    sum += t.remarkProfile();
    t.remarkProfileMask();
    sum += t.isRemarkProfileValid() + t.remarkProfileLen() + t.remarkProfileOffset();
    base.setField64(142, v);
    base.stringFieldIs(name, v);
    sum += base.stringField(name, 0);
    sum += base.fieldWidth(142) + base.fieldOffset(142) + base.isFieldValid(142);
    sum += t.getAllFields();
    U32 address = 0, aux = 0, block = 0;
    sum += t.getSchanAddress(address, aux, block, 3, v, 0);
    sum += Hardware::EgressEditingTable::getSchanAddress(Hardware::BCM88690_B0, 0, address, aux,
                                                         block, 1, v, 0);
    sum += Hardware::EgressEditingTable::getSchanAddress(13, 0, address, aux, block, 0, 0, 0);
    sum += address + block + t.entries() + t.fieldCount() + t.instanceCount();
  }
  EXPECT_EQ(Corvane::Testing::allocationCount(), before);
  // Summing every result keeps each call's value in use, and a nonzero total shows the calls
  // returned something.
  EXPECT_NE(sum, 0u);
}

TEST(NoAllocationTest, TheCounterSeesAllocations) {
  const long before = Corvane::Testing::allocationCount();
  auto obj = Hardware::stringObj("EgressEditingTable", Hardware::BCM88870_A0, 0);
  // The counter does rise when stringObj builds an object, so a flat count in the test above comes
  // from calls that made no allocation and not from a counter that never moves.
  EXPECT_GT(Corvane::Testing::allocationCount(), before);
}

}  // namespace
