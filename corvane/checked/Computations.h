#pragma once

// The list of the library's computations, each registered once: its name, its options (name,
// kind, range, default, one line of help), what its JSON holds and how to run it. The tool's
// computation commands, their completion and man page, the Python functions (signatures and
// docstrings) and the guard test are all made from this list, so a computation added here appears
// in each of them.
//
//   const Checked::Computation& c = *Checked::findComputation("ffc");
//   Checked::ComputationArguments args(c, chip);
//   args.set("app", 1);
//   std::cout << c.run(args) << '\n';       // the JSON of Results.h's toJson
//
// The typed results and their one JSON form are in Results.h; a front end that shows a result
// in another form (the tool's text tables) calls the typed function with the same arguments.

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "corvane/platform/ChipType.h"
#include "corvane/platform/Export.h"
#include "corvane/platform/Types.h"

namespace Corvane::Checked {

enum class OptionKind {
  chip,    // a chip by name or number; the first option of every computation, always required
  flag,    // off unless given
  number,  // an unsigned number
};

struct ComputationOption {
  // As the tool spells it after "--"; Python's keyword is the same with '_' for '-'.
  std::string_view name{};
  OptionKind kind{};
  // How a refusal names the value ("application 3 has no ..."); numbers only.
  std::string_view noun{};
  // The largest number the tool's text parser takes; numbers only.
  U64 largest = 0;
  // The value when the option is not given; none for a required number.
  std::optional<U64> fallback{};
  // One line of help; the accepted values are named here ("the QoS application: 0, 1 or 2").
  std::string_view help{};
  // The value's name in usage lines ("N"); numbers only.
  std::string_view valueName = "N";
  // Every value a required number can take, for a program of every one; numbers only.
  std::span<const U64> choices{};

  CORVANE_API std::string pythonName() const;
  bool required() const noexcept { return kind == OptionKind::chip || !fallback; }
};

struct Computation;

// The arguments of one run: the chip, and every other option's value by its name. Options not
// set keep their fallback; a required number left unset makes the run a BadUse.
class CORVANE_API ComputationArguments {
 public:
  static constexpr std::size_t kMaxOptions = 8;

  ComputationArguments(const Computation& computation, Hardware::ChipType chip);

  // BadUse for a name the computation has no option of, or the chip option.
  void set(std::string_view option, U64 value);

  const Computation& computation() const noexcept { return *computation_; }
  Hardware::ChipType chip() const noexcept { return chip_; }
  // The value of a number or flag option; BadUse for a name the computation does not list.
  U64 number(std::string_view option) const;
  bool flag(std::string_view option) const { return number(option) != 0; }
  // Whether every required option has a value.
  bool complete() const noexcept;

 private:
  std::size_t index(std::string_view option) const noexcept;

  const Computation* computation_;
  Hardware::ChipType chip_;
  std::array<std::optional<U64>, kMaxOptions> values_{};
};

// One write of a finished result: an instance of a register and its image.
struct FinishedWrite {
  std::string_view table;
  U8 variant = 0;
  U32 instance = 0;
  U32 address = 0;
  U32 aux = 0;
  U32 block = 0;
  std::vector<U32> words;
};

// A difference between a finished image and one found, in the model's terms: what it is about
// (("fwdLyrQosVarType", "qosVarTypeIpv4Tos"), ... or ("profile", "1"), ("strength", ...)), the
// value computed and the value found, each with what it means where the model names it.
struct Discrepancy {
  std::vector<std::pair<std::string, std::string>> about;
  U64 expected = 0;
  U64 found = 0;
  std::string expectedMeaning;
  std::string foundMeaning;
};

// What an image at a place a computation fills means in the model: what a part is about
// (("fwdLyrQosVarType", ...) or ("profile", "1"), ("strength", ...)), its value, and what the
// value means where the model names it.
struct Reading {
  std::vector<std::pair<std::string, std::string>> about;
  U64 value = 0;
  std::string meaning;
};
// Reads an image of a table the result fills (words of the table's width): nothing for a table
// of no write of the result.
using ImageReader =
    std::function<std::vector<Reading>(std::string_view table, std::span<const U32> words)>;

// Words a computation gives without a place (the caller chooses the entries): the table and
// fields they go to, and every word with what it encodes.
struct WordTable {
  std::string_view table;
  std::vector<std::string_view> fields;
  std::multimap<U32, std::string> meanings;
};

struct Computation {
  // The tool's command; Python's function is the same with '_' for '-'.
  std::string_view name;
  // One line: the tool's help of the command and the first line of Python's docstring.
  std::string_view summary;
  // The keys of the JSON result, as lines for help texts.
  std::string_view keys;
  // What makes a run a BadInput, as one sentence.
  std::string_view refusals;
  // The result's type in the Python stub (a TypedDict).
  std::string_view resultType;
  // The chip option first, then the others in the order Python takes them by position.
  std::span<const ComputationOption> options;
  // Computes the result and returns its JSON; arguments are complete.
  std::string (*json)(const ComputationArguments& arguments);
  // For `program` and `verify`, where the result has them: its finished writes; the differences
  // of an image found where one of them goes, in the model's terms (the bits of the image that
  // no part of the model reads are told as words); its words without a place.
  std::vector<FinishedWrite> (*writes)(const ComputationArguments& arguments) = nullptr;
  std::vector<Discrepancy> (*explain)(const ComputationArguments& arguments,
                                      const FinishedWrite& expected,
                                      std::span<const U32> found) = nullptr;
  WordTable (*words)(const ComputationArguments& arguments) = nullptr;
  // The reader of its writes' images in the model's terms, the result computed once.
  ImageReader (*reader)(const ComputationArguments& arguments) = nullptr;

  // The JSON text of the result (Results.h's toJson); BadUse when a required option is unset,
  // BadInput when the chip or a value is refused.
  CORVANE_API std::string run(const ComputationArguments& arguments) const;
  CORVANE_API std::string pythonName() const;
  // "ffc(chip, app, dei=False)": the Python signature.
  CORVANE_API std::string pythonSignature() const;
};

// Every computation, in name order.
CORVANE_API std::span<const Computation> computations() noexcept;
// nullptr for a name that is not a computation.
CORVANE_API const Computation* findComputation(std::string_view name) noexcept;

}  // namespace Corvane::Checked
