#pragma once

// The propagation profile program of a chip: everything a host writes to program the QoS
// propagation profiles of one copy (variant) of the VttPropagProfileMapping register, in one call.
//
//   const Corvane::PropagationProgram program =
//       Corvane::propagationProgram(Hardware::BCM88870_A0, 0);
//   for (const Hardware::InstanceAddress& i : program.reg.image.instances) {
//     hostWrite(i.address, i.aux, i.block, program.reg.image.words);   // the host's S-channel
//     write
//   }
//
// It is built on the profiles' own operations (QosBasicTypes.h), as a host would use them: for
// every handled profile id (0, 1, 2, 3 and 5) the software strengths
// (staticSwQosPropagProfileMapEntry), the entry's number in the register
// (hwQosPropagationProfile) and its packed value (hwQosPropagProfileMapEntry); each packed value
// placed at entry number k of the register's data field (bits k * entryBits up, entryBits being
// the width of the register's vttQosPropagProfileMapEntry field: 16 on chip set A, 20 on set B);
// the data stored with the field's setter; then the register's entry image and the address of
// every instance (EntryImage.h). Entries of no handled profile stay 0.
//
// Allocation: the result holds vectors; the per-profile operations allocate nothing.

#include <string_view>
#include <vector>

#include "corvane/hardware/EntryImage.h"
#include "corvane/platform/ChipType.h"
#include "corvane/platform/Export.h"
#include "corvane/platform/Types.h"
#include "corvane/qos/types/QosBasicTypes.h"
#include "corvane/reflection/HostTypes.h"

namespace Corvane {

// One handled profile and where it lies in the register.
struct PropagationProfileEntry {
  QosPropagProfileMapEntry strengths;  // staticSwQosPropagProfileMapEntry(id, variant)
  U8 hwProfile;                        // hwQosPropagationProfile(variant, revision): entry number
  U32 packed;                          // strengths.hwQosPropagProfileMapEntry(revision)
  U16 offset;                          // bit offset of the entry in the data field

  friend bool operator==(const PropagationProfileEntry&, const PropagationProfileEntry&) = default;
};

// The finished register.
struct PropagationRegisterImage {
  std::string_view name;       // "VttPropagProfileMapping"
  std::string_view field;      // "vttQosPropagProfileMapData"
  Raw256 data;                 // the field's value, as its setter takes it
  Hardware::EntryImage image;  // the register's words and the address of every instance

  friend bool operator==(const PropagationRegisterImage&,
                         const PropagationRegisterImage&) = default;
};

struct PropagationProgram {
  Hardware::ChipType chip;
  U8 variant;
  U8 entryBits;  // 16 (chip set A) or 20 (chip set B)
  // The handled profiles by id: 0, 1, 2, 3, 5.
  std::vector<PropagationProfileEntry> profiles;
  PropagationRegisterImage reg;

  friend bool operator==(const PropagationProgram&, const PropagationProgram&) = default;
};

// The program of a chip revision and register variant. The chip and variant must be those of a
// VttPropagProfileMapping register (the fifteen chips, variants 0 and 1); otherwise the
// operations stop with their fatal assertions, so callers that must not stop ask
// Hardware::VttPropagProfileMapping::chipTypeVariantValid(chip, variant) first.
CORVANE_API PropagationProgram propagationProgram(const Hardware::Sand::FapRevision& fapRevision,
                                                  U8 variant);

}  // namespace Corvane
