// corvane-qos chips: the supported chips with their number, name, chip set and FapType.

#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "Command.h"

namespace Corvane::Cli {
namespace {

// CLI11 fills these while parsing, and the callback reads them afterwards; an empty chip means
// every supported chip.
struct ChipsOptions {
  std::optional<Hardware::ChipType> chip;
  bool json = false;
};

void runChips(const ChipsOptions& options) {
  nlohmann::ordered_json chips = nlohmann::ordered_json::array();
  TextTable table({{"NUMBER", TextTable::Align::right},
                   {"NAME", TextTable::Align::left},
                   {"SET", TextTable::Align::left},
                   {"FAPTYPE", TextTable::Align::right}});
  // Rows follow the order of kSupportedChipTypes; when --chip is given, only the matching chip
  // passes.
  for (Hardware::ChipType chip : Hardware::kSupportedChipTypes) {
    if (options.chip && *options.chip != chip) continue;
    // The chip's number is its enum value converted to unsigned.
    const unsigned value = chip;
    const unsigned fapType = Hardware::chipTypeToFapType(chip);
    const std::string name(Hardware::chipTypeName(chip));
    if (options.json) {
      // Because ordered_json keeps insertion order, each object reads value, name, set, fapType.
      chips.push_back({{"value", value},
                       {"name", name},
                       {"set", std::string(Checked::chipSet(chip))},
                       {"fapType", fapType}});
    } else {
      table.addRow({std::to_string(value), name, std::string(Checked::chipSet(chip)),
                    std::to_string(fapType)});
    }
  }
  if (options.json) {
    std::cout << nlohmann::ordered_json{{"chips", chips}}.dump(2) << '\n';
  } else {
    table.print(std::cout);
  }
}

void addChipsCommand(CLI::App& app) {
  // Shared so that the options outlive this function: the --chip binding refers into this object,
  // and the callback's copy of the pointer keeps it alive.
  auto options = std::make_shared<ChipsOptions>();
  CLI::App* sub = app.add_subcommand("chips", "List the supported chips with chip set and FapType");
  addChipOption(*sub, options->chip, "show only this chip");
  addJsonFlag(*sub, options->json);
  sub->callback([options] { runChips(*options); });
}

// Constructed at static initialisation, which adds "chips" to the registry.
const CommandRegistration chipsRegistration("chips", &addChipsCommand);

}  // namespace
}  // namespace Corvane::Cli
