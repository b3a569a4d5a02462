// The text form of `corvane-qos propagation`: the propagation profile program of a chip and
// register variant, as the library computes it for a host: every handled profile with its
// propagation and compare strengths, its entry number in the register and its packed entry; then
// the finished VttPropagProfileMapping image with the address of every instance.

#include <array>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "Command.h"
#include "ImageRenderer.h"
#include "corvane/checked/Results.h"

namespace Corvane::Cli {
namespace {

// The column headings of the strengths, in the library's order (Checked::kPropagationStrengths).
constexpr std::array<std::string_view, std::tuple_size_v<decltype(Checked::kPropagationStrengths)>>
    kStrengthHeadings = {"PHB P", "PHB C", "DP P",  "DP C",  "RM P",
                         "RM C",  "ECN P", "ECN C", "TTL P", "TTL C"};

void renderPropagation(const Checked::ComputationArguments& arguments, std::ostream& os) {
  const Hardware::ChipType chip = arguments.chip();
  const PropagationProgram program = Checked::propagation(chip, arguments.number("variant"));
  const unsigned fapType = Hardware::chipTypeToFapType(chip);
  os << "Propagation profiles of " << Hardware::chipTypeName(chip) << " (FapType " << fapType
     << "), " << program.reg.name << " variant " << unsigned{program.variant} << '\n'
     << "Strengths per profile (P propagation, C compare); the packed entry of "
     << unsigned{program.entryBits} << " bits lies in entry HW\n"
     << "of the " << program.reg.field << " field, at BITS.\n";
  if (fapType == 3) {
    os << "The DP strengths have no place in the 16-bit entries of FapType 3 chips.\n";
  }
  os << '\n';
  std::vector<TextTable::Column> columns = {{"PROFILE", TextTable::Align::right},
                                            {"HW", TextTable::Align::right}};
  for (std::string_view heading : kStrengthHeadings) {
    columns.push_back({std::string(heading), TextTable::Align::right});
  }
  columns.push_back({"ENTRY", TextTable::Align::left});
  columns.push_back({"BITS", TextTable::Align::left});
  TextTable table(std::move(columns));
  for (const PropagationProfileEntry& p : program.profiles) {
    std::vector<std::string> cells = {
        std::to_string(unsigned{p.strengths.qosPropagationProfile().qppId()}),
        std::to_string(p.hwProfile)};
    for (const Checked::PropagationStrength& s : Checked::kPropagationStrengths) {
      cells.push_back(std::to_string((p.strengths.*s.get)()));
    }
    cells.push_back(Checked::packedHex(p.packed, program.entryBits));
    cells.push_back(std::to_string(p.offset + program.entryBits - 1) + ".." +
                    std::to_string(p.offset));
    table.addRow(std::move(cells));
  }
  table.print(os);

  os << '\n' << program.reg.name << " (field " << program.reg.field << ")\n";
  printWords(os, program.reg.image.words);
  printImageLine(os, program.reg.image.words);
  os << '\n';
  printInstances(os, program.reg.image);
}

const TextRendererRegistration propagationTextRegistration("propagation", &renderPropagation);

}  // namespace
}  // namespace Corvane::Cli
