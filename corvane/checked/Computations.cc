/*
 * Registers the checked computations by name. Each computation has its options, a function that
 * yields its JSON, and optional functions for the rest: the finished register writes, an
 * explanation of how an image read back differs from the expected one, and a reader that decodes
 * an image into readings (ffc gives a table of word meanings instead). ComputationArguments holds
 * one optional value per option, seeded from each option's fallback. Option 0 is always the chip,
 * held apart from the others, so lookups by name start at 1. Computation::run refuses arguments
 * made for another computation and demands every non-chip option before it produces JSON. The
 * explain and reader functions recompute the program from the same arguments and read image bits
 * at the field's offset plus each key's or profile's own offset.
 */
#include "corvane/checked/Computations.h"

#include <algorithm>
#include <memory>

#include "corvane/checked/Entry.h"
#include "corvane/checked/Errors.h"
#include "corvane/checked/Names.h"
#include "corvane/checked/Results.h"
#include "corvane/reflection/AttrText.h"

namespace Corvane::Checked {
namespace {

// Gives the Python spelling of option and computation names by turning each '-' into '_', e.g.
// named-fwd-plus1-rewrite becomes named_fwd_plus1_rewrite.
std::string underscored(std::string_view name) {
  std::string text(name);
  std::replace(text.begin(), text.end(), '-', '_');
  return text;
}

// ---- What program and verify need of each result ----------------------------------------------

// The bits [offset, offset + width) of an image, width at most 64.
U64 bitsAt(std::span<const U32> words, unsigned offset, unsigned width) {
  // Bit i of the result is image bit offset + i, and bits past the end of words read as 0; e.g.
  // offset 34 and width 2 read bits 2 and 3 of word 1.
  U64 value = 0;
  for (unsigned i = 0; i < width; ++i) {
    const unsigned bit = offset + i;
    if (bit / 32 < words.size() && ((words[bit / 32] >> (bit % 32)) & 1u) != 0) {
      value |= U64{1} << i;
    }
  }
  return value;
}

// Bits past the end of mask are dropped; the mask records which image bits an explanation has
// already accounted for.
void markBits(std::vector<U32>& mask, unsigned offset, unsigned width) {
  for (unsigned bit = offset; bit < offset + width && bit / 32 < mask.size(); ++bit) {
    mask[bit / 32] |= U32{1} << (bit % 32);
  }
}

// The words of the image that differ outside the bits the model reads (`read`).
void wordsOutside(std::vector<Discrepancy>& out, const std::vector<U32>& expected,
                  std::span<const U32> found, const std::vector<U32>& read) {
  // Only the length both images share is compared; a word is reported whole, by index and with
  // both values, when it differs in any bit that no key or profile marked.
  for (std::size_t w = 0; w < expected.size() && w < found.size(); ++w) {
    if (((expected[w] ^ found[w]) & ~read[w]) != 0) {
      out.push_back({{{"word", std::to_string(w)}}, expected[w], found[w], {}, {}});
    }
  }
}

std::vector<FinishedWrite> imageWrites(std::string_view table, U8 variant,
                                       const Hardware::EntryImage& image) {
  std::vector<FinishedWrite> writes;
  // One write per instance of the image, each carrying the same words at that instance's address,
  // aux and block.
  for (const Hardware::InstanceAddress& i : image.instances) {
    writes.push_back({table, variant, i.instance, i.address, i.aux, i.block, image.words});
  }
  return writes;
}

std::vector<FinishedWrite> egressRemarkingWrites(const ComputationArguments& a) {
  // The images of both select registers are flattened into one list in register order, each with
  // variant 0.
  const EgressRemarkingProgram p = egressRemarking(a.chip(), a.flag("named-fwd-plus1-rewrite"));
  std::vector<FinishedWrite> writes;
  for (const SelectRegisterImage& r : p.registers) {
    for (FinishedWrite& w : imageWrites(r.name, 0, r.image)) writes.push_back(std::move(w));
  }
  return writes;
}

// A key of the initial network-QoS selection by its three members' names.
std::vector<std::pair<std::string, std::string>> keyAbout(const EgressRemarkingKey& row) {
  // The members go through stringValue so that a discrepancy names the key in text.
  return {{"fwdLyrQosVarType", stringValue(row.key.fwdLyrQosVarType())},
          {"fwdPlus1LyrQosVarType", stringValue(row.key.fwdPlus1LyrQosVarType())},
          {"ingressNwkQosValid", stringValue(row.key.ingressNwkQosValid())}};
}

// What each code of one select register means: the selection of the keys that get it.
std::map<U64, std::string> codeMeanings(const EgressRemarkingProgram& p, bool plus1) {
  // emplace keeps the first selection seen for a code, so when several keys share a code, the
  // earliest key's selection names it.
  std::map<U64, std::string> meaning;
  for (const EgressRemarkingKey& row : p.keys) {
    const InitialNwkQosSelectPlacement& s = plus1 ? row.fwdPlus1 : row.fwd;
    meaning.emplace(s.code, stringValue(s.selection));
  }
  return meaning;
}

std::string meaningOf(const std::map<U64, std::string>& meaning, U64 code) {
  const auto found = meaning.find(code);
  // A code that no key of the program uses is described as no selection in use.
  return found == meaning.end() ? std::string("no selection in use") : found->second;
}

// Where a strength lies in a profile's packed entry on the chip, asked of the entry's own
// packing (0 where the chip's entries do not hold it), so that the packing is never restated.
U64 strengthMask(const PropagationProfileEntry& profile, const PropagationStrength& s,
                 Hardware::ChipType chip) {
  // Sets the strength to 3 on a fresh entry of the same profile and packs it for the chip; the
  // bits that come out are taken as the strength's mask.
  QosPropagProfileMapEntry probe(profile.strengths.qosPropagationProfile());
  (probe.*s.set)(3);
  return probe.hwQosPropagProfileMapEntry(chip);
}

// Each key whose 2-bit selection code differs, with the selections the codes mean.
std::vector<Discrepancy> egressRemarkingExplain(const ComputationArguments& a,
                                                const FinishedWrite& expected,
                                                std::span<const U32> found) {
  const EgressRemarkingProgram p = egressRemarking(a.chip(), a.flag("named-fwd-plus1-rewrite"));
  // The register is chosen by comparing the expected write's table with register 1's name; any
  // other name falls to register 0.
  const bool plus1 = expected.table == p.registers[1].name;
  const SelectRegisterImage& r = p.registers[plus1 ? 1 : 0];
  // Each key's 2-bit code lies at the register field's offset plus the key's own offset; e.g. a
  // field at 0 and a key offset of 6 give image bits 6 and 7.
  const unsigned fieldOffset = Entry(r.name, a.chip()).field(r.field).offset;
  const std::map<U64, std::string> meaning = codeMeanings(p, plus1);
  std::vector<Discrepancy> out;
  std::vector<U32> read(expected.words.size(), 0);
  for (const EgressRemarkingKey& row : p.keys) {
    const InitialNwkQosSelectPlacement& s = plus1 ? row.fwdPlus1 : row.fwd;
    const unsigned offset = fieldOffset + s.offset;
    // The code is marked whether or not it matches, so that wordsOutside reports only differences
    // outside every key's code.
    markBits(read, offset, 2);
    const U64 got = bitsAt(found, offset, 2);
    if (got == s.code) continue;
    // A differing key records both codes and what each means; the found code's meaning comes from
    // the same register's code map.
    out.push_back({keyAbout(row), s.code, got, stringValue(s.selection), meaningOf(meaning, got)});
  }
  wordsOutside(out, expected.words, found, read);
  return out;
}

// Every key's selection code in an image of either select register, with the selection it means.
ImageReader egressRemarkingReader(const ComputationArguments& a) {
  const EgressRemarkingProgram p = egressRemarking(a.chip(), a.flag("named-fwd-plus1-rewrite"));
  // Per register: its name, where its vector field starts, and each key's reading but its code.
  struct Register {
    std::string_view name;
    unsigned fieldOffset;
    std::map<U64, std::string> meaning;
    std::vector<std::pair<unsigned, Reading>> keys;  // the code's offset in the image
  };
  // Shared, so that every copy of the returned reader holds the offsets and meanings computed once
  // here.
  auto registers = std::make_shared<std::vector<Register>>();
  for (std::size_t r = 0; r < p.registers.size(); ++r) {
    // Register 1 takes the fwdPlus1 placements and meanings; register 0 takes the fwd ones.
    Register reg{p.registers[r].name,
                 Entry(p.registers[r].name, a.chip()).field(p.registers[r].field).offset,
                 codeMeanings(p, r == 1),
                 {}};
    for (const EgressRemarkingKey& row : p.keys) {
      const InitialNwkQosSelectPlacement& s = r == 0 ? row.fwd : row.fwdPlus1;
      // The value and meaning are left empty here and filled in for each image read.
      reg.keys.push_back({reg.fieldOffset + s.offset, {keyAbout(row), 0, {}}});
    }
    registers->push_back(std::move(reg));
  }
  return [registers](std::string_view table, std::span<const U32> words) {
    std::vector<Reading> out;
    for (const Register& reg : *registers) {
      // An image of a table that is neither select register yields no readings.
      if (reg.name != table) continue;
      for (const auto& [offset, key] : reg.keys) {
        Reading reading = key;
        reading.value = bitsAt(words, offset, 2);
        reading.meaning = meaningOf(reg.meaning, reading.value);
        out.push_back(std::move(reading));
      }
    }
    return out;
  };
}

std::vector<FinishedWrite> propagationWrites(const ComputationArguments& a) {
  // The variant option picks the register variant; explain and reader pass the same variant to
  // Entry when they look up the field.
  const PropagationProgram p = propagation(a.chip(), a.number("variant"));
  return imageWrites(p.reg.name, p.variant, p.reg.image);
}

// Each profile and strength that differs, each strength where strengthMask finds it.
std::vector<Discrepancy> propagationExplain(const ComputationArguments& a,
                                            const FinishedWrite& expected,
                                            std::span<const U32> found) {
  const PropagationProgram p = propagation(a.chip(), a.number("variant"));
  const unsigned fieldOffset = Entry(p.reg.name, a.chip(), p.variant).field(p.reg.field).offset;
  std::vector<Discrepancy> out;
  std::vector<U32> read(expected.words.size(), 0);
  for (const PropagationProfileEntry& profile : p.profiles) {
    const unsigned offset = fieldOffset + profile.offset;
    // The whole packed entry of entryBits bits is marked, so differences inside a profile are
    // reported per strength rather than as whole words.
    markBits(read, offset, p.entryBits);
    const U64 got = bitsAt(found, offset, p.entryBits);
    // A profile whose packed entry matches produces nothing; otherwise each strength the chip
    // holds is compared on its own.
    if (got == profile.packed) continue;
    const std::string id =
        std::to_string(unsigned{profile.strengths.qosPropagationProfile().qppId()});
    U64 told = 0;
    for (const PropagationStrength& s : kPropagationStrengths) {
      const U64 mask = strengthMask(profile, s, a.chip());
      if (mask == 0) continue;  // not represented on this chip
      // The shift is the mask's lowest set bit, so (packed & mask) >> shift is the strength's
      // value; e.g. mask 0x0f0 shifts by 4, and packed 0x350 gives 5.
      const unsigned shift = static_cast<unsigned>(__builtin_ctzll(mask));
      // told gathers the bits of every strength the chip holds, so that the check after the loop
      // can report differing bits that no strength claims.
      told |= mask;
      const U64 want = (profile.packed & mask) >> shift;
      const U64 have = (got & mask) >> shift;
      if (want != have) {
        out.push_back({{{"profile", id}, {"strength", std::string(s.name)}}, want, have, {}, {}});
      }
    }
    // Differing bits outside every strength are reported once per profile, with both sides masked
    // to just those bits.
    if (((got ^ profile.packed) & ~told) != 0) {
      out.push_back({{{"profile", id}, {"bits", "outside every strength"}},
                     profile.packed & ~told,
                     got & ~told,
                     {},
                     {}});
    }
  }
  wordsOutside(out, expected.words, found, read);
  return out;
}

// Every handled profile's strengths in an image of the register, each where the entry's own
// packing puts it.
ImageReader propagationReader(const ComputationArguments& a) {
  // The program is computed once and shared by the reader's copies; the field offset is looked up
  // again on each call.
  auto p = std::make_shared<const PropagationProgram>(propagation(a.chip(), a.number("variant")));
  const Hardware::ChipType chip = a.chip();
  return [p, chip](std::string_view table, std::span<const U32> words) {
    std::vector<Reading> out;
    // Only the program's own register is read; any other table gives no readings.
    if (p->reg.name != table) return out;
    const unsigned fieldOffset = Entry(p->reg.name, chip, p->variant).field(p->reg.field).offset;
    for (const PropagationProfileEntry& profile : p->profiles) {
      const U64 packed = bitsAt(words, fieldOffset + profile.offset, p->entryBits);
      const std::string id =
          std::to_string(unsigned{profile.strengths.qosPropagationProfile().qppId()});
      for (const PropagationStrength& s : kPropagationStrengths) {
        const U64 mask = strengthMask(profile, s, chip);
        if (mask == 0) continue;
        // Each reading is the strength shifted down to bit 0, with no meaning text.
        out.push_back({{{"profile", id}, {"strength", std::string(s.name)}},
                       (packed & mask) >> __builtin_ctzll(mask),
                       {}});
      }
    }
    return out;
  };
}

// The words of the application with and without DEI: which one a word is, by value.
WordTable ffcWords(const ComputationArguments& a) {
  WordTable table;
  // Words of both DEI settings go into one table, and layoutTable is overwritten on each pass, so
  // the DEI run's value is the one kept.
  for (bool dei : {false, true}) {
    const FfcInstructionWords w = ffc(a.chip(), a.number("app"), dei);
    table.table = w.layoutTable;
    for (const FfcSelectorWords& s : w.selectors) {
      for (const FfcSlotWord* slot : {&s.ffc0, &s.ffc1}) {
        // emplace keeps the first meaning of a word, so a word that is the same with and without
        // DEI, or in both ffc0 and ffc1, is described by its first occurrence.
        table.meanings.emplace(
            slot->word, "application " + std::to_string(a.number("app")) + ", packet selector " +
                            std::to_string(static_cast<unsigned>(s.packetSelectorType)) + ", " +
                            stringValue(slot->slot) + ", DEI " + (dei ? "encoded" : "not encoded"));
      }
    }
  }
  // The table names both instruction fields, so that a word found in either one can be looked up.
  table.fields = {"ffcInstruction0", "ffcInstruction1"};
  return table;
}

// The applications offered as choices for ffc's app option.
constexpr U64 kFfcApplications[] = {0, 1, 2};

// The computations' registrations. Each is its options, what its JSON holds, and the call of its
// checked function with the options' values.

constexpr ComputationOption kEgressRemarkingOptions[] = {
    {.name = "chip", .kind = OptionKind::chip, .help = "the chip (chip set A)"},
    {.name = "named-fwd-plus1-rewrite",
     .kind = OptionKind::flag,
     .fallback = 0,
     .help = "select for the forward-plus-one layer in named rewrite mode"},
};

// Neither chip nor app has a fallback, so app must be set before ffc runs; dei falls back to 0.
constexpr ComputationOption kFfcOptions[] = {
    {.name = "chip", .kind = OptionKind::chip, .help = "the chip"},
    {.name = "app",
     .kind = OptionKind::number,
     .noun = "application",
     .largest = 255,
     .help = "the QoS application: 0, 1 or 2",
     .choices = kFfcApplications},
    {.name = "dei",
     .kind = OptionKind::flag,
     .fallback = 0,
     .help = "fetch the DEI bit with the field where a selector can"},
};

// variant falls back to 0, so the chip alone is enough to run propagation.
constexpr ComputationOption kPropagationOptions[] = {
    {.name = "chip", .kind = OptionKind::chip, .help = "the chip"},
    {.name = "variant",
     .kind = OptionKind::number,
     .noun = "variant",
     .largest = 255,
     .fallback = 0,
     .help = "register variant, 0 or 1 (default 0)"},
};

// The table must stay sorted by name, and every entry must take the chip first; the static asserts
// below check both at compile time.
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
         },
     .writes = &egressRemarkingWrites,
     .explain = &egressRemarkingExplain,
     .reader = &egressRemarkingReader},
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
         },
     .words = &ffcWords},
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
         },
     .writes = &propagationWrites,
     .explain = &propagationExplain,
     .reader = &propagationReader},
};

