#pragma once

// The finished results of the computations, with their arguments checked first, and the one JSON
// form of each: the object that `corvane-qos ... --json` prints and the Python module returns as
// a dict, key for key.
//
//   const EgressRemarkingProgram p = Corvane::Checked::egressRemarking(chip, false);
//   std::cout << Corvane::Checked::toJson(p) << '\n';
//
// A chip without the tables a computation writes, an application without a decision table or a
// variant the register lacks is a Checked::BadInput (Errors.h), never a fatal assertion.
// JSON conventions: fixed key order; numbers that can exceed 53 bits (addresses, images) are
// 0x-prefixed hex strings; keys are only ever added.

#include <array>
#include <string>
#include <string_view>

#include "corvane/platform/ChipType.h"
#include "corvane/platform/Export.h"
#include "corvane/platform/Types.h"
#include "corvane/qos/driver/EgressRemarkingProgram.h"
#include "corvane/qos/driver/FfcInstructionWords.h"
#include "corvane/qos/driver/PropagationProgram.h"
#include "corvane/qos/driver/QosToggles.h"

namespace Corvane::Checked {

// BadInput unless the chip carries both initial network-QoS select registers.
CORVANE_API EgressRemarkingProgram egressRemarking(Hardware::ChipType chip,
                                                   bool namedFwdPlus1Rewrite);
// The QoS application of the FFC words by number: one with a decision table (0, 1, 2).
CORVANE_API QosAppType ffcApplication(U64 number);
// BadInput for an application without a decision table or a chip without the ingress context
// action memories.
CORVANE_API FfcInstructionWords ffc(Hardware::ChipType chip, U64 application, bool encodeDei);
// BadInput for a variant that the chip's VttPropagProfileMapping lacks.
CORVANE_API PropagationProgram propagation(Hardware::ChipType chip, U64 variant);

// The JSON text of a result, indented by two spaces.
CORVANE_API std::string toJson(const EgressRemarkingProgram& program);
CORVANE_API std::string toJson(const FfcInstructionWords& words);
CORVANE_API std::string toJson(const PropagationProgram& program);

// The ten strengths of a propagation profile entry, by member name, in the order the JSON and
// the tool's columns show them.
struct PropagationStrength {
  std::string_view name;
  U8 (QosPropagProfileMapEntry::*get)() const;
  void (QosPropagProfileMapEntry::*set)(U8);
};
CORVANE_API extern const std::array<PropagationStrength, 10> kPropagationStrengths;

// A packed propagation entry with as many hex digits as the entry has nibbles: "0x0055".
CORVANE_API std::string packedHex(U32 value, unsigned bits);

}  // namespace Corvane::Checked
