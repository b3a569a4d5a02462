// The finished results of the computations as plain Python objects: each is the library's one
// JSON form of the result (Checked::toJson, what `corvane-qos ... --json` prints) read by Python's
// json module, so the dict is the tool's object key for key.

#include "corvane/checked/Results.h"

#include <pybind11/pybind11.h>

#include <optional>
#include <string>
#include <string_view>

#include "Common.h"
#include "corvane/checked/Diff.h"
#include "corvane/checked/Whereis.h"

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

std::optional<U32> optionalU32(const py::handle& number, std::string_view what) {
  if (number.is_none()) return std::nullopt;
  return static_cast<U32>(unsignedArgument(number, what, 0xffffffffu));
}

py::list whereis(const py::handle& address, const py::handle& aux, const py::handle& block,
                 const py::handle& chip) {
  const U32 a = static_cast<U32>(unsignedArgument(address, "address", 0xffffffffu));
  const std::optional<U32> x = optionalU32(aux, "aux");
  const std::optional<U32> b = optionalU32(block, "block");
  std::optional<Hardware::ChipType> c;
  if (!chip.is_none()) c = chipArgument(chip);
  const py::object placeType = py::module_::import("corvane._types").attr("Place");
  py::list places;
  for (const Checked::Location& l : Checked::whereis(a, x, b, c)) {
    places.append(placeType(std::string(l.table->name()),
                            std::string(Hardware::chipTypeName(l.chip)), unsigned{l.variant},
                            unsigned{l.place.instance}, l.place.entry, unsigned{l.place.arrayIndex},
                            l.address, l.aux, l.block));
  }
  return places;
}

py::object diff(const py::handle& table, const py::handle& chip, const py::handle& against,
                const py::handle& variant, const py::handle& againstVariant) {
  const std::string name = textArgument(table, "a table");
  Checked::table(name);
  const Hardware::ChipType from = chipArgument(chip);
  const Hardware::ChipType to = chipArgument(against);
  const Checked::Entry a(name, from, unsignedArgument(variant, "variant"));
  const Checked::Entry b(name, to, unsignedArgument(againstVariant, "variant"));
  return fromJson(Checked::toJson(a, b, Checked::diff(a, b)));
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
  m.def("whereis", &whereis, py::arg("address"), py::arg("aux") = py::none(),
        py::arg("block") = py::none(), py::arg("chip") = py::none(),
        "whereis(address, aux=None, block=None, chip=None)\n--\n\n"
        "Every place whose S-channel address is `address` (and whose aux and block are the ones\n"
        "given), on `chip` or on every chip, as Place(table, chip, variant, instance, entry,\n"
        "array_index, address, aux, block), ordered by chip, table, variant and instance; what\n"
        "`corvane-qos whereis` finds.");
  m.def("diff", &diff, py::arg("table"), py::arg("chip"), py::arg("against"),
        py::arg("variant") = 0, py::arg("against_variant") = 0,
        "diff(table, chip, against, variant=0, against_variant=0)\n--\n\n"
        "What changes in a table from one chip (and variant) to another, the object that\n"
        "`corvane-qos diff --json` prints:\n"
        "  table, from {chip, variant}, to {chip, variant}, differs,\n"
        "  fields: [{name, change, from {offset, width}, to {offset, width}}] (offset and width\n"
        "        None where the field is absent),\n"
        "  shape: [{what, from, to}] for entries, width, instances, address (hex text),\n"
        "        addressStep and arrayElements that differ.");
}

}  // namespace Corvane::Python
