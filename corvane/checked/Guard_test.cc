// The checked layer never stops the process: every table on every chip and variant at the edges
// of its instances, entries, array elements and field widths; every type's settable attributes
// and callables with texts at and beyond their bounds; and every computation with every chip and
// out-of-range options, each walk in a child process (a death test's fork) that must exit
// normally. Inside the child, a refusal must be one of the layer's exceptions: any other
// exception ends the child with status 3, a signal ends it as the signal does, and either fails
// the test. The child prints how many calls it made.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <iostream>
#include <regex>
#include <string>
#include <vector>

#include "corvane/checked/Computations.h"
#include "corvane/checked/Entry.h"
#include "corvane/checked/FieldValues_test.h"
#include "corvane/checked/Reflection.h"
#include "corvane/checked/Results.h"

namespace Corvane::Checked {
namespace {

// Calls one operation; a refusal of the layer is an answer, anything else ends the child.
struct Walk {
  unsigned long calls = 0;
  unsigned long refusals = 0;

  template <class F>
  bool operator()(F&& operation) {
    ++calls;
    try {
      operation();
      return true;
    } catch (const Error&) {
      ++refusals;
      return false;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "not the layer's exception: %s\n", e.what());
      std::_Exit(3);
    } catch (...) {
      std::fprintf(stderr, "not an exception at all\n");
      std::_Exit(3);
    }
  }

  [[noreturn]] void finish(const char* what) const {
    // On standard error for the test to match, on standard output for the reader of the log.
    for (std::FILE* out : {stderr, stdout}) {
      std::fprintf(out, "%s: %lu calls, %lu refused\n", what, calls, refusals);
      std::fflush(out);
    }
    std::_Exit(0);
  }
};

// Chip types a host may pass without a name: every supported one, and some that are not.
std::vector<Hardware::ChipType> chipTypes() {
  std::vector<Hardware::ChipType> chips(Hardware::kSupportedChipTypes.begin(),
                                        Hardware::kSupportedChipTypes.end());
  for (unsigned other : {0u, 13u, 31u, 32u, 37u, 255u}) {
    chips.push_back(static_cast<Hardware::ChipType>(other));
  }
  return chips;
}

using CorvaneTest::ones;
using CorvaneTest::plusOne;

void walkEntry(Walk& walk, const Entry& original) {
  Entry entry = original;
  const Shape& s = entry.shape();
  const U64 lastInstance = entry.table().isTable() ? s.instanceCount - 1 : s.instanceCount;
  const U64 lastEntry = entry.table().isTable() ? s.entries - 1 : 0;
  for (U64 instance : {U64{0}, lastInstance, lastInstance + 1, U64{0x10000}}) {
    for (U64 e : {lastEntry, lastEntry + 1}) {
      for (U64 a : {U64{s.arrayElements} - 1, U64{s.arrayElements}}) {
        walk([&] { entry.address(entry.place(instance, e, a)); });
      }
    }
  }
  walk([&] { entry.addresses(lastEntry, 0); });
  for (U16 i = 0; i <= entry.table().fieldCount(); ++i) {
    walk([&] {
      const Field f = entry.field(i);
      const FieldValue max = ones(f.width);
      entry.set(f, max);
      if (entry.get(f) != max) {
        std::fprintf(stderr, "%s: field %u reads back another value\n", entry.describe().c_str(),
                     i);
        std::_Exit(4);
      }
      walk([&] { entry.set(f, plusOne(max)); });
    });
    walk([&] { entry.absence(i); });
  }
  for (std::string_view name : {"", "nosuchfield", "REMARK_PROFILE", "remarkprofile"}) {
    walk([&] { entry.field(name); });
  }
  for (std::size_t n : {std::size_t{0}, std::size_t{s.width}, std::size_t{s.width} + 1}) {
    walk([&] { entry.setWords(std::vector<U32>(n, 0xffffffffu)); });
    walk([&] { entry.setBytes(std::vector<U8>(4 * n, 0xff)); });
  }
  walk([&] { entry.bitsOutsideFields(); });
  walk([&] { entry.bytes(); });
}

void walkTables(Hardware::ChipType chip) {
  Walk walk;
  for (const Table& t : tables()) {
    for (U64 variant = 0; variant <= 33; ++variant) {
      walk([&] { walkEntry(walk, Entry(t.name(), chip, variant)); });
    }
  }
  walk([&] { Entry("NoSuchTable", chip); });
  walk.finish("tables");
}

// Texts tried for a settable attribute or an argument: numbers at the edges of every width,
// malformed ones, and, for an enumeration, every member and beyond.
std::vector<std::string> texts(const std::string& typeName) {
  std::vector<std::string> list = {"",
                                   "0",
                                   "1",
                                   "3",
                                   "7",
                                   "8",
                                   "31",
                                   "32",
                                   "36",
                                   "37",
                                   "255",
                                   "256",
                                   "65535",
                                   "65536",
                                   "4294967295",
                                   "4294967296",
                                   "18446744073709551616",
                                   "-1",
                                   "x",
                                   "true",
                                   "BCM88690_B0",
                                   "BCM99430_A0"};
  if (const Quor::TypeInfo* t = Quor::ModuleRegistry::instance().findType(typeName)) {
    for (const auto& member : t->members()) list.emplace_back(member.name);
    if (t->kind() == Quor::TypeKind::value) list.push_back(t->encode(t->construct()));
  }
  return list;
}

// The value's text with one attribute's text replaced, for values whose fixed attributes can be
// given only in text.
std::vector<std::string> variantsOfText(const std::string& text) {
  std::vector<std::string> result;
  static const std::regex attribute(R"((\w+)=([^,()]+))");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), attribute);
       it != std::sregex_iterator(); ++it) {
    for (const std::string& replacement : texts({})) {
      std::string changed = text;
      changed.replace(static_cast<std::size_t>(it->position(2)),
                      static_cast<std::size_t>(it->length(2)), replacement);
      result.push_back(std::move(changed));
    }
  }
  return result;
}

