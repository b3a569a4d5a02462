// The finished results of the computations as plain Python objects (dicts, lists, ints, strs),
// each from the library's one function for it, shaped like the tool's JSON for the same chip.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <string>

#include "Common.h"
#include "TableLookup.h"
#include "corvane/hardware/EntryImage.h"
#include "corvane/hardware/TableCatalogue.h"
#include "corvane/qos/driver/EgressRemarkingProgram.h"

namespace Corvane::Python {
namespace {

py::list instancesOf(const Hardware::EntryImage& image) {
  py::list list;
  for (const Hardware::InstanceAddress& i : image.instances) {
    py::dict item;
    item["instance"] = i.instance;
    item["address"] = i.address;
    item["aux"] = i.aux;
    item["block"] = i.block;
    list.append(item);
  }
  return list;
}

py::dict placement(const InitialNwkQosSelectPlacement& p) {
  py::dict d;
  d["selection"] = stringValue(p.selection);
  d["code"] = p.code;
  d["offset"] = p.offset;
  return d;
}

py::dict egressRemarking(const py::handle& chipArg, bool namedFwdPlus1Rewrite) {
  const Hardware::ChipType chip = chipArgument(chipArg);
  // The program builds both select registers, which only some chips carry.
  const Hardware::TableEntry* select = Hardware::findTable("EtppAInitialNwkQosSelect");
  const Hardware::TableEntry* selectPlus1 = Hardware::findTable("EtppAInitialNwkQosSelectPlus1");
  if (select == nullptr || selectPlus1 == nullptr) {
    throw std::logic_error("the catalogue lacks the initial network-QoS select registers");
  }
  if ((select->variants(chip) & 1u) == 0 || (selectPlus1->variants(chip) & 1u) == 0) {
    throw BadInput(std::string(Hardware::chipTypeName(chip)) + " has no " +
                   std::string(select->name()) + " and " + std::string(selectPlus1->name()) +
                   " registers (they are on " + Cli::chipsPhrase(select->chips()) + ")");
  }
  const EgressRemarkingProgram program = egressRemarkingProgram(chip, namedFwdPlus1Rewrite);
  py::list keys;
  for (const EgressRemarkingKey& row : program.keys) {
    py::dict k;
    k["fwdLyrQosVarType"] = stringValue(row.key.fwdLyrQosVarType());
    k["fwdPlus1LyrQosVarType"] = stringValue(row.key.fwdPlus1LyrQosVarType());
    k["ingressNwkQosValid"] = stringValue(row.key.ingressNwkQosValid());
    k["index"] = row.index;
    k["fwd"] = placement(row.fwd);
    k["fwdPlus1"] = placement(row.fwdPlus1);
    keys.append(k);
  }
  py::list registers;
  for (const SelectRegisterImage& r : program.registers) {
    py::dict d;
    d["name"] = std::string(r.name);
    d["field"] = std::string(r.field);
    d["words"] = r.image.words;
    d["instances"] = instancesOf(r.image);
    registers.append(d);
  }
  py::dict toggle;
  toggle["name"] = "MplsExpNwkQosNormalizationOnIngress";
  toggle["file"] = "Qos.json";
  toggle["state"] = program.mplsExpNwkQosNormalizationOnIngress;
  py::dict out;
  out["chip"] = std::string(Hardware::chipTypeName(chip));
  out["toggle"] = toggle;
  out["namedFwdPlus1Rewrite"] = program.namedFwdPlus1RewriteMode;
  out["keys"] = keys;
  out["registers"] = registers;
  return out;
}

}  // namespace

void addResults(py::module_& m) {
  m.def("egress_remarking", &egressRemarking, py::arg("chip"),
        py::arg("named_fwd_plus1_rewrite") = false,
        "egress_remarking(chip, named_fwd_plus1_rewrite=False) -> dict\n\n"
        "The egress remarking program of a chip (chip set A), everything a host writes:\n"
        "  chip, toggle {name, file, state} (the feature toggle as this process read it),\n"
        "  namedFwdPlus1Rewrite,\n"
        "  keys: per valid InitialNwkQosSelectKey {fwdLyrQosVarType, fwdPlus1LyrQosVarType,\n"
        "        ingressNwkQosValid, index, fwd, fwdPlus1}, fwd and fwdPlus1 as\n"
        "        {selection, code, offset},\n"
        "  registers: EtppAInitialNwkQosSelect and EtppAInitialNwkQosSelectPlus1 as\n"
        "        {name, field, words, instances: [{instance, address, aux, block}]}.\n"
        "A chip without the select registers is a ValueError.");
}

}  // namespace Corvane::Python
