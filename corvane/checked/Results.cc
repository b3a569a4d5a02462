/*
 * Checks the arguments of the egress remarking, FFC and propagation computations, then passes them
 * to the program builders, which turn them into results. The toJson overloads write each result as
 * two-space indented JSON with keys in insertion order. wordsJson, registerJson and toggleJson are
 * shared pieces used by more than one overload. kPropagationStrengths holds getter and setter
 * member pointers, and the strengths object of the propagation JSON is built by walking it.
 * packedHex pads a packed entry to the entry's nibble width.
 */
#include "corvane/checked/Results.h"

#include <nlohmann/json.hpp>

#include "corvane/checked/Entry.h"
#include "corvane/checked/Errors.h"
#include "corvane/checked/Names.h"
#include "corvane/hardware/CorvaneMetaInfo.h"
#include "corvane/qos/driver/QosToggles.h"
#include "corvane/reflection/AttrText.h"

namespace Corvane::Checked {
namespace {

using Json = nlohmann::ordered_json;

// Each word becomes a hex string through wordHex, kept in the vector's order, so word 0 comes
// first.
Json wordsJson(const std::vector<U32>& words) {
  Json list = Json::array();
  for (U32 word : words) list.push_back(wordHex(word));
  return list;
}

// A finished register: its name, the field the computation filled, its words and the address
// of every instance.
Json registerJson(std::string_view name, std::string_view field,
                  const Hardware::EntryImage& image) {
  // There is one object per instance of the image. Only the address goes through hex(). Instance,
  // aux and block are written as plain JSON values.
  Json instances = Json::array();
  for (const Hardware::InstanceAddress& i : image.instances) {
    instances.push_back({{"instance", i.instance},
                         {"address", hex(i.address)},
                         {"aux", i.aux},
                         {"block", i.block}});
  }
  return {{"name", name},
          {"field", field},
          {"image", wordsJson(image.words)},
          {"instances", instances}};
}

// Writes the toggle state the result recorded when it was computed, not the toggle as it is now,
// so the JSON shows the state the program was built under.
Json toggleJson(bool state) {
  return {{"name", kMplsExpNwkQosNormalizationOnIngressToggle},
          {"file", kQosToggleFile},
          {"state", state}};
}

}  // namespace

// The order of these ten entries sets the key order of every "strengths" object, because the JSON
// type keeps insertion order. Each name must match the member its pointers name, since the name
// becomes the JSON key.
const std::array<PropagationStrength, 10> kPropagationStrengths = {{
    {"phbPropagationStrength", &QosPropagProfileMapEntry::phbPropagationStrength,
     &QosPropagProfileMapEntry::phbPropagationStrengthIs},
    {"phbCompareStrength", &QosPropagProfileMapEntry::phbCompareStrength,
     &QosPropagProfileMapEntry::phbCompareStrengthIs},
    {"dpPropagationStrength", &QosPropagProfileMapEntry::dpPropagationStrength,
     &QosPropagProfileMapEntry::dpPropagationStrengthIs},
    {"dpCompareStrength", &QosPropagProfileMapEntry::dpCompareStrength,
     &QosPropagProfileMapEntry::dpCompareStrengthIs},
    {"rmPropagationStrength", &QosPropagProfileMapEntry::rmPropagationStrength,
     &QosPropagProfileMapEntry::rmPropagationStrengthIs},
    {"rmCompareStrength", &QosPropagProfileMapEntry::rmCompareStrength,
     &QosPropagProfileMapEntry::rmCompareStrengthIs},
    {"ecnPropagationStrength", &QosPropagProfileMapEntry::ecnPropagationStrength,
     &QosPropagProfileMapEntry::ecnPropagationStrengthIs},
    {"ecnCompareStrength", &QosPropagProfileMapEntry::ecnCompareStrength,
     &QosPropagProfileMapEntry::ecnCompareStrengthIs},
    {"ttlPropagationStrength", &QosPropagProfileMapEntry::ttlPropagationStrength,
     &QosPropagProfileMapEntry::ttlPropagationStrengthIs},
    {"ttlCompareStrength", &QosPropagProfileMapEntry::ttlCompareStrength,
     &QosPropagProfileMapEntry::ttlCompareStrengthIs},
}};

EgressRemarkingProgram egressRemarking(Hardware::ChipType chip, bool namedFwdPlus1Rewrite) {
  using Select = Hardware::EtppAInitialNwkQosSelect;
  using SelectPlus1 = Hardware::EtppAInitialNwkQosSelectPlus1;
  // Both registers must be valid for variant 0 on the chip, or nothing is computed. The message
  // lists the chips from Select's table alone, so both registers are assumed to sit on the same
  // chips.
  if (!Select::chipTypeVariantValid(chip, 0) || !SelectPlus1::chipTypeVariantValid(chip, 0)) {
    throw BadInput(std::string(Hardware::chipTypeName(chip)) + " has no " +
                   std::string(Select::kTable.name) + " and " +
                   std::string(SelectPlus1::kTable.name) + " registers (they are on " +
                   chipsPhrase(Select::kTable.chips) + ")");
  }
  return egressRemarkingProgram(chip, namedFwdPlus1Rewrite);
}

// The number is bounds-checked before the cast, so no out-of-range value becomes a QosAppType. For
// example, 3 is refused with "application 3 has no FFC decision table", while 2 is cast and
// returned.
QosAppType ffcApplication(U64 number) {
  if (number >= kFfcApplicationCount) {
    throw BadInput("application " + std::to_string(number) +
                   " has no FFC decision table (applications 0, 1 and 2 have one)");
  }
  return static_cast<QosAppType>(number);
}

// The application is checked before the chip. When both are bad, the caller sees the application
// error.
FfcInstructionWords ffc(Hardware::ChipType chip, U64 application, bool encodeDei) {
  const QosAppType app = ffcApplication(application);
  if (!ffcChipTypeSupported(chip)) {
    throw BadInput(std::string(Hardware::chipTypeName(chip)) +
                   " has no ingress context action memories to take FFC layouts from");
  }
  return ffcInstructionWords(chip, app, encodeDei);
}

PropagationProgram propagation(Hardware::ChipType chip, U64 variant) {
  // The register's own lookups check the chip and the variant before anything is computed.
  const Entry reg(Hardware::VttPropagProfileMapping::kTable.name, chip, variant);
  // The builder gets the variant as the checked Entry holds it, not the raw U64 argument.
  return propagationProgram(chip, reg.variant());
}

std::string toJson(const EgressRemarkingProgram& program) {
  // Each selection's enum is written as its text form through stringValue, next to its numeric
  // code and offset.
  const auto selection = [](const InitialNwkQosSelectPlacement& s) {
    return Json{{"selection", stringValue(s.selection)}, {"code", s.code}, {"offset", s.offset}};
  };
  Json keys = Json::array();
  for (const EgressRemarkingKey& row : program.keys) {
    // The three key enums are written as their text names, in the same order for every row, next
    // to the row's index.
    keys.push_back({{"fwdLyrQosVarType", stringValue(row.key.fwdLyrQosVarType())},
                    {"fwdPlus1LyrQosVarType", stringValue(row.key.fwdPlus1LyrQosVarType())},
                    {"ingressNwkQosValid", stringValue(row.key.ingressNwkQosValid())},
                    {"index", row.index},
                    {"fwd", selection(row.fwd)},
                    {"fwdPlus1", selection(row.fwdPlus1)}});
  }
  Json registers = Json::array();
  for (const SelectRegisterImage& r : program.registers) {
    registers.push_back(registerJson(r.name, r.field, r.image));
  }
  // This key order is the fixed JSON layout for egress remarking. New keys may only be added, so
  // existing consumers keep working.
  return Json{{"chip", Hardware::chipTypeName(program.chip)},
              {"toggle", toggleJson(program.mplsExpNwkQosNormalizationOnIngress)},
              {"namedFwdPlus1Rewrite", program.namedFwdPlus1RewriteMode},
              {"keys", keys},
              {"registers", registers}}
      .dump(2);
}

std::string toJson(const FfcInstructionWords& words) {
  const auto slot = [](const FfcSlotWord& w) {
    return Json{{"word", wordHex(w.word)},
                {"index", w.subFields.index},
                {"fieldOffset", w.subFields.fieldOffset},
                {"fieldSize", w.subFields.fieldSize},
                {"keyOffset", w.subFields.keyOffset},
                {"opcode", w.subFields.opcode}};
  };
  const FfcInstructions& f = words.instructions;
  Json selectors = Json::array();
  for (const FfcSelectorWords& s : words.selectors) {
    // The packet selector type and, below, the QoS application type are cast to unsigned so that
    // each is written as a plain number.
    selectors.push_back({{"packetSelectorType", static_cast<unsigned>(s.packetSelectorType)},
                         {"ffc0", slot(s.ffc0)},
                         {"ffc1", slot(s.ffc1)}});
  }
  // The chip comes from the instruction record's FAP revision, not from an argument, so it always
  // matches the words shown.
  return Json{{"chip", Hardware::chipTypeName(f.fapRevision().chipType())},
              {"fapType", words.fapType},
              {"qosAppType", static_cast<unsigned>(f.qosAppType())},
              {"encodeDeiInFfc", words.encodeDeiInFfc},
              {"toggle", toggleJson(words.mplsExpNwkQosNormalizationOnIngress)},
              {"normalizationOn", words.normalizationOn},
              {"layoutTable", words.layoutTable},
              {"wordWidth", words.wordWidth},
              {"shiftBits",
               {{"fieldOffset", f.fieldOffsetShiftBits().value()},
                {"fieldSize", f.fieldSizeShiftBits().value()},
                {"opcode", f.opcodeShiftBits().value()},
                {"index", f.indexShiftBits().value()}}},
              {"selectors", selectors}}
      .dump(2);
}

std::string toJson(const PropagationProgram& program) {
  Json profiles = Json::array();
  for (const PropagationProfileEntry& p : program.profiles) {
    Json strengths = Json::object();
    for (const PropagationStrength& s : kPropagationStrengths) {
      // Calls each getter through its member pointer on the entry. For example, the entry for
      // "dpCompareStrength" reads p.strengths.dpCompareStrength().
      strengths[std::string(s.name)] = (p.strengths.*s.get)();
    }
    // Brace-initialising unsigned turns the profile id into an unsigned number for JSON, and
    // braces refuse any narrowing.
    profiles.push_back({{"profile", unsigned{p.strengths.qosPropagationProfile().qppId()}},
                        {"hwProfile", p.hwProfile},
                        {"strengths", strengths},
                        {"packed", packedHex(p.packed, program.entryBits)},
                        {"offset", p.offset}});
  }
  return Json{{"chip", Hardware::chipTypeName(program.chip)},
              {"variant", program.variant},
              {"fapType", unsigned{Hardware::chipTypeToFapType(program.chip)}},
              {"entryBits", program.entryBits},
              {"profiles", profiles},
              {"registers",
               Json::array({registerJson(program.reg.name, program.reg.field, program.reg.image)})}}
      .dump(2);
}

// Pads a value to ceil(bits / 4) hex digits. For example, with value 0x55 and bits 16, the width
// is 4, the digits "55" become "0055", and the result is "0x0055". The two-character prefix that
// hex() returns is stripped before padding and added back after. Digits beyond the width are kept
// as they are, never truncated.
std::string packedHex(U32 value, unsigned bits) {
  std::string digits = hex(U64{value}).substr(2);
  const std::size_t width = (bits + 3) / 4;
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return "0x" + digits;
}

}  // namespace Corvane::Checked
