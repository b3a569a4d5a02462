// corvane-qos ffc: the FFC instruction words of one QoS application on a chip, as the library
// gives them to a host: every packet selector the application handles with its ffc0 and ffc1
// words and their sub-fields, the shift counts the words were packed with, and the MPLS
// normalisation toggle as this process read it.

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Command.h"
#include "corvane/checked/Results.h"
#include "corvane/qos/driver/FfcInstructionWords.h"
#include "corvane/qos/driver/QosToggles.h"

namespace Corvane::Cli {
namespace {

struct FfcOptions {
  std::optional<Hardware::ChipType> chip;
  std::string application;
  bool dei = false;
  bool json = false;
};

void runFfc(const FfcOptions& options) {
  const Hardware::ChipType chip = *options.chip;
  const FfcInstructionWords words = Checked::ffc(
      chip, Checked::parseUnsigned(options.application, "application", 255), options.dei);
  const FfcInstructions& f = words.instructions;
  const QosAppType application = f.qosAppType();
  if (options.json) {
    std::cout << Checked::toJson(words) << '\n';
    return;
  }

  std::cout << "FFC instructions of QoS application " << static_cast<unsigned>(application)
            << " on " << Hardware::chipTypeName(chip) << " (FapType "
            << static_cast<unsigned>(words.fapType) << "), DEI "
            << (words.encodeDeiInFfc ? "encoded" : "not encoded") << '\n'
            << "toggle " << kMplsExpNwkQosNormalizationOnIngressToggle << " (" << kQosToggleFile
            << "): " << (words.mplsExpNwkQosNormalizationOnIngress ? "on" : "off")
            << ", as read; normalization " << (words.normalizationOn ? "on" : "off")
            << (words.fapType == 3 ? "" : " (the toggle applies to FapType 3 only)") << '\n'
            << "layout: " << words.layoutTable << ", " << words.wordWidth << "-bit words\n"
            << "shift bits: fieldOffset " << unsigned{f.fieldOffsetShiftBits().value()}
            << ", fieldSize " << unsigned{f.fieldSizeShiftBits().value()} << ", opcode "
            << unsigned{f.opcodeShiftBits().value()} << ", index "
            << unsigned{f.indexShiftBits().value()} << "\n\n";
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
  table.print(std::cout);
}

void addFfcCommand(CLI::App& app) {
  auto options = std::make_shared<FfcOptions>();
  CLI::App* sub = app.add_subcommand(
      "ffc",
      "The FFC instruction words of a QoS application: every handled packet selector's "
      "ffc0 and ffc1 words with their sub-fields, and the shift counts");
  addChipOption(*sub, options->chip, "the chip")->required();
  sub->add_option("--app", options->application, "the QoS application: 0, 1 or 2")
      ->type_name("N")
      ->required();
  sub->add_flag("--dei", options->dei, "fetch the DEI bit with the field where a selector can");
  addJsonFlag(*sub, options->json);
  sub->callback([options] { runFfc(*options); });
}

const CommandRegistration registration("ffc", &addFfcCommand);

}  // namespace
}  // namespace Corvane::Cli
