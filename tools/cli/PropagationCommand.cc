// corvane-qos propagation: the propagation profile program of a chip and register variant, as the
// library computes it for a host (PropagationProgram.h): every handled profile with its
// propagation and compare strengths, its entry number in the register and its packed entry; then
// the finished VttPropagProfileMapping image with the address of every instance.

#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "Command.h"
#include "ImageRenderer.h"
#include "TableLookup.h"
#include "corvane/hardware/CorvaneMetaInfo.h"
#include "corvane/qos/driver/PropagationProgram.h"

namespace Corvane::Cli {
namespace {

// The chip is required by the parser. The variant stays text, and openTable checks it against the
// register.
struct PropagationOptions {
  std::optional<Hardware::ChipType> chip;
  std::optional<std::string> variant;
  bool json = false;
};

// A strength by its member name, for the JSON form and the columns of the text form.
struct StrengthColumn {
  const char* name;
  const char* heading;
  // A pointer to a const member function returning U8, called as (entry.*get)() so that one loop
  // serves all ten strengths.
  U8 (QosPropagProfileMapEntry::*get)() const;
};
// Five qualities, each with a propagation and a compare strength. This order is the order of the
// JSON keys and of the text columns.
const StrengthColumn kStrengths[] = {
    {"phbPropagationStrength", "PHB P", &QosPropagProfileMapEntry::phbPropagationStrength},
    {"phbCompareStrength", "PHB C", &QosPropagProfileMapEntry::phbCompareStrength},
    {"dpPropagationStrength", "DP P", &QosPropagProfileMapEntry::dpPropagationStrength},
    {"dpCompareStrength", "DP C", &QosPropagProfileMapEntry::dpCompareStrength},
    {"rmPropagationStrength", "RM P", &QosPropagProfileMapEntry::rmPropagationStrength},
    {"rmCompareStrength", "RM C", &QosPropagProfileMapEntry::rmCompareStrength},
    {"ecnPropagationStrength", "ECN P", &QosPropagProfileMapEntry::ecnPropagationStrength},
    {"ecnCompareStrength", "ECN C", &QosPropagProfileMapEntry::ecnCompareStrength},
    {"ttlPropagationStrength", "TTL P", &QosPropagProfileMapEntry::ttlPropagationStrength},
    {"ttlCompareStrength", "TTL C", &QosPropagProfileMapEntry::ttlCompareStrength},
};

// A packed entry with as many hex digits as the entry has nibbles: "0x0055", "0x00555".
std::string entryHex(U32 value, unsigned bits) {
  // hex() output without its "0x", padded on the left to one digit per nibble. For example, value
  // 0x55 with 16 bits needs (16+3)/4 = 4 digits, giving "0x0055"; a longer result is left as it
  // is.
  std::string digits = hex(value).substr(2);
  const std::size_t width = (bits + 3) / 4;
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return "0x" + digits;
}

void runPropagation(const PropagationOptions& options) {
  const Hardware::ChipType chip = *options.chip;
  using Register = Hardware::VttPropagProfileMapping;
  // The register's own lookups check the chip and the variant before anything is computed.
  const TableOnChip reg = openTable(Register::kTable.name, chip, options.variant);

  // The variant resolved by openTable is used here, not the raw option text, so both agree on
  // which layout is meant.
  const PropagationProgram program = propagationProgram(chip, reg.variant);
  // FapType 3 changes the text output below, which warns that the DP strengths do not fit its
  // 16-bit entries.
  const unsigned fapType = Hardware::chipTypeToFapType(chip);

  if (options.json) {
    nlohmann::ordered_json profiles = nlohmann::ordered_json::array();
    for (const PropagationProfileEntry& p : program.profiles) {
      nlohmann::ordered_json strengths = nlohmann::ordered_json::object();
      for (const StrengthColumn& s : kStrengths) strengths[s.name] = (p.strengths.*s.get)();
      // The profile is the id of the entry's own propagation profile; hwProfile is its entry
      // number in the register.
      profiles.push_back({{"profile", unsigned{p.strengths.qosPropagationProfile().qppId()}},
                          {"hwProfile", p.hwProfile},
                          {"strengths", strengths},
                          {"packed", entryHex(p.packed, program.entryBits)},
                          {"offset", p.offset}});
    }
    nlohmann::ordered_json out = {
        {"chip", Hardware::chipTypeName(chip)},
        {"variant", program.variant},
        {"fapType", fapType},
        {"entryBits", program.entryBits},
        {"profiles", profiles},
        {"registers",
         nlohmann::ordered_json::array({{{"name", program.reg.name},
                                         {"field", program.reg.field},
                                         {"image", wordsJson(program.reg.image.words)},
                                         {"instances", instancesJson(program.reg.image, {})}}})}};
    std::cout << out.dump(2) << '\n';
    return;
  }

  std::cout << "Propagation profiles of " << Hardware::chipTypeName(chip) << " (FapType " << fapType
            << "), " << program.reg.name << " variant " << unsigned{program.variant} << '\n'
            << "Strengths per profile (P propagation, C compare); the packed entry of "
            << unsigned{program.entryBits} << " bits lies in entry HW\n"
            << "of the " << program.reg.field << " field, at BITS.\n";
  // On these chips the DP columns still show the computed strengths even though the packed entry
  // has no room for them.
  if (fapType == 3) {
    std::cout << "The DP strengths have no place in the 16-bit entries of FapType 3 chips.\n";
  }
  std::cout << '\n';
  // The columns are PROFILE, HW, one column per kStrengths row, then the packed entry and its bit
  // range.
  std::vector<TextTable::Column> columns = {{"PROFILE", TextTable::Align::right},
                                            {"HW", TextTable::Align::right}};
  for (const StrengthColumn& s : kStrengths)
    columns.push_back({s.heading, TextTable::Align::right});
  columns.push_back({"ENTRY", TextTable::Align::left});
  columns.push_back({"BITS", TextTable::Align::left});
  TextTable table(std::move(columns));
  for (const PropagationProfileEntry& p : program.profiles) {
    std::vector<std::string> cells = {
        std::to_string(unsigned{p.strengths.qosPropagationProfile().qppId()}),
        std::to_string(p.hwProfile)};
    for (const StrengthColumn& s : kStrengths) {
      cells.push_back(std::to_string((p.strengths.*s.get)()));
    }
    cells.push_back(entryHex(p.packed, program.entryBits));
    // The entry's bits run from its offset up to offset + entryBits - 1. For example, offset 16
    // with 16-bit entries prints "31..16".
    cells.push_back(std::to_string(p.offset + program.entryBits - 1) + ".." +
                    std::to_string(p.offset));
    table.addRow(std::move(cells));
  }
  table.print(std::cout);

  std::cout << '\n' << program.reg.name << " (field " << program.reg.field << ")\n";
  printWords(std::cout, program.reg.image.words);
  printImageLine(std::cout, program.reg.image.words);
  std::cout << '\n';
  printInstances(std::cout, program.reg.image, program.reg.image.instances, {});
}

void addPropagationCommand(CLI::App& app) {
  auto options = std::make_shared<PropagationOptions>();
  CLI::App* sub = app.add_subcommand(
      "propagation",
      "The propagation profiles' strengths and packed entries and the finished profile register");
  addChipOption(*sub, options->chip, "the chip")->required();
  // The variant is left optional here; openTable resolves a missing one to the register's default.
  sub->add_option("--variant", options->variant, "register variant, 0 or 1 (default 0)")
      ->type_name("N");
  addJsonFlag(*sub, options->json);
  sub->callback([options] { runPropagation(*options); });
}

const CommandRegistration registration("propagation", &addPropagationCommand);

}  // namespace
}  // namespace Corvane::Cli
