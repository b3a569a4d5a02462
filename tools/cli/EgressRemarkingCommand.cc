// corvane-qos egress-remarking: the egress remarking program of a chip, computed as a host
// computes it. For every valid key of the initial network-QoS selection the driver gives the
// selection of the forwarding layer and of the forward-plus-one layer, their 2-bit codes and
// their bit offsets; the codes are placed into the vector fields of EtppAInitialNwkQosSelect and
// EtppAInitialNwkQosSelectPlus1 with the registers' own setters, and each register's address is
// asked for every instance of the chip.

#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Command.h"
#include "TableLookup.h"
#include "corvane/hardware/CorvaneMetaInfo.h"
#include "corvane/qos/driver/QosEgressRemarkingDriver.h"
#include "corvane/qos/driver/QosToggles.h"

namespace Corvane::Cli {
namespace {

// Bound to the command-line options by addEgressRemarkingCommand and read once by
// runEgressRemarking.
struct EgressRemarkingOptions {
  std::optional<Hardware::ChipType> chip;
  bool namedFwdPlus1Rewrite = false;
  bool json = false;
};

// These two names label the toggle state in both output forms; the state itself comes from
// toggleMplsExpNwkQosNormalizationOnIngressEnabled().
constexpr std::string_view kToggle = "MplsExpNwkQosNormalizationOnIngress";
constexpr std::string_view kToggleFile = "Qos.json";

// A member name without its type's prefix, for the narrow columns of the text form
// (qosVarTypeIpv4Tos -> Ipv4Tos).
template <class E>
std::string shortName(E value, std::string_view prefix) {
  // The prefix is removed only when the name starts with it and is longer than it, so a name equal
  // to the prefix is kept whole instead of becoming empty.
  std::string name = stringValue(value);
  if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0) {
    name.erase(0, prefix.size());
  }
  return name;
}

// The driver's choice for one layer of one key: the selection, its hardware code and the bit
// offset where that code goes in the register vector.
struct Selection {
  InitialNwkQosSelect select;
  U8 code;
  U8 offset;
};

// One output row per key; index is the driver's initialNwkQosSelectIndex for the key.
struct KeyRow {
  InitialNwkQosSelectKey key;
  U8 index;
  Selection fwd;
  Selection fwdPlus1;
};

// One instance's S-channel address as getSchanAddress reports it, with its aux and block values.
struct Instance {
  U16 instance;
  U32 address;
  U32 aux;
  U32 block;
};

// The finished register: its table name, the field that was set, the image as 32-bit words with
// word 0 first, and the address of every instance.
struct RegisterImage {
  std::string_view name;
  std::string_view field;
  std::vector<U32> words;
  std::vector<Instance> instances;
};

// Writes the vector into a register of class R with its field setter, then reads back the
// finished image and the address of every instance.
template <class R, class Setter>
RegisterImage finish(Hardware::ChipType chip, std::string_view field, const Raw256& vector,
                     Setter setter) {
  // A register with its own storage for this chip, so the setter writes into reg.buf() and the
  // words can be read back below.
  typename R::WithStorage reg(chip, 0);
  (reg.*setter)(vector);
  RegisterImage image{R::kTable.name, field, {}, {}};
  // Word w holds bits 32*w+31..32*w of the buffer, so word 0 is the lowest 32 bits.
  for (U16 w = 0; w < reg.width(); ++w) {
    image.words.push_back(static_cast<U32>(::Detail::extractBits(reg.buf(), 32u * w, 32)));
  }
  for (U16 i = 0; i < reg.instanceCount(); ++i) {
    Instance instance{i, 0, 0, 0};
    // The registers were checked to exist on this chip before this is called, so a missing address
    // is thrown as a logic_error rather than a usage error.
    if (!reg.getSchanAddress(instance.address, instance.aux, instance.block, i, 0, 0)) {
      throw std::logic_error("no S-channel address for " + std::string(image.name));
    }
    image.instances.push_back(instance);
  }
  return image;
}

// Places a 2-bit code at a bit offset of the vector.
void place(Raw256& vector, U8 code, U8 offset, std::string_view registerName) {
  // size is the bit width of one selection code; a code above 3 or a code running past the 256-bit
  // vector is rejected. For example, with a size of 2, offset 254 fits and offset 255 does not.
  constexpr unsigned size = CorvaneEgressRemarkingDriver::initialNwkQosSelectSize();
  if (unsigned{offset} + size > Raw256::kBits || code > 3) {
    throw std::logic_error("code " + std::to_string(code) + " at offset " + std::to_string(offset) +
                           " does not fit " + std::string(registerName));
  }
  // Offsets are even, so the two bits never straddle a word.
  vector.words[offset / 32] |= U32{code} << (offset % 32);
}

void runEgressRemarking(const EgressRemarkingOptions& options) {
  const Hardware::ChipType chip = *options.chip;
  using Select = Hardware::EtppAInitialNwkQosSelect;
  using SelectPlus1 = Hardware::EtppAInitialNwkQosSelectPlus1;
  // Both registers must be valid for the chip at variant 0; otherwise the user is told which chips
  // have them.
  if (!Select::chipTypeVariantValid(chip, 0) || !SelectPlus1::chipTypeVariantValid(chip, 0)) {
    throw UsageError(std::string(Hardware::chipTypeName(chip)) + " has no " +
                     std::string(Select::kTable.name) + " and " +
                     std::string(SelectPlus1::kTable.name) + " registers (they are on " +
                     chipsPhrase(Select::kTable.chips) + ")");
  }

  // The driver is the same for every revision; the chip's number keys it.
  const QosEgressRemarkingDriver::Ptr driver =
      QosEgressRemarkingDriver::qosEgressRemarkingDriverFactory(
          Hardware::Sand::FapRevMajor(U32{chip}));
  // The state the driver's MPLS and BIER selections follow, read once per process.
  const bool toggle = toggleMplsExpNwkQosNormalizationOnIngressEnabled();

  // rows keeps the keys in loop order: valid state outermost, then the forwarding layer type, with
  // the forward-plus-one type changing fastest.
  std::vector<KeyRow> rows;
  Raw256 fwdVector{};
  Raw256 fwdPlus1Vector{};
  // Every combination is visited, so there are ingressNwkQosValidCount * qosVarTypeCount *
  // qosVarTypeCount rows, and every code is ORed into its vector before the registers are
  // finished.
  for (U8 v = 0; v < ingressNwkQosValidCount; ++v) {
    for (U8 f = 0; f < qosVarTypeCount; ++f) {
      for (U8 p = 0; p < qosVarTypeCount; ++p) {
        const InitialNwkQosSelectKey key(static_cast<QosVarType>(f), static_cast<QosVarType>(p),
                                         static_cast<IngressNwkQosValid>(v));
        KeyRow row{key, driver->initialNwkQosSelectIndex(key), {}, {}};
        row.fwd.select = driver->initialNwkQosSelect(key);
        row.fwd.code = driver->hwInitialNwkQosSelectValue(row.fwd.select);
        row.fwd.offset = driver->initialNwkQosSelectOffset(key);
        // Only the forward-plus-one selection depends on --named-fwd-plus1-rewrite; the forwarding
        // layer's selection comes from the key alone.
        row.fwdPlus1.select = driver->initialNwkQosSelectPlus1(key, options.namedFwdPlus1Rewrite);
        row.fwdPlus1.code = driver->hwInitialNwkQosSelectValue(row.fwdPlus1.select);
        row.fwdPlus1.offset = driver->initialNwkQosSelectPlus1Offset(key);
        place(fwdVector, row.fwd.code, row.fwd.offset, Select::kTable.name);
        place(fwdPlus1Vector, row.fwdPlus1.code, row.fwdPlus1.offset, SelectPlus1::kTable.name);
        rows.push_back(row);
      }
    }
  }
  // The registers are built only after the loop because the vectors are complete only once every
  // key's code has been placed.
  const RegisterImage registers[] = {
      finish<Select>(chip, "initialNwkQosSelect", fwdVector, &Select::initialNwkQosSelectIs),
      finish<SelectPlus1>(chip, "initialNwkQosSelectPlus1", fwdPlus1Vector,
                          &SelectPlus1::initialNwkQosSelectPlus1Is)};

  if (options.json) {
    // Gives the same three values for the fwd and fwdPlus1 objects of each key.
    auto selection = [](const Selection& s) {
      return nlohmann::ordered_json{
          {"selection", stringValue(s.select)}, {"code", s.code}, {"offset", s.offset}};
    };
    nlohmann::ordered_json keys = nlohmann::ordered_json::array();
    for (const KeyRow& row : rows) {
      keys.push_back({{"fwdLyrQosVarType", stringValue(row.key.fwdLyrQosVarType())},
                      {"fwdPlus1LyrQosVarType", stringValue(row.key.fwdPlus1LyrQosVarType())},
                      {"ingressNwkQosValid", stringValue(row.key.ingressNwkQosValid())},
                      {"index", row.index},
                      {"fwd", selection(row.fwd)},
                      {"fwdPlus1", selection(row.fwdPlus1)}});
    }
    nlohmann::ordered_json regs = nlohmann::ordered_json::array();
    for (const RegisterImage& r : registers) {
      nlohmann::ordered_json words = nlohmann::ordered_json::array();
      for (U32 word : r.words) words.push_back(wordHex(word));
      nlohmann::ordered_json instances = nlohmann::ordered_json::array();
      for (const Instance& i : r.instances) {
        instances.push_back({{"instance", i.instance},
                             {"address", hex(i.address)},
                             {"aux", i.aux},
                             {"block", i.block}});
      }
      regs.push_back(
          {{"name", r.name}, {"field", r.field}, {"image", words}, {"instances", instances}});
    }
    // ordered_json keeps the keys in insertion order, so the output lists chip, toggle, mode, keys
    // and registers in that order.
    nlohmann::ordered_json out = {
        {"chip", Hardware::chipTypeName(chip)},
        {"toggle", {{"name", kToggle}, {"file", kToggleFile}, {"state", toggle}}},
        {"namedFwdPlus1Rewrite", options.namedFwdPlus1Rewrite},
        {"keys", keys},
        {"registers", regs}};
    std::cout << out.dump(2) << '\n';
    return;
  }

  // The header gives the inputs that decide the selections, namely the chip, the toggle state and
  // the rewrite mode, and explains which columns belong to which register.
  std::cout << "Egress remarking of " << Hardware::chipTypeName(chip) << '\n'
            << "toggle " << kToggle << " (" << kToggleFile << "): " << (toggle ? "on" : "off")
            << ", as read\n"
            << "named forward-plus-one rewrite: " << (options.namedFwdPlus1Rewrite ? "on" : "off")
            << "\n\n"
            << "Initial network-QoS selection per key (member names without their type prefix):\n"
            << "SELECT, CODE and OFFSET place the key in " << Select::kTable.name << ",\n"
            << "SELECT+1, CODE+1 and OFFSET+1 in " << SelectPlus1::kTable.name << ".\n\n";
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
  for (const KeyRow& row : rows) {
    // Member names are shortened with their type's prefix to keep the columns narrow; the JSON
    // form keeps the full names.
    table.addRow({std::to_string(row.index), shortName(row.key.fwdLyrQosVarType(), "qosVarType"),
                  shortName(row.key.fwdPlus1LyrQosVarType(), "qosVarType"),
                  shortName(row.key.ingressNwkQosValid(), "ingressNwkQos"),
                  shortName(row.fwd.select, "initialNwkQosSelect"), std::to_string(row.fwd.code),
                  std::to_string(row.fwd.offset),
                  shortName(row.fwdPlus1.select, "initialNwkQosSelect"),
                  std::to_string(row.fwdPlus1.code), std::to_string(row.fwdPlus1.offset)});
  }
  table.print(std::cout);

  for (const RegisterImage& r : registers) {
    std::cout << '\n' << r.name << " (field " << r.field << ")\n";
    TextTable words({{"WORD", TextTable::Align::right},
                     {"BITS", TextTable::Align::left},
                     {"VALUE", TextTable::Align::left}});
    std::string image;
    for (std::size_t w = 0; w < r.words.size(); ++w) {
      // BITS gives the range each word covers, e.g. word 1 is "63..32".
      words.addRow({std::to_string(w), std::to_string(32 * w + 31) + ".." + std::to_string(32 * w),
                    wordHex(r.words[w])});
      // The words are also collected on one line, separated by single spaces with word 0 first, so
      // the whole image can be copied at once.
      image += (image.empty() ? "" : " ") + wordHex(r.words[w]);
    }
    words.print(std::cout);
    std::cout << "image (word 0 first): " << image << "\n\n";
    TextTable where({{"INSTANCE", TextTable::Align::right},
                     {"ADDRESS", TextTable::Align::right},
                     {"AUX", TextTable::Align::right},
                     {"BLOCK", TextTable::Align::right}});
    for (const Instance& i : r.instances) {
      where.addRow({std::to_string(i.instance), hex(i.address), std::to_string(i.aux),
                    std::to_string(i.block)});
    }
    where.print(std::cout);
  }
}

void addEgressRemarkingCommand(CLI::App& app) {
  // The shared_ptr keeps the options alive inside the callback after this function returns.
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

// Registers the "egress-remarking" command at static initialisation, like the decode and diff
// registrations.
const CommandRegistration registration("egress-remarking", &addEgressRemarkingCommand);

}  // namespace
}  // namespace Corvane::Cli
