#include "corvane/checked/Computations.h"

#include <algorithm>

#include "corvane/checked/Errors.h"
#include "corvane/checked/Results.h"

namespace Corvane::Checked {
namespace {

std::string underscored(std::string_view name) {
  std::string text(name);
  std::replace(text.begin(), text.end(), '-', '_');
  return text;
}

// The computations' registrations. Each is its options, what its JSON holds, and the call of its
// checked function with the options' values.

constexpr ComputationOption kEgressRemarkingOptions[] = {
    {.name = "chip", .kind = OptionKind::chip, .help = "the chip (chip set A)"},
    {.name = "named-fwd-plus1-rewrite",
     .kind = OptionKind::flag,
     .fallback = 0,
     .help = "select for the forward-plus-one layer in named rewrite mode"},
};

constexpr ComputationOption kFfcOptions[] = {
    {.name = "chip", .kind = OptionKind::chip, .help = "the chip"},
    {.name = "app",
     .kind = OptionKind::number,
     .noun = "application",
     .largest = 255,
     .help = "the QoS application: 0, 1 or 2"},
    {.name = "dei",
     .kind = OptionKind::flag,
     .fallback = 0,
     .help = "fetch the DEI bit with the field where a selector can"},
};

constexpr ComputationOption kPropagationOptions[] = {
    {.name = "chip", .kind = OptionKind::chip, .help = "the chip"},
    {.name = "variant",
     .kind = OptionKind::number,
     .noun = "variant",
     .largest = 255,
     .fallback = 0,
     .help = "register variant, 0 or 1 (default 0)"},
};

constexpr Computation kComputations[] = {
    {.name = "egress-remarking",
     .summary =
         "The initial network-QoS selection of every key and the finished selection registers",
     .keys = "  chip, toggle {name, file, state} (the feature toggle as this process read it),\n"
             "  namedFwdPlus1Rewrite,\n"
             "  keys: per valid InitialNwkQosSelectKey {fwdLyrQosVarType, fwdPlus1LyrQosVarType,\n"
             "        ingressNwkQosValid, index, fwd, fwdPlus1}, fwd and fwdPlus1 as\n"
             "        {selection, code, offset},\n"
             "  registers: EtppAInitialNwkQosSelect and EtppAInitialNwkQosSelectPlus1 as\n"
             "        {name, field, image (hex word texts, word 0 first),\n"
             "        instances: [{instance, address (hex text), aux, block}]}.",
     .refusals = "a chip without the select registers (chip set B).",
     .resultType = "EgressRemarking",
     .options = kEgressRemarkingOptions,
     .json =
         [](const ComputationArguments& a) {
           return toJson(egressRemarking(a.chip(), a.flag("named-fwd-plus1-rewrite")));
         }},
    {.name = "ffc",
     .summary = "The FFC instruction words of a QoS application: every handled packet selector's "
                "ffc0 and ffc1 words with their sub-fields, and the shift counts",
     .keys = "  chip, fapType, qosAppType, encodeDeiInFfc, toggle {name, file, state} (as this\n"
             "  process read it), normalizationOn, layoutTable, wordWidth,\n"
             "  shiftBits {fieldOffset, fieldSize, opcode, index},\n"
             "  selectors: per handled packet selector {packetSelectorType, ffc0, ffc1}, each\n"
             "        word as {word (hex text), index, fieldOffset, fieldSize, keyOffset, opcode}.",
     .refusals = "an application without a decision table, or a chip without the ingress context "
                 "action memories.",
     .resultType = "Ffc",
     .options = kFfcOptions,
     .json =
         [](const ComputationArguments& a) {
           return toJson(ffc(a.chip(), a.number("app"), a.flag("dei")));
         }},
    {.name = "propagation",
     .summary = "The propagation profiles' strengths and packed entries and the finished profile "
                "register",
     .keys = "  chip, variant, fapType, entryBits (16 on chip set A, 20 on set B),\n"
             "  profiles: per handled profile {profile, hwProfile, strengths {name: value},\n"
             "        packed (hex text), offset},\n"
             "  registers: [{name, field, image (hex word texts, word 0 first),\n"
             "        instances: [{instance, address (hex text), aux, block}]}].",
     .refusals = "a variant that the chip's VttPropagProfileMapping lacks.",
     .resultType = "Propagation",
     .options = kPropagationOptions,
     .json =
         [](const ComputationArguments& a) {
           return toJson(propagation(a.chip(), a.number("variant")));
         }},
};

static_assert(std::ranges::is_sorted(kComputations, {}, &Computation::name),
              "computations are listed in name order");
static_assert(std::ranges::all_of(kComputations,
                                  [](const Computation& c) {
                                    return !c.options.empty() &&
                                           c.options.front().kind == OptionKind::chip &&
                                           c.options.size() <= ComputationArguments::kMaxOptions;
                                  }),
              "every computation takes the chip first, and at most kMaxOptions options");

}  // namespace

std::string ComputationOption::pythonName() const { return underscored(name); }

ComputationArguments::ComputationArguments(const Computation& computation, Hardware::ChipType chip)
    : computation_(&computation), chip_(chip) {
  for (std::size_t i = 0; i < computation.options.size(); ++i) {
    values_[i] = computation.options[i].fallback;
  }
}

std::size_t ComputationArguments::index(std::string_view option) const noexcept {
  const auto& options = computation_->options;
  for (std::size_t i = 1; i < options.size(); ++i) {
    if (options[i].name == option) return i;
  }
  return options.size();
}

void ComputationArguments::set(std::string_view option, U64 value) {
  const std::size_t i = index(option);
  if (i == computation_->options.size()) {
    throw BadUse(std::string(computation_->name) + " has no option '" + std::string(option) + "'");
  }
  values_[i] = computation_->options[i].kind == OptionKind::flag ? U64{value != 0} : value;
}

U64 ComputationArguments::number(std::string_view option) const {
  const std::size_t i = index(option);
  if (i == computation_->options.size()) {
    throw BadUse(std::string(computation_->name) + " has no option '" + std::string(option) + "'");
  }
  if (!values_[i]) {
    throw BadUse(std::string(computation_->name) + ": " + std::string(option) + " is required");
  }
  return *values_[i];
}

bool ComputationArguments::complete() const noexcept {
  for (std::size_t i = 1; i < computation_->options.size(); ++i) {
    if (!values_[i]) return false;
  }
  return true;
}

std::string Computation::run(const ComputationArguments& arguments) const {
  if (&arguments.computation() != this) {
    throw BadUse("arguments of " + std::string(arguments.computation().name) + " given to " +
                 std::string(name));
  }
  for (const ComputationOption& option : options) {
    if (option.kind != OptionKind::chip) arguments.number(option.name);
  }
  return json(arguments);
}

std::string Computation::pythonName() const { return underscored(name); }

std::string Computation::pythonSignature() const {
  std::string text = pythonName() + "(";
  for (const ComputationOption& option : options) {
    if (&option != &options.front()) text += ", ";
    text += option.pythonName();
    if (option.required()) continue;
    text += option.kind == OptionKind::flag ? (*option.fallback != 0 ? "=True" : "=False")
                                            : "=" + std::to_string(*option.fallback);
  }
  return text + ")";
}

std::span<const Computation> computations() noexcept { return kComputations; }

const Computation* findComputation(std::string_view name) noexcept {
  for (const Computation& c : kComputations) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

}  // namespace Corvane::Checked
