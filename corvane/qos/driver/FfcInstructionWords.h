#pragma once

// The FFC instruction words of one QoS application on one chip revision, all at once: what a host
// stores with ffcInstruction0Is/ffcInstruction1Is into the ingress context action memories, for
// every packet selector the application handles.
//
//   const FfcInstructionWords words = ffcInstructionWords(Hardware::BCM88690_B0,
//                                                         static_cast<QosAppType>(1), false);
//   for (const FfcSelectorWords& s : words.selectors) {
//     mem.ffcInstruction0Is(s.ffc0.word);
//     mem.ffcInstruction1Is(s.ffc1.word);
//     ...
//   }
//
// The words come from FfcInstructions::ffcInstruction; each is decoded again through the layout of
// the memory whose positions gave the shift counts, so the sub-fields shown are the ones the chip
// will see.

#include <span>
#include <string_view>
#include <vector>

#include "corvane/platform/ChipType.h"
#include "corvane/platform/Export.h"
#include "corvane/platform/Types.h"
#include "corvane/qos/types/QosBasicTypes.h"
#include "corvane/reflection/HostTypes.h"

namespace Corvane {

// The sub-fields of an instruction word, read back from the word.
struct FfcSubFields {
  U8 index = 0;
  U16 fieldOffset = 0;
  U8 fieldSize = 0;
  U8 keyOffset = 0;
  U8 opcode = 0;

  friend bool operator==(const FfcSubFields&, const FfcSubFields&) = default;
};

// One instruction slot's word.
struct FfcSlotWord {
  FfcInstructions::Type slot = FfcInstructions::ffc0;
  U32 word = 0;
  FfcSubFields subFields;

  friend bool operator==(const FfcSlotWord&, const FfcSlotWord&) = default;
};

// A packet selector's two words.
struct FfcSelectorWords {
  PacketSelectorTypes packetSelectorType{};
  FfcSlotWord ffc0;
  FfcSlotWord ffc1;

  friend bool operator==(const FfcSelectorWords&, const FfcSelectorWords&) = default;
};

struct FfcInstructionWords {
  // The application, the revision and the four shift counts the words were packed with.
  FfcInstructions instructions;
  bool encodeDeiInFfc = false;
  Hardware::Sand::FapType fapType = 0;
  // "MplsExpNwkQosNormalizationOnIngress" as this process read it, and whether it applies: the
  // words follow it on FapType 3 only, every other family always normalises.
  bool mplsExpNwkQosNormalizationOnIngress = true;
  bool normalizationOn = true;
  // The memory whose layout gave the shift counts and decodes the words (IppbPhbEcnContextActionMem
  // for application 2, IppbPhbTcDpContextActionMem otherwise), and the bits of an instruction word
  // there: the sub-fields tile them.
  std::string_view layoutTable;
  U16 wordWidth = 0;
  // Every handled selector, in ascending order.
  std::vector<FfcSelectorWords> selectors;

  friend bool operator==(const FfcInstructionWords&, const FfcInstructionWords&) = default;
};

// The applications that have a decision table: 0, 1 and 2.
inline constexpr unsigned kFfcApplicationCount = 3;

// The packet selectors an application handles, in ascending order; empty for an application
// without a table.
CORVANE_API std::span<const PacketSelectorTypes> ffcHandledSelectors(QosAppType qosAppType);

// Whether the context action memories whose layouts FfcInstructions reads know the chip type. A
// caller asks this before building FfcInstructions or the words for a chip type from outside.
CORVANE_API bool ffcChipTypeSupported(Hardware::ChipType chipType);

// Every handled selector's words for the revision and application. Preconditions (fatal
// assertions otherwise): the application is 0, 1 or 2 ("Unhandled qosAppType "), and the chip
// type is one the memories know.
CORVANE_API FfcInstructionWords ffcInstructionWords(const Hardware::Sand::FapRevision& fapRevision,
                                                    QosAppType qosAppType, bool encodeDeiInFfc);

}  // namespace Corvane
