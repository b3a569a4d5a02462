// After the factory has made a revision's driver, the driver's operations, the forward-plus-one
// value and the propagation profiles' operations allocate nothing: counted with a replaced global
// operator new.

#include <gtest/gtest.h>

#include "corvane/platform/testing/CountingOperatorNew.h"
#include "corvane/qos/driver/QosEgressRemarkingDriver.h"
#include "corvane/qos/types/QosBasicTypes.h"

namespace {

using namespace Corvane;

TEST(DriverNoAllocationTest, OperationsAfterTheFactorysFirstCallDoNotAllocate) {
  const long start = Corvane::Testing::allocationCount();
  const auto driver =
      QosEgressRemarkingDriver::qosEgressRemarkingDriverFactory(Hardware::Sand::FapRevMajor(9001));
  EXPECT_GT(Corvane::Testing::allocationCount(), start);  // the driver, and the cache entry
  // One-time initialisations of the process: the feature toggle's read (it may read the toggle
  // file) and the reflection descriptor's look-up.
  driver->initialNwkQosSelect({qosVarTypeMplsTc, qosVarTypePcpDei, ingressNwkQosValid});
  (void)driver->typeData();

  // The baseline is taken only after the one-time initialisations, so the count covers just the
  // operations below.
  const long before = Corvane::Testing::allocationCount();
  // Every result is folded into sum, and the last check requires it to be nonzero, so every result
  // the loops compute is used.
  unsigned sum = 0;
  // Walks every combination of the three key fields, each from 0 up to its count member.
  for (unsigned f = 0; f < qosVarTypeCount; ++f) {
    for (unsigned p = 0; p < qosVarTypeCount; ++p) {
      for (unsigned v = 0; v < ingressNwkQosValidCount; ++v) {
        const InitialNwkQosSelectKey key(static_cast<QosVarType>(f), static_cast<QosVarType>(p),
                                         static_cast<IngressNwkQosValid>(v));
        // Calling the factory again for revision 9001 inside the counted span means it must hand
        // back the driver it has already made, without allocating.
        const auto again = QosEgressRemarkingDriver::qosEgressRemarkingDriverFactory(
            Hardware::Sand::FapRevMajor(9001));
        sum += again->hwInitialNwkQosSelectValue(again->initialNwkQosSelect(key));
        sum += driver->hwInitialNwkQosSelectValue(driver->initialNwkQosSelectPlus1(key, true));
        sum += driver->hwInitialNwkQosSelectValue(driver->initialNwkQosSelectPlus1(key, false));
        sum += driver->initialNwkQosSelectIndex(key) + driver->initialNwkQosSelectPlus1Index(key);
        sum += driver->initialNwkQosSelectOffset(key) + driver->initialNwkQosSelectPlus1Offset(key);
      }
    }
  }
  Raw128 vector{};
  // The vector is threaded through the calls: each call takes the previous result, and layer i is
  // set to the value i.
  for (U8 layer = 0; layer < 32; ++layer) {
    vector = driver->updatedEtppACfgMapFwdLayerTypeVector(vector, layer, layer);
  }
  sum += vector.words[1];
  for (unsigned type = 0; type < qosTypeFwdPlus1Count; ++type) {
    for (Hardware::ChipType chip : Hardware::kSupportedChipTypes) {
      sum += QosTypeFwdPlus1HwValue::getQosTypeFwdPlus1HwValue(Hardware::Sand::FapRevision(chip),
                                                               static_cast<QosTypeFwdPlus1>(type))
                 .value();
    }
  }
  // The propagation profiles' operations.
  for (unsigned id : {0u, 1u, 2u, 3u, 5u}) {
    // Profile ids 0, 1, 2, 3 and 5 are each checked on every supported chip.
    const auto profile = static_cast<Hardware::Sand::QosPropagationProfileId>(id);
    for (Hardware::ChipType chip : Hardware::kSupportedChipTypes) {
      const QosPropagProfileMapEntry entry =
          QosPropagProfileMapEntry::staticSwQosPropagProfileMapEntry(profile, 1);
      sum += entry.hwQosPropagProfileMapEntry(chip);
      sum += entry.qosPropagationProfile().hwQosPropagationProfile(1, chip);
    }
  }
  sum += driver->typeData().name().size();
  // Nothing between the baseline and here may have allocated, the repeated factory calls included.
  EXPECT_EQ(Corvane::Testing::allocationCount(), before);
  EXPECT_NE(sum, 0u);
}

TEST(DriverNoAllocationTest, TheCounterSeesAllocations) {
  const long before = Corvane::Testing::allocationCount();
  // Revision 9002 is not used by the other test, so the factory has to make a new driver here;
  // this shows the counter really does see allocations.
  const auto driver =
      QosEgressRemarkingDriver::qosEgressRemarkingDriverFactory(Hardware::Sand::FapRevMajor(9002));
  EXPECT_GT(Corvane::Testing::allocationCount(), before);
}

}  // namespace
