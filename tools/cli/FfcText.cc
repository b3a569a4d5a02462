// The text form of `corvane-qos ffc`: the FFC instruction words of one QoS application on a chip,
// as the library gives them to a host: every packet selector the application handles with its ffc0
// and ffc1 words and their sub-fields, the shift counts the words were packed with, and the MPLS
// normalisation toggle as this process read it.

#include <ostream>
#include <string>
#include <string_view>

#include "Command.h"
#include "corvane/checked/Results.h"

namespace Corvane::Cli {
namespace {

void renderFfc(const Checked::ComputationArguments& arguments, std::ostream& os) {
  const Hardware::ChipType chip = arguments.chip();
  const FfcInstructionWords words =
      Checked::ffc(chip, arguments.number("app"), arguments.flag("dei"));
  const FfcInstructions& f = words.instructions;
  const QosAppType application = f.qosAppType();
  os << "FFC instructions of QoS application " << static_cast<unsigned>(application) << " on "
     << Hardware::chipTypeName(chip) << " (FapType " << static_cast<unsigned>(words.fapType)
     << "), DEI " << (words.encodeDeiInFfc ? "encoded" : "not encoded") << '\n'
     << "toggle " << kMplsExpNwkQosNormalizationOnIngressToggle << " (" << kQosToggleFile
     << "): " << (words.mplsExpNwkQosNormalizationOnIngress ? "on" : "off")
     << ", as read; normalization " << (words.normalizationOn ? "on" : "off")
     << (words.fapType == 3 ? "" : " (the toggle applies to FapType 3 only)") << '\n'
     << "layout: " << words.layoutTable << ", " << words.wordWidth << "-bit words\n"
     << "shift bits: fieldOffset " << unsigned{f.fieldOffsetShiftBits().value()} << ", fieldSize "
     << unsigned{f.fieldSizeShiftBits().value()} << ", opcode "
     << unsigned{f.opcodeShiftBits().value()} << ", index " << unsigned{f.indexShiftBits().value()}
     << "\n\n";
  TextTable table({{"SELECTOR", TextTable::Align::right},
                   {"SLOT", TextTable::Align::left},
                   {"WORD", TextTable::Align::left},
                   {"INDEX", TextTable::Align::right},
                   {"FIELD OFFSET", TextTable::Align::right},
                   {"FIELD SIZE", TextTable::Align::right},
                   {"KEY OFFSET", TextTable::Align::right},
                   {"OPCODE", TextTable::Align::right}});
  for (const FfcSelectorWords& s : words.selectors) {
    for (const FfcSlotWord* w : {&s.ffc0, &s.ffc1}) {
      table.addRow({std::to_string(static_cast<unsigned>(s.packetSelectorType)),
                    stringValue(w->slot), wordHex(w->word), std::to_string(w->subFields.index),
                    std::to_string(w->subFields.fieldOffset),
                    std::to_string(w->subFields.fieldSize), std::to_string(w->subFields.keyOffset),
                    std::to_string(w->subFields.opcode)});
    }
  }
  table.print(os);
}

const TextRendererRegistration ffcTextRegistration("ffc", &renderFfc);

}  // namespace
}  // namespace Corvane::Cli
