#include "corvane/qos/driver/PropagationProgram.h"

#include <array>
#include <string>

#include "corvane/hardware/Bits.h"
#include "corvane/hardware/CorvaneMetaInfo.h"
#include "corvane/platform/Assert.h"

namespace Corvane {
namespace {

using ProfileId = Hardware::Sand::QosPropagationProfileId;

// The ids of the software table.
constexpr std::array<ProfileId, 5> kHandledProfiles = {ProfileId{0}, ProfileId{1}, ProfileId{2},
                                                       ProfileId{3}, ProfileId{5}};

}  // namespace

PropagationProgram propagationProgram(const Hardware::Sand::FapRevision& fapRevision, U8 variant) {
  using Register = Hardware::VttPropagProfileMapping;
  const Hardware::ChipType chip = fapRevision.chipType();
  Register::WithStorage reg(chip, variant);
  // The entry's width and the data's width as the register lays them out on this chip.
  const unsigned entryBits = reg.vttQosPropagProfileMapEntryLen();
  const unsigned dataBits = reg.vttQosPropagProfileMapDataLen();

  PropagationProgram program{chip, variant, static_cast<U8>(entryBits), {}, {}};
  program.profiles.reserve(kHandledProfiles.size());
  Raw256 data{};
  for (const ProfileId id : kHandledProfiles) {
    PropagationProfileEntry& p = program.profiles.emplace_back();
    p.strengths = QosPropagProfileMapEntry::staticSwQosPropagProfileMapEntry(id, variant);
    p.hwProfile = p.strengths.qosPropagationProfile().hwQosPropagationProfile(variant, fapRevision);
    p.packed = p.strengths.hwQosPropagProfileMapEntry(fapRevision);
    p.offset = static_cast<U16>(p.hwProfile * entryBits);
    // Profile numbers stop at 6 and the register holds eight entries; a change to either must
    // not let an entry run past the register.
    if (p.offset + entryBits > dataBits) [[unlikely]] {
      Quor::assertionFailed(
          "offset + entryBits <= dataBits", kQosBasicTypesModule, __LINE__,
          "Corvane::PropagationProgram Corvane::propagationProgram(const "
          "Hardware::Sand::FapRevision&, U8)",
          "profile entry " + std::to_string(p.hwProfile) + " lies past the register");
    }
    // An entry may straddle two words.
    Hardware::detail::orBits(data.words.data(), p.offset, entryBits, p.packed);
  }
  reg.vttQosPropagProfileMapDataIs(data);
  program.reg = {Register::kTable.name, "vttQosPropagProfileMapData", data,
                 Hardware::entryImage(reg)};
  return program;
}

}  // namespace Corvane
