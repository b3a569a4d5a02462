// corvane-qos egress-remarking: the egress remarking program of a chip, as the library computes
// it for a host (EgressRemarkingProgram.h): for every valid key of the initial network-QoS
// selection the selection of the forwarding layer and of the forward-plus-one layer, their 2-bit
// codes and their bit offsets; then the finished EtppAInitialNwkQosSelect and
// EtppAInitialNwkQosSelectPlus1 images with the address of every instance.

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Command.h"
#include "ImageRenderer.h"
#include "corvane/checked/Results.h"
#include "corvane/hardware/CorvaneMetaInfo.h"
#include "corvane/qos/driver/EgressRemarkingProgram.h"
#include "corvane/qos/driver/QosToggles.h"

namespace Corvane::Cli {
namespace {

struct EgressRemarkingOptions {
  std::optional<Hardware::ChipType> chip;
  bool namedFwdPlus1Rewrite = false;
  bool json = false;
};

// A member name without its type's prefix, for the narrow columns of the text form
// (qosVarTypeIpv4Tos -> Ipv4Tos).
template <class E>
std::string shortName(E value, std::string_view prefix) {
  std::string name = stringValue(value);
  if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0) {
    name.erase(0, prefix.size());
  }
  return name;
}

void runEgressRemarking(const EgressRemarkingOptions& options) {
  const Hardware::ChipType chip = *options.chip;
  const EgressRemarkingProgram program =
      Checked::egressRemarking(chip, options.namedFwdPlus1Rewrite);
  if (options.json) {
    std::cout << Checked::toJson(program) << '\n';
    return;
  }

  std::cout << "Egress remarking of " << Hardware::chipTypeName(chip) << '\n'
            << "toggle " << kMplsExpNwkQosNormalizationOnIngressToggle << " (" << kQosToggleFile
            << "): " << (program.mplsExpNwkQosNormalizationOnIngress ? "on" : "off")
            << ", as read\n"
            << "named forward-plus-one rewrite: "
            << (program.namedFwdPlus1RewriteMode ? "on" : "off") << "\n\n"
            << "Initial network-QoS selection per key (member names without their type prefix):\n"
            << "SELECT, CODE and OFFSET place the key in " << program.registers[0].name << ",\n"
            << "SELECT+1, CODE+1 and OFFSET+1 in " << program.registers[1].name << ".\n\n";
  TextTable table({{"INDEX", TextTable::Align::right},
                   {"FWD LAYER", TextTable::Align::left},
                   {"FWD+1 LAYER", TextTable::Align::left},
                   {"INGRESS", TextTable::Align::left},
                   {"SELECT", TextTable::Align::left},
                   {"CODE", TextTable::Align::right},
                   {"OFFSET", TextTable::Align::right},
                   {"SELECT+1", TextTable::Align::left},
                   {"CODE+1", TextTable::Align::right},
                   {"OFFSET+1", TextTable::Align::right}});
  for (const EgressRemarkingKey& row : program.keys) {
    table.addRow({std::to_string(row.index), shortName(row.key.fwdLyrQosVarType(), "qosVarType"),
                  shortName(row.key.fwdPlus1LyrQosVarType(), "qosVarType"),
                  shortName(row.key.ingressNwkQosValid(), "ingressNwkQos"),
                  shortName(row.fwd.selection, "initialNwkQosSelect"), std::to_string(row.fwd.code),
                  std::to_string(row.fwd.offset),
                  shortName(row.fwdPlus1.selection, "initialNwkQosSelect"),
                  std::to_string(row.fwdPlus1.code), std::to_string(row.fwdPlus1.offset)});
  }
  table.print(std::cout);

  for (const SelectRegisterImage& r : program.registers) {
    std::cout << '\n' << r.name << " (field " << r.field << ")\n";
    printWords(std::cout, r.image.words);
    printImageLine(std::cout, r.image.words);
    std::cout << '\n';
    printInstances(std::cout, r.image);
  }
}

void addEgressRemarkingCommand(CLI::App& app) {
  auto options = std::make_shared<EgressRemarkingOptions>();
  CLI::App* sub = app.add_subcommand(
      "egress-remarking",
      "The initial network-QoS selection of every key and the finished selection registers");
  addChipOption(*sub, options->chip, "the chip (chip set A)")->required();
  sub->add_flag("--named-fwd-plus1-rewrite", options->namedFwdPlus1Rewrite,
                "select for the forward-plus-one layer in named rewrite mode");
  addJsonFlag(*sub, options->json);
  sub->callback([options] { runEgressRemarking(*options); });
}

const CommandRegistration registration("egress-remarking", &addEgressRemarkingCommand);

}  // namespace
}  // namespace Corvane::Cli
