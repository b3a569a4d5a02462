// The text form of `corvane-qos egress-remarking`: the egress remarking program of a chip, as the
// library computes it for a host: for every valid key of the initial network-QoS
// selection the selection of the forwarding layer and of the forward-plus-one layer, their 2-bit
// codes and their bit offsets; then the finished EtppAInitialNwkQosSelect and
// EtppAInitialNwkQosSelectPlus1 images with the address of every instance.

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "Command.h"
#include "ImageRenderer.h"
#include "corvane/checked/Results.h"

namespace Corvane::Cli {
namespace {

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

void renderEgressRemarking(const Checked::ComputationArguments& arguments, std::ostream& os) {
  const Hardware::ChipType chip = arguments.chip();
  const EgressRemarkingProgram program =
      Checked::egressRemarking(chip, arguments.flag("named-fwd-plus1-rewrite"));
  os << "Egress remarking of " << Hardware::chipTypeName(chip) << '\n'
     << "toggle " << kMplsExpNwkQosNormalizationOnIngressToggle << " (" << kQosToggleFile
     << "): " << (program.mplsExpNwkQosNormalizationOnIngress ? "on" : "off") << ", as read\n"
     << "named forward-plus-one rewrite: " << (program.namedFwdPlus1RewriteMode ? "on" : "off")
     << "\n\n"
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
  table.print(os);

  for (const SelectRegisterImage& r : program.registers) {
    os << '\n' << r.name << " (field " << r.field << ")\n";
    printWords(os, r.image.words);
    printImageLine(os, r.image.words);
    os << '\n';
    printInstances(os, r.image);
  }
}

const TextRendererRegistration egressRemarkingTextRegistration("egress-remarking",
                                                               &renderEgressRemarking);

}  // namespace
}  // namespace Corvane::Cli
