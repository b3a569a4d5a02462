#pragma once

// Is a chip programmed the way the library computes it? The finished writes of every computation
// of the list (Computations.h) for a chip, as one write log (`program`), and a write log or
// register dump checked against them (`verify`), its differences told in the model's terms: the
// key whose selection code differs, the profile and strength, the FFC word and what it encodes.
//
//   const Checked::ProgramOptions options;                       // every option at its default
//   std::cout << Checked::programLog(Checked::program(chip, options));
//   Checked::Verifier v(chip, options);
//   for (std::string line; std::getline(in, line);) v.read(line);
//   const Checked::Verification result = v.finish();
//   std::cout << Checked::toJson(result);
//
// A computation whose registers the chip lacks, or an option that does not apply to it, is a
// note of the result, not a refusal. A verifier keeps the last write of every place of the log
// (last write wins), so its memory follows the number of places written, not the log's length.

#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>
#include <vector>

#include "corvane/checked/Computations.h"
#include "corvane/checked/Whereis.h"
#include "corvane/platform/ChipType.h"
#include "corvane/platform/Export.h"
#include "corvane/platform/Types.h"

namespace Corvane::Checked {

// The values of the computations' options by name ("variant", "app", "named-fwd-plus1-rewrite");
// a number may have several values, each computed. An option not given takes its default; a
// required number not given takes every value it lists as its choices.
struct ProgramOptions {
  std::map<std::string, std::vector<U64>, std::less<>> values;
};

// One computation run with one set of arguments: its writes and what it says beside them.
struct ProgramGroup {
  const Computation* computation;
  std::string arguments;  // "--app 1 --dei": the options that were set, as the tool spells them
  std::vector<FinishedWrite> writes;
  std::vector<std::string> notes;  // one line each: a result without a place, a refusal
};

// Every computation of the list for the chip, in the list's order, each with every combination
// of the options' values. BadInput for an option no computation has, or a value beyond its
// option's range (the tool's parse limit).
CORVANE_API std::vector<ProgramGroup> program(Hardware::ChipType chip,
                                              const ProgramOptions& options);
// The groups as one write log that `whereis --from` and `verify` read: a "# computation" comment
// before each group, its notes as comments, then ADDRESS AUX BLOCK WORD... a write.
CORVANE_API std::string programLog(Hardware::ChipType chip,
                                   const std::vector<ProgramGroup>& groups);
// {"chip", "toggle", "groups": [{"computation", "arguments", "writes": [{"table", "variant",
// "instance", "address", "aux", "block", "image"}], "notes"}]}.
CORVANE_API std::string programJson(Hardware::ChipType chip,
                                    const std::vector<ProgramGroup>& groups);

// An expected write and what the log last wrote there (nothing when it never did).
struct CheckedWrite {
  const Computation* computation;
  std::string arguments;  // as ProgramGroup::arguments
  FinishedWrite expected;
  std::optional<std::vector<U32>> found;
  U64 line = 0;                          // the log's line of the last write there
  std::vector<Discrepancy> differences;  // in the model's terms; empty for a match
};

// A word of a table that a computation fills with words of its own, placed by the caller: where
// the log wrote it, and what it is among the computation's words (none: not one of them).
struct WordFound {
  const Computation* computation;
  std::string table;
  U32 instance;
  U32 entry;
  std::string field;
  U32 word;
  U64 line;
  std::vector<std::string> meanings;
};

struct Verification {
  Hardware::ChipType chip;
  std::vector<CheckedWrite> matches;
  std::vector<CheckedWrite> differences;
  std::vector<CheckedWrite> missing;
  std::vector<WordFound> words;  // every non-zero word of those tables, known or not
  unsigned long notChecked = 0;  // writes to tables that no computation fills
  std::vector<LogError> errors;  // lines that could not be placed, the first kMaxErrorsKept
  unsigned long errorsNotKept = 0;
  std::vector<std::string> notes;

  // Bad lines beyond this many are counted, not kept: a log of nothing but bad lines must not
  // grow the verifier without end.
  static constexpr std::size_t kMaxErrorsKept = 1000;

  // Nothing differs, nothing is missing and every word is known.
  CORVANE_API bool clean() const noexcept;
};

// Checks a log against the chip's finished writes, fed one line at a time.
class CORVANE_API Verifier {
 public:
  Verifier(Hardware::ChipType chip, const ProgramOptions& options);
  // The line's error, if it could not be placed (it is also kept for the result).
  std::optional<LogError> read(std::string_view line);
  Verification finish() const;

 private:
  struct Expected {
    std::size_t run;
    FinishedWrite write;
  };
  struct Written {
    std::vector<U32> words;
    U64 line;
    std::optional<Placed> placed;  // kept for the places of word tables only
  };
  Hardware::ChipType chip_;
  std::vector<ComputationArguments> runs_;
  std::vector<Expected> expected_;
  std::vector<std::pair<const Computation*, WordTable>> wordTables_;
  std::vector<std::string> notes_;
  std::set<std::string, std::less<>> filled_;  // the tables the computations fill
  WriteLog log_;
  // The last write of every place of a table a computation fills, by address, aux and block.
  std::map<std::tuple<U32, U32, U32>, Written> written_;
  std::vector<LogError> errors_;
  unsigned long errorsNotKept_ = 0;
  unsigned long notChecked_ = 0;
};

// {"chip", "toggle", "clean", "matches": [...], "differences": [...], "missing": [...],
// "words": [...], "notChecked", "errors": [...], "errorsNotKept", "notes": [...]}; a checked
// write as {"computation", "arguments", "table", "variant", "instance", "address", "aux",
// "block", "line", "expected", "found", "differences": [{"about": {...}, "expected", "found",
// "expectedMeaning", "foundMeaning"}]}.
CORVANE_API std::string toJson(const Verification& verification);

}  // namespace Corvane::Checked
