#pragma once

// The checks of the computations' arguments that the library states as preconditions (fatal
// assertions), made first by whoever takes the arguments from outside: the tool's commands and
// the Python module. Each throws UsageError with the message a user sees.

#include <string_view>

#include "Command.h"
#include "corvane/platform/ChipType.h"
#include "corvane/qos/types/QosBasicTypes.h"

namespace Corvane::Cli {

// The egress remarking program builds both initial network-QoS select registers, which only some
// chips carry.
void checkEgressRemarkingChip(Hardware::ChipType chip);

// The QoS application of the FFC words, from its text: a number with a decision table (0, 1, 2).
QosAppType parseFfcApplication(std::string_view text);

// The FFC words take their layouts from the ingress context action memories, which only some
// chips carry.
void checkFfcChip(Hardware::ChipType chip);

}  // namespace Corvane::Cli
