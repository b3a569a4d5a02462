// corvane-qos ffc: the FFC instruction words of one QoS application on a chip, as the library
// gives them to a host: every packet selector the application handles with its ffc0 and ffc1
// words and their sub-fields, the shift counts the words were packed with, and the MPLS
// normalisation toggle as this process read it.

#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "Command.h"
#include "TableLookup.h"
#include "corvane/platform/EchoText.h"
#include "corvane/qos/driver/FfcInstructionWords.h"

namespace Corvane::Cli {
namespace {

// The chip is optional only until the parser enforces --chip as required, so runFfc can
// dereference it directly.
struct FfcOptions {
  std::optional<Hardware::ChipType> chip;
  std::string application;
  bool dei = false;
  bool json = false;
};

// Name and file of the MPLS normalisation toggle, printed beside its state. The state itself comes
// from the library's words, not from this file.
constexpr std::string_view kToggle = "MplsExpNwkQosNormalizationOnIngress";
constexpr std::string_view kToggleFile = "Qos.json";

QosAppType parseApplication(const std::string& text) {
  // parseUnsigned stops values above 255, and the check below then passes only values under
  // kFfcApplicationCount. For example, "3" parses and is then refused, while "300" is refused by
  // parseUnsigned.
  const U64 value = parseUnsigned(text, "application", 255);
  if (value >= kFfcApplicationCount) {
    // The text is echoed back through echoText rather than raw, so odd bytes in the argument do
    // not reach the terminal as typed.
    throw UsageError("application " + Quor::echoText(text) +
                     " has no FFC decision table (applications 0, 1 and 2 have one)");
  }
  return static_cast<QosAppType>(value);
}

// One slot word as hex text, with each decoded sub-field beside it.
nlohmann::ordered_json slotJson(const FfcSlotWord& w) {
  return {{"word", wordHex(w.word)},
          {"index", w.subFields.index},
          {"fieldOffset", w.subFields.fieldOffset},
          {"fieldSize", w.subFields.fieldSize},
          {"keyOffset", w.subFields.keyOffset},
          {"opcode", w.subFields.opcode}};
}

void runFfc(const FfcOptions& options) {
  const Hardware::ChipType chip = *options.chip;
  // The application is parsed before the chip is checked, so a bad --app is reported even on a
  // chip without FFC layouts.
  const QosAppType application = parseApplication(options.application);
  if (!ffcChipTypeSupported(chip)) {
    throw UsageError(std::string(Hardware::chipTypeName(chip)) +
                     " has no ingress context action memories to take FFC layouts from");
  }
  const FfcInstructionWords words = ffcInstructionWords(chip, application, options.dei);
  const FfcInstructions& f = words.instructions;

  if (options.json) {
    nlohmann::ordered_json selectors = nlohmann::ordered_json::array();
    for (const FfcSelectorWords& s : words.selectors) {
      // The packet selector type is cast to unsigned so that it is written as a plain number.
      selectors.push_back({{"packetSelectorType", static_cast<unsigned>(s.packetSelectorType)},
                           {"ffc0", slotJson(s.ffc0)},
                           {"ffc1", slotJson(s.ffc1)}});
    }
    // ordered_json keeps keys in insertion order, so the JSON lists them in the order given here.
    const nlohmann::ordered_json out = {{"chip", Hardware::chipTypeName(chip)},
                                        {"fapType", words.fapType},
                                        {"qosAppType", static_cast<unsigned>(application)},
                                        {"encodeDeiInFfc", words.encodeDeiInFfc},
                                        {"toggle",
                                         {{"name", kToggle},
                                          {"file", kToggleFile},
                                          {"state", words.mplsExpNwkQosNormalizationOnIngress}}},
                                        {"normalizationOn", words.normalizationOn},
                                        {"layoutTable", words.layoutTable},
                                        {"wordWidth", words.wordWidth},
                                        {"shiftBits",
                                         {{"fieldOffset", f.fieldOffsetShiftBits().value()},
                                          {"fieldSize", f.fieldSizeShiftBits().value()},
                                          {"opcode", f.opcodeShiftBits().value()},
                                          {"index", f.indexShiftBits().value()}}},
                                        {"selectors", selectors}};
    std::cout << out.dump(2) << '\n';
    return;
  }

  // The FapType note is added only when fapType is not 3, where the toggle has no effect on
  // normalisation.
  std::cout << "FFC instructions of QoS application " << static_cast<unsigned>(application)
            << " on " << Hardware::chipTypeName(chip) << " (FapType "
            << static_cast<unsigned>(words.fapType) << "), DEI "
            << (words.encodeDeiInFfc ? "encoded" : "not encoded") << '\n'
            << "toggle " << kToggle << " (" << kToggleFile
            << "): " << (words.mplsExpNwkQosNormalizationOnIngress ? "on" : "off")
            << ", as read; normalization " << (words.normalizationOn ? "on" : "off")
            << (words.fapType == 3 ? "" : " (the toggle applies to FapType 3 only)") << '\n'
            << "layout: " << words.layoutTable << ", " << words.wordWidth << "-bit words\n"
            << "shift bits: fieldOffset " << unsigned{f.fieldOffsetShiftBits().value()}
            << ", fieldSize " << unsigned{f.fieldSizeShiftBits().value()} << ", opcode "
            << unsigned{f.opcodeShiftBits().value()} << ", index "
            << unsigned{f.indexShiftBits().value()} << "\n\n";
  // Each selector gets two rows, ffc0 then ffc1, and both repeat the selector number so that every
  // row reads on its own.
  TextTable table({{"SELECTOR", TextTable::Align::right},
                   {"SLOT", TextTable::Align::left},
                   {"WORD", TextTable::Align::left},
                   {"INDEX", TextTable::Align::right},
                   {"FIELD OFFSET", TextTable::Align::right},
                   {"FIELD SIZE", TextTable::Align::right},
                   {"KEY OFFSET", TextTable::Align::right},
                   {"OPCODE", TextTable::Align::right}});
  for (const FfcSelectorWords& s : words.selectors) {
    // Pointers to the two slot words let one loop body fill both rows.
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
  // Being required, --chip is always set by the time the callback runs.
  addChipOption(*sub, options->chip, "the chip")->required();
  sub->add_option("--app", options->application, "the QoS application: 0, 1 or 2")
      ->type_name("N")
      ->required();
  // Passed to ffcInstructionWords, which decides per selector whether the DEI bit can be fetched.
  sub->add_flag("--dei", options->dei, "fetch the DEI bit with the field where a selector can");
  addJsonFlag(*sub, options->json);
  sub->callback([options] { runFfc(*options); });
}

const CommandRegistration registration("ffc", &addFfcCommand);

}  // namespace
}  // namespace Corvane::Cli