void callEverything(Walk& walk, const Quor::TypeInfo& type, Quor::Value* self) {
  for (const Quor::AttributeInfo& attr : type.attributes()) {
    if (attr.kind() != Quor::AttrKind::callable) continue;
    const std::vector<Quor::ArgumentInfo>& declared = attr.arguments();
    // Every combination of the candidate texts of the arguments.
    std::vector<std::vector<std::string>> candidates;
    for (const Quor::ArgumentInfo& a : declared) candidates.push_back(texts(a.typeName));
    std::vector<std::size_t> at(declared.size(), 0);
    for (;;) {
      std::vector<Quor::Argument> arguments;
      for (std::size_t i = 0; i < declared.size(); ++i) {
        arguments.push_back({declared[i].name, candidates[i][at[i]]});
      }
      walk([&] { call(type, self, attr.name(), arguments); });
      std::size_t i = 0;
      while (i < at.size() && ++at[i] == candidates[i].size()) at[i++] = 0;
      if (i == at.size()) break;
    }
    // Missing and unknown arguments.
    walk([&] { call(type, self, attr.name(), {}); });
    const Quor::Argument unknown{"noSuchArgument", "0"};
    walk([&] { call(type, self, attr.name(), {&unknown, 1}); });
  }
}

void walkTypes() {
  Walk walk;
  for (const Quor::TypeModule* module : Quor::ModuleRegistry::instance().modules()) {
    for (const Quor::TypeInfo& type : module->types()) {
      walk([&] { makeValue(type); });
      walk([&] { decode(type, "x"); });
      if (type.kind() == Quor::TypeKind::entity) continue;
      Quor::Value value = makeValue(type);
      callEverything(walk, type, nullptr);
      callEverything(walk, type, &value);
      for (const Quor::AttributeInfo& attr : type.attributes()) {
        if (attr.kind() == Quor::AttrKind::callable) continue;
        for (const std::string& text : texts(attr.typeName())) {
          Quor::Value edited = makeValue(type);
          if (walk([&] { set(type, edited, attr.name(), text); })) {
            callEverything(walk, type, &edited);
          }
        }
      }
      for (const std::string& text : variantsOfText(type.encode(value))) {
        Quor::Value decoded = value;
        if (walk([&] { decoded = decode(type, text); })) callEverything(walk, type, &decoded);
      }
      walk([&] { attribute(type, "noSuchAttribute"); });
    }
  }
  walk([&] { Checked::type("Corvane::NoSuchType"); });
  walk.finish("types");
}

// The values every option of a computation is tried with: both states of a flag; a number at
// the small values, at and past the largest the tool parses, and at the largest there is.
std::vector<U64> trialValues(const ComputationOption& option) {
  if (option.kind == OptionKind::flag) return {0, 1};
  return {0, 1, 2, 3, option.largest, option.largest + 1, ~U64{0}};
}

// Every combination of trial values of the computation's options after the chip.
void walkOptions(Walk& walk, const Computation& c, std::size_t option,
                 ComputationArguments& arguments) {
  if (option == c.options.size()) {
    walk([&] { c.run(arguments); });
    return;
  }
  for (U64 value : trialValues(c.options[option])) {
    arguments.set(c.options[option].name, value);
    walkOptions(walk, c, option + 1, arguments);
  }
}

void walkComputations() {
  Walk walk;
  for (Hardware::ChipType chip : chipTypes()) {
    for (const Computation& c : computations()) {
      ComputationArguments arguments(c, chip);
      walkOptions(walk, c, 1, arguments);
    }
  }
  walk.finish("computations");
}

class GuardTest : public ::testing::TestWithParam<Hardware::ChipType> {};

TEST_P(GuardTest, EveryTableOnTheChipRefusesOrAnswers) {
  EXPECT_EXIT(walkTables(GetParam()), ::testing::ExitedWithCode(0), "tables: [0-9]+ calls");
}

INSTANTIATE_TEST_SUITE_P(Chips, GuardTest, ::testing::ValuesIn(chipTypes()),
                         [](const auto& info) { return "chip" + std::to_string(info.param); });

TEST(GuardTest, EveryCallableAndSettableAttributeRefusesOrAnswers) {
  EXPECT_EXIT(walkTypes(), ::testing::ExitedWithCode(0), "types: [0-9]+ calls");
}

TEST(GuardTest, EveryComputationRefusesOrAnswers) {
  EXPECT_EXIT(walkComputations(), ::testing::ExitedWithCode(0), "computations: [0-9]+ calls");
}

}  // namespace
}  // namespace Corvane::Checked
