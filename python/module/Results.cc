// The finished results of the computations as plain Python objects (dicts, lists, ints, strs),
// each from the library's one function for it, shaped like the tool's JSON for the same chip.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <string>
#include <string_view>

#include "Common.h"
#include "ResultChecks.h"
#include "TableLookup.h"
#include "corvane/hardware/EntryImage.h"
#include "corvane/hardware/TableCatalogue.h"
#include "corvane/platform/ModuleRegistry.h"
#include "corvane/qos/driver/EgressRemarkingProgram.h"
#include "corvane/qos/driver/FfcInstructionWords.h"
#include "corvane/qos/driver/PropagationProgram.h"
#include "corvane/qos/driver/QosToggles.h"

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

// A finished register image: its name, the field the computation filled, its words and the
// address of every instance.
py::dict registerImage(std::string_view name, std::string_view field,
                       const Hardware::EntryImage& image) {
  py::dict d;
  d["name"] = std::string(name);
  d["field"] = std::string(field);
  d["words"] = image.words;
  d["instances"] = instancesOf(image);
  return d;
}

// The feature toggle the computation followed, as this process read it.
py::dict normalizationToggle(bool state) {
  py::dict toggle;
  toggle["name"] = std::string(kMplsExpNwkQosNormalizationOnIngressToggle);
  toggle["file"] = std::string(kQosToggleFile);
  toggle["state"] = state;
  return toggle;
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
  checked<BadInput>([&] { Cli::checkEgressRemarkingChip(chip); });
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
    registers.append(registerImage(r.name, r.field, r.image));
  }
  py::dict out;
  out["chip"] = std::string(Hardware::chipTypeName(chip));
  out["toggle"] = normalizationToggle(program.mplsExpNwkQosNormalizationOnIngress);
  out["namedFwdPlus1Rewrite"] = program.namedFwdPlus1RewriteMode;
  out["keys"] = keys;
  out["registers"] = registers;
  return out;
}

// The attributes of a value by name, read through the reflection (numbers as int).
py::dict attributesOf(const Quor::TypeInfo& type, const Quor::Value& value) {
  py::dict out;
  for (const Quor::AttributeInfo& attr : type.attributes()) {
    if (attr.kind() != Quor::AttrKind::value) continue;
    const std::string text = type.get(value, attr.name());
    const bool number = !text.empty() && text.size() < 20 &&
                        text.find_first_not_of("0123456789") == std::string::npos;
    out[py::str(attr.name())] =
        number ? py::object(py::int_(std::stoull(text))) : py::object(py::str(text));
  }
  return out;
}

py::dict propagation(const py::handle& chipArg, const py::handle& variantArg) {
  const Hardware::ChipType chip = chipArgument(chipArg);
  const std::string variantText = numberText(variantArg, "variant");
  // The register's own look-ups check the chip and the variant before anything is computed.
  const Cli::TableOnChip reg = checked<BadInput>(
      [&] { return Cli::openTable("VttPropagProfileMapping", chip, variantText); });
  const PropagationProgram program = propagationProgram(chip, reg.variant);
  const Quor::TypeInfo& entryType =
      Quor::ModuleRegistry::instance().type("Corvane::QosPropagProfileMapEntry");
  py::list profiles;
  for (const PropagationProfileEntry& p : program.profiles) {
    py::dict strengths = attributesOf(entryType, entryType.wrap(p.strengths));
    py::dict d;
    d["profile"] = unsigned{p.strengths.qosPropagationProfile().qppId()};
    d["hwProfile"] = p.hwProfile;
    // The strengths are every attribute of the entry but its profile.
    strengths.attr("pop")("qosPropagationProfile");
    d["strengths"] = strengths;
    d["packed"] = p.packed;
    d["offset"] = p.offset;
    profiles.append(d);
  }
  py::dict out;
  out["chip"] = std::string(Hardware::chipTypeName(chip));
  out["variant"] = unsigned{program.variant};
  out["fapType"] = unsigned{Hardware::chipTypeToFapType(chip)};
  out["entryBits"] = unsigned{program.entryBits};
  out["profiles"] = profiles;
  py::list registers;
  registers.append(registerImage(program.reg.name, program.reg.field, program.reg.image));
  out["registers"] = registers;
  return out;
}

