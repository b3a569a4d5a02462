// The finished results of the computations as plain Python objects: each is the library's one
// JSON form of the result (Checked::toJson, what `corvane-qos ... --json` prints) read by Python's
// json module, so the dict is the tool's object key for key.

#include "corvane/checked/Results.h"

#include <pybind11/pybind11.h>

#include <optional>
#include <string>
#include <string_view>

#include "Common.h"

namespace Corvane::Python {
namespace {

py::object fromJson(const std::string& text) {
  return py::module_::import("json").attr("loads")(text);
}

py::object egressRemarking(const py::handle& chip, const py::handle& namedFwdPlus1Rewrite) {
  const Hardware::ChipType c = chipArgument(chip);
  return fromJson(Checked::toJson(
      Checked::egressRemarking(c, boolArgument(namedFwdPlus1Rewrite, "named_fwd_plus1_rewrite"))));
}

py::object ffc(const py::handle& chip, const py::handle& application, const py::handle& dei) {
  const Hardware::ChipType c = chipArgument(chip);
  const U64 app = unsignedArgument(application, "application");
  return fromJson(Checked::toJson(Checked::ffc(c, app, boolArgument(dei, "dei"))));
}

py::object propagation(const py::handle& chip, const py::handle& variant) {
  const Hardware::ChipType c = chipArgument(chip);
  return fromJson(Checked::toJson(Checked::propagation(c, unsignedArgument(variant, "variant"))));
}

}  // namespace

void addResults(py::module_& m) {
  m.def("ffc", &ffc, py::arg("chip"), py::arg("app"), py::arg("dei") = false,
        "ffc(chip, app, dei=False)\n--\n\n"
        "The FFC instruction words of QoS application app (0, 1 or 2) on a chip, the object\n"
        "that `corvane-qos ffc --json` prints:\n"
        "  chip, fapType, qosAppType, encodeDeiInFfc, toggle {name, file, state} (as this\n"
        "  process read it), normalizationOn, layoutTable, wordWidth,\n"
        "  shiftBits {fieldOffset, fieldSize, opcode, index},\n"
        "  selectors: per handled packet selector {packetSelectorType, ffc0, ffc1}, each word as\n"
        "        {word (hex text), index, fieldOffset, fieldSize, keyOffset, opcode}.\n"
        "An application without a decision table, or a chip without the ingress context action\n"
        "memories, is a ValueError.");
  m.def("propagation", &propagation, py::arg("chip"), py::arg("variant") = 0,
        "propagation(chip, variant=0)\n--\n\n"
        "The QoS propagation program of a chip in a variant of VttPropagProfileMapping, the\n"
        "object that `corvane-qos propagation --json` prints:\n"
        "  chip, variant, fapType, entryBits (16 on chip set A, 20 on set B),\n"
        "  profiles: per handled profile {profile, hwProfile, strengths {name: value},\n"
        "        packed (hex text), offset},\n"
        "  registers: [{name, field, image (hex word texts, word 0 first),\n"
        "        instances: [{instance, address (hex text), aux, block}]}].\n"
        "A variant the chip lacks is a ValueError.");
  m.def("egress_remarking", &egressRemarking, py::arg("chip"),
        py::arg("named_fwd_plus1_rewrite") = false,
        "egress_remarking(chip, named_fwd_plus1_rewrite=False)\n--\n\n"
        "The egress remarking program of a chip (chip set A), everything a host writes, the\n"
        "object that `corvane-qos egress-remarking --json` prints:\n"
        "  chip, toggle {name, file, state} (the feature toggle as this process read it),\n"
        "  namedFwdPlus1Rewrite,\n"
        "  keys: per valid InitialNwkQosSelectKey {fwdLyrQosVarType, fwdPlus1LyrQosVarType,\n"
        "        ingressNwkQosValid, index, fwd, fwdPlus1}, fwd and fwdPlus1 as\n"
        "        {selection, code, offset},\n"
        "  registers: EtppAInitialNwkQosSelect and EtppAInitialNwkQosSelectPlus1 as\n"
        "        {name, field, image (hex word texts, word 0 first),\n"
        "        instances: [{instance, address (hex text), aux, block}]}.\n"
        "A chip without the select registers is a ValueError.");
}

}  // namespace Corvane::Python
