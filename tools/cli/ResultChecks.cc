/*
 * Checks a command's arguments before the library computation runs, turning each unmet
 * precondition into a UsageError whose text names the chip or application at fault. The three
 * checks share no state and may run in any order.
 */
#include "ResultChecks.h"

#include <string>

#include "TableLookup.h"
#include "corvane/hardware/tables/EtppAInitialNwkQosSelect.h"
#include "corvane/hardware/tables/EtppAInitialNwkQosSelectPlus1.h"
#include "corvane/platform/EchoText.h"
#include "corvane/qos/driver/FfcInstructionWords.h"

namespace Corvane::Cli {

void checkEgressRemarkingChip(Hardware::ChipType chip) {
  using Select = Hardware::EtppAInitialNwkQosSelect;
  using SelectPlus1 = Hardware::EtppAInitialNwkQosSelectPlus1;
  // Variant 0 of both registers must be valid on the chip; if either is missing, the chip is
  // refused, and the message lists the chips of the first table.
  if (!Select::chipTypeVariantValid(chip, 0) || !SelectPlus1::chipTypeVariantValid(chip, 0)) {
    throw UsageError(std::string(Hardware::chipTypeName(chip)) + " has no " +
                     std::string(Select::kTable.name) + " and " +
                     std::string(SelectPlus1::kTable.name) + " registers (they are on " +
                     chipsPhrase(Select::kTable.chips) + ")");
  }
}

QosAppType parseFfcApplication(std::string_view text) {
  const U64 value = parseUnsigned(text, "application", 255);
  // Numbers that parseUnsigned accepts but that reach kFfcApplicationCount are refused here, with
  // a message naming the applications that do have a table.
  if (value >= kFfcApplicationCount) {
    throw UsageError("application " + Quor::echoText(text) +
                     " has no FFC decision table (applications 0, 1 and 2 have one)");
  }
  return static_cast<QosAppType>(value);
}

void checkFfcChip(Hardware::ChipType chip) {
  if (!ffcChipTypeSupported(chip)) {
    throw UsageError(std::string(Hardware::chipTypeName(chip)) +
                     " has no ingress context action memories to take FFC layouts from");
  }
}

}  // namespace Corvane::Cli