py::dict slotWord(const FfcSlotWord& w) {
  py::dict d;
  d["word"] = w.word;
  d["index"] = w.subFields.index;
  d["fieldOffset"] = w.subFields.fieldOffset;
  d["fieldSize"] = w.subFields.fieldSize;
  d["keyOffset"] = w.subFields.keyOffset;
  d["opcode"] = w.subFields.opcode;
  return d;
}

py::dict ffc(const py::handle& chipArg, const py::handle& applicationArg, bool dei) {
  const Hardware::ChipType chip = chipArgument(chipArg);
  const QosAppType application = checked<BadInput>(
      [&] { return Cli::parseFfcApplication(numberText(applicationArg, "application")); });
  checked<BadInput>([&] { Cli::checkFfcChip(chip); });
  const FfcInstructionWords words = ffcInstructionWords(chip, application, dei);
  const FfcInstructions& f = words.instructions;
  py::list selectors;
  for (const FfcSelectorWords& s : words.selectors) {
    py::dict d;
    d["packetSelectorType"] = static_cast<unsigned>(s.packetSelectorType);
    d["ffc0"] = slotWord(s.ffc0);
    d["ffc1"] = slotWord(s.ffc1);
    selectors.append(d);
  }
  py::dict shiftBits;
  shiftBits["fieldOffset"] = unsigned{f.fieldOffsetShiftBits().value()};
  shiftBits["fieldSize"] = unsigned{f.fieldSizeShiftBits().value()};
  shiftBits["opcode"] = unsigned{f.opcodeShiftBits().value()};
  shiftBits["index"] = unsigned{f.indexShiftBits().value()};
  py::dict out;
  out["chip"] = std::string(Hardware::chipTypeName(chip));
  out["fapType"] = unsigned{words.fapType};
  out["qosAppType"] = static_cast<unsigned>(application);
  out["encodeDeiInFfc"] = words.encodeDeiInFfc;
  out["toggle"] = normalizationToggle(words.mplsExpNwkQosNormalizationOnIngress);
  out["normalizationOn"] = words.normalizationOn;
  out["layoutTable"] = std::string(words.layoutTable);
  out["wordWidth"] = words.wordWidth;
  out["shiftBits"] = shiftBits;
  out["selectors"] = selectors;
  return out;
}

}  // namespace

void addResults(py::module_& m) {
  m.def("ffc", &ffc, py::arg("chip"), py::arg("app"), py::arg("dei") = false,
        "ffc(chip, app, dei=False) -> dict\n\n"
        "The FFC instruction words of QoS application app (0, 1 or 2) on a chip:\n"
        "  chip, fapType, qosAppType, encodeDeiInFfc, toggle {name, file, state} (as this\n"
        "  process read it), normalizationOn, layoutTable, wordWidth,\n"
        "  shiftBits {fieldOffset, fieldSize, opcode, index},\n"
        "  selectors: per handled packet selector {packetSelectorType, ffc0, ffc1}, each word as\n"
        "        {word, index, fieldOffset, fieldSize, keyOffset, opcode}.\n"
        "An application without a decision table, or a chip without the ingress context action\n"
        "memories, is a ValueError.");
  m.def("propagation", &propagation, py::arg("chip"), py::arg("variant") = 0,
        "propagation(chip, variant=0) -> dict\n\n"
        "The QoS propagation program of a chip in a variant of VttPropagProfileMapping:\n"
        "  chip, variant, fapType, entryBits (16 on chip set A, 20 on set B),\n"
        "  profiles: per handled profile {profile, hwProfile, strengths {name: value},\n"
        "        packed, offset},\n"
        "  registers: [{name, field, words, instances: [{instance, address, aux, block}]}].\n"
        "A variant the chip lacks is a ValueError.");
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
