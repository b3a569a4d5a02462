// The propagation profiles: the hardware number of a profile, the fixed software strengths of the
// handled profiles, and the packing of an entry into the propagation profile register's entry.

#include <string>
#include <string_view>

#include "corvane/platform/Assert.h"
#include "corvane/platform/ChipType.h"
#include "corvane/qos/types/QosBasicTypes.h"
#include "corvane/reflection/AttrText.h"

namespace Corvane {
namespace {

constexpr std::string_view kPropagationSource = kQosBasicTypesModule;
constexpr U8 kLastHwProfile = 6;
constexpr U8 kLastVariant = 1;
constexpr unsigned kStrengthBits = 2;
constexpr U8 kMaxStrength = (1u << kStrengthBits) - 1;

using ProfileId = Hardware::Sand::QosPropagationProfileId;

// Ors a 2-bit strength in at `position` (its pair index times two bits). A strength wider than
// its place would change its neighbours, so it stops the process instead, naming the strength.
void packStrength(U32& value, unsigned position, U8 strength, const char* name) {
  if (strength > kMaxStrength) [[unlikely]] {
    (Quor::SassertHelper(std::string(name) + " <= 0x3")
     << "Strength " << name << " " << strength << " does not fit its 2 bits")
        .fail(kPropagationSource, __LINE__,
              "U32 Corvane::QosPropagProfileMapEntry::hwQosPropagProfileMapEntry(const "
              "Hardware::Sand::FapRevision&) const");
  }
  value |= U32{strength} << (kStrengthBits * position);
}

}  // namespace

U8 QosPropagationProfile::hwQosPropagationProfile(
    U8 variant, const Hardware::Sand::FapRevision& /*fapRevision*/) const {
  constexpr const char* kSignature =
      "U8 Corvane::QosPropagationProfile::hwQosPropagationProfile(U8, const "
      "Hardware::Sand::FapRevision&) const";
  if (qppId_ > kLastHwProfile) [[unlikely]] {
    (Quor::SassertHelper("0") << "Unhandled Qos propagation profile" << Quor::valueToStrep(qppId_))
        .fail(kPropagationSource, __LINE__, kSignature);
  }
  if (variant > kLastVariant) [[unlikely]] {
    (Quor::SassertHelper("0") << "Unhandled variant " << variant)
        .fail(kPropagationSource, __LINE__, kSignature);
  }
  // The hardware numbers the profiles as the software does, on every chip.
  return qppId_;
}

QosPropagProfileMapEntry QosPropagProfileMapEntry::staticSwQosPropagProfileMapEntry(ProfileId qppId,
                                                                                    U8 variant) {
  constexpr const char* kSignature =
      "static Corvane::QosPropagProfileMapEntry "
      "Corvane::QosPropagProfileMapEntry::staticSwQosPropagProfileMapEntry("
      "Hardware::Sand::QosPropagationProfileId, U8)";
  QosPropagProfileMapEntry entry{QosPropagationProfile(qppId)};
  if (qppId == 4 || qppId > 5) [[unlikely]] {
    (Quor::SassertHelper("0") << "Unhandled Qos propagation profile id"
                              << Quor::valueToStrep(qppId))
        .fail(kPropagationSource, __LINE__, kSignature);
  }
  if (variant > kLastVariant) [[unlikely]] {
    (Quor::SassertHelper("0") << "Unhandled variant" << variant)
        .fail(kPropagationSource, __LINE__, kSignature);
  }
  switch (qppId) {
    case 1:
      entry.phbPropagationStrengthIs(1);
      entry.phbCompareStrengthIs(1);
      entry.dpPropagationStrengthIs(1);
      entry.dpCompareStrengthIs(1);
      entry.rmPropagationStrengthIs(1);
      entry.rmCompareStrengthIs(1);
      break;
    case 2:
      // TTL propagates without a TTL compare strength.
      entry.rmPropagationStrengthIs(1);
      entry.rmCompareStrengthIs(1);
      entry.ttlPropagationStrengthIs(1);
      break;
    case 3:
      entry.rmPropagationStrengthIs(1);
      entry.rmCompareStrengthIs(1);
      break;
    case 5:
      entry.ecnPropagationStrengthIs(1);
      entry.ecnCompareStrengthIs(1);
      break;
    default:  // 0: every strength 0
      break;
  }
  return entry;
}

U32 QosPropagProfileMapEntry::hwQosPropagProfileMapEntry(
    const Hardware::Sand::FapRevision& fapRevision) const {
  // Pairs of (propagation, compare) strengths from bit 0; FapType 3 chips have no DP pair.
  const bool withDp = Hardware::chipTypeToFapType(fapRevision.chipType()) != 3;
  U32 value = 0;
  unsigned position = 0;
  packStrength(value, position++, phbPropagationStrength_, "phbPropagationStrength");
  packStrength(value, position++, phbCompareStrength_, "phbCompareStrength");
  if (withDp) {
    packStrength(value, position++, dpPropagationStrength_, "dpPropagationStrength");
    packStrength(value, position++, dpCompareStrength_, "dpCompareStrength");
  }
  packStrength(value, position++, rmPropagationStrength_, "rmPropagationStrength");
  packStrength(value, position++, rmCompareStrength_, "rmCompareStrength");
  packStrength(value, position++, ecnPropagationStrength_, "ecnPropagationStrength");
  packStrength(value, position++, ecnCompareStrength_, "ecnCompareStrength");
  packStrength(value, position++, ttlPropagationStrength_, "ttlPropagationStrength");
  packStrength(value, position, ttlCompareStrength_, "ttlCompareStrength");
  return value;
}

}  // namespace Corvane