// Sorted order is checked here, although findComputation still searches linearly.
static_assert(std::ranges::is_sorted(kComputations, {}, &Computation::name),
              "computations are listed in name order");
// The chip-first rule is what lets index and complete start at 1, and kMaxOptions bounds values_,
// which is indexed by option position.
static_assert(std::ranges::all_of(kComputations,
                                  [](const Computation& c) {
                                    return !c.options.empty() &&
                                           c.options.front().kind == OptionKind::chip &&
                                           c.options.size() <= ComputationArguments::kMaxOptions;
                                  }),
              "every computation takes the chip first, and at most kMaxOptions options");

}  // namespace

std::string ComputationOption::pythonName() const { return underscored(name); }

// Every option's fallback is copied, the chip's at index 0 included; an option with no fallback
// stays empty until it is set.
ComputationArguments::ComputationArguments(const Computation& computation, Hardware::ChipType chip)
    : computation_(&computation), chip_(chip) {
  for (std::size_t i = 0; i < computation.options.size(); ++i) {
    values_[i] = computation.options[i].fallback;
  }
}

// Returns options.size() for an unknown name and for the chip option's name too, since index 0 is
// never searched; the chip cannot be set or read by name.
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
  // Flags are stored as 0 or 1, e.g. set("dei", 7) stores 1; numbers are stored as given, with no
  // check against largest or choices here.
  values_[i] = computation_->options[i].kind == OptionKind::flag ? U64{value != 0} : value;
}

