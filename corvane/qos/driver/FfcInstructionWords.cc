/*
 * Builds the FFC instruction words for one application and chip revision, for every selector that
 * application handles, and records the inputs they depend on. ffcInstructionWords checks the
 * application and stores the FfcInstructions object and flags. It then chooses the ECN memory
 * layout for the ECN application and the TC/DP layout for the others. fillSelectors asks
 * FfcInstructions for both slot words of each selector, and decode splits each word back into
 * sub-fields through that same layout.
 */
#include "corvane/qos/driver/FfcInstructionWords.h"

#include <string_view>

#include "corvane/hardware/tables/IppbPhbEcnContextActionMem.h"
#include "corvane/hardware/tables/IppbPhbTcDpContextActionMem.h"
#include "corvane/platform/Assert.h"
#include "corvane/qos/driver/QosToggles.h"
#include "corvane/qos/driver/internal/FfcShiftCounts.h"

namespace Corvane {

namespace {

constexpr std::string_view kSignature =
    "Corvane::FfcInstructionWords Corvane::ffcInstructionWords(const "
    "Hardware::Sand::FapRevision&, QosAppType, bool)";

// A sub-field of the word, at the position and with the width the memory's layout gives it.
U32 subField(U32 word, U16 offset, U16 width) {
  // The width >= 32 branch avoids shifting a 32-bit 1 by 32, which is undefined; with offset 5 and
  // width 11, bits 5 through 15 come back.
  return width >= 32 ? word >> offset : (word >> offset) & ((U32{1} << width) - 1);
}

// Reads the word back through the layout of the memory the shift counts came from.
template <class Mem>
FfcSubFields decode(const Mem& mem, U32 word) {
  FfcSubFields fields;
  fields.keyOffset = static_cast<U8>(subField(word, mem.keyOffsetOffset(), mem.keyOffsetLen()));
  fields.fieldSize = static_cast<U8>(subField(word, mem.fieldSizeOffset(), mem.fieldSizeLen()));
  fields.fieldOffset =
      static_cast<U16>(subField(word, mem.fieldOffsetOffset(), mem.fieldOffsetLen()));
  fields.index = static_cast<U8>(subField(word, mem.indexOffset(), mem.indexLen()));
  fields.opcode = static_cast<U8>(subField(word, mem.opcodeOffset(), mem.opcodeLen()));
  return fields;
}

template <class Mem>
void fillSelectors(FfcInstructionWords& words, const Mem& mem) {
  words.layoutTable = Mem::kTable.name;
  words.wordWidth = mem.ffcInstruction0Len();
  const FfcInstructions& instructions = words.instructions;
  const auto slotWord = [&](PacketSelectorTypes selector, FfcInstructions::Type slot) {
    const U32 word = instructions.ffcInstruction(selector, slot, words.encodeDeiInFfc);
    return FfcSlotWord{slot, word, decode(mem, word)};
  };
  // The selectors come in ascending order, so words.selectors keeps that order.
  for (const PacketSelectorTypes selector : ffcHandledSelectors(instructions.qosAppType())) {
    words.selectors.push_back({selector, slotWord(selector, FfcInstructions::ffc0),
                               slotWord(selector, FfcInstructions::ffc1)});
  }
}

}  // namespace

FfcInstructionWords ffcInstructionWords(const Hardware::Sand::FapRevision& fapRevision,
                                        QosAppType qosAppType, bool encodeDeiInFfc) {
  // This is checked before FfcInstructions is built, so an application without a table stops here
  // rather than at its first word.
  if (static_cast<unsigned>(qosAppType) >= kFfcApplicationCount) [[unlikely]] {
    (Quor::SassertHelper("0") << "Unhandled qosAppType " << unsigned{qosAppType})
        .fail(detail::kFfcSource, __LINE__, kSignature);
  }
  FfcInstructionWords words;
  words.instructions = FfcInstructions(qosAppType, fapRevision);
  words.encodeDeiInFfc = encodeDeiInFfc;
  const Hardware::ChipType chipType = fapRevision.chipType();
  words.fapType = Hardware::chipTypeToFapType(chipType);
  words.mplsExpNwkQosNormalizationOnIngress = toggleMplsExpNwkQosNormalizationOnIngressEnabled();
  // This is the same rule ffcInstruction applies: only FapType 3 follows the toggle, and every
  // other family counts as normalising.
  words.normalizationOn = words.fapType != 3 || words.mplsExpNwkQosNormalizationOnIngress;
  if (qosAppType == detail::kFfcEcnApplication) {
    // The memory is built with no buffer; only its offset, length and table-name members are read
    // here.
    fillSelectors(words, Hardware::IppbPhbEcnContextActionMem(chipType, nullptr, 0, false, 0));
  } else {
    fillSelectors(words, Hardware::IppbPhbTcDpContextActionMem(chipType, nullptr, 0, false, 0));
  }
  return words;
}

}  // namespace Corvane