U64 ComputationArguments::number(std::string_view option) const {
  const std::size_t i = index(option);
  if (i == computation_->options.size()) {
    throw BadUse(std::string(computation_->name) + " has no option '" + std::string(option) + "'");
  }
  // An option that had no fallback and was never set is refused as required.
  if (!values_[i]) {
    throw BadUse(std::string(computation_->name) + ": " + std::string(option) + " is required");
  }
  return *values_[i];
}

bool ComputationArguments::complete() const noexcept {
  // True only when every non-chip option holds a value.
  for (std::size_t i = 1; i < computation_->options.size(); ++i) {
    if (!values_[i]) return false;
  }
  return true;
}

std::string Computation::run(const ComputationArguments& arguments) const {
  // Arguments belong to the computation whose address they carry; arguments made for any other
  // entry are refused.
  if (&arguments.computation() != this) {
    throw BadUse("arguments of " + std::string(arguments.computation().name) + " given to " +
                 std::string(name));
  }
  for (const ComputationOption& option : options) {
    // number is called only for its refusal, so a missing option throws BadUse before json runs.
    if (option.kind != OptionKind::chip) arguments.number(option.name);
  }
  return json(arguments);
}

std::string Computation::pythonName() const { return underscored(name); }

std::string Computation::pythonSignature() const {
  // Options are written in order, and one with a fallback gets it as a default; e.g. variant with
  // fallback 0 gives variant=0, and the flag dei gives dei=False.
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

// Exact name match; returns nullptr when no computation has the name.
const Computation* findComputation(std::string_view name) noexcept {
  for (const Computation& c : kComputations) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

}  // namespace Corvane::Checked
