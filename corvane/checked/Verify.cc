/*
 * Expands every computation into runs for one chip, one run per combination of its option values.
 * Each run gives finished writes, a word table or both. program, programLog and programJson list
 * what those runs produce. Verifier is built from the same runs, then fed log lines through read,
 * which keeps the last write seen at each address, aux and block. finish compares those writes
 * with the expected ones and names the words found in word tables. ModelReader maps one placed
 * entry back to the readings of the computations that write its table. Option 0 of a computation
 * is never filled from option values.
 */
#include "corvane/checked/Verify.h"

#include <sstream>

#include "corvane/checked/Errors.h"
#include "corvane/checked/ModelReader.h"
#include "corvane/checked/Names.h"
#include "corvane/checked/Results.h"
#include "corvane/checked/internal/Json.h"

namespace Corvane::Checked {
namespace {

using detail::Json;

// One run of a computation: its arguments and how the tool spells the options set.
struct Run {
  ComputationArguments arguments;
  std::string text;
};

// "--app 1 --dei": the options after the chip as the tool spells them, a flag only when on.
std::string argumentsText(const ComputationArguments& arguments) {
  // Flags that are off are left out, and numbers are followed by their value. For example, with
  // app 1 and dei 0 the text is "--app 1".
  const Computation& c = arguments.computation();
  std::string text;
  for (std::size_t i = 1; i < c.options.size(); ++i) {
    const ComputationOption& o = c.options[i];
    const U64 value = arguments.number(o.name);
    if (o.kind == OptionKind::flag && value == 0) continue;
    text += (text.empty() ? "--" : " --") + std::string(o.name);
    if (o.kind == OptionKind::number) text += " " + std::to_string(value);
  }
  return text;
}

// The options given that no computation has, refused; and every value checked against its
// option's range, as the tool's parser checks a typed one.
void checkOptions(const ProgramOptions& options) {
  // Each given name is looked up among the non-chip options of every computation. When several
  // computations share a name, the last one found sets the kind and range checked.
  for (const auto& [name, values] : options.values) {
    const ComputationOption* known = nullptr;
    for (const Computation& c : computations()) {
      for (const ComputationOption& o : c.options) {
        if (o.kind != OptionKind::chip && o.name == name) known = &o;
      }
    }
    if (known == nullptr) {
      throw BadInput("no computation has an option '" + echoText(name) + "'");
    }
    for (U64 value : values) {
      if (known->kind == OptionKind::flag && value > 1) {
        throw BadInput("--" + name + " is a flag: 0 or 1, not " + std::to_string(value));
      }
      // A number option's values are held to the option's largest value, and checkAtMost names the
      // option by its noun when it refuses.
      if (known->kind == OptionKind::number) checkAtMost(value, known->noun, known->largest);
    }
  }
}

// Every run of the computation: each combination of its options' values. A required number
// that was not given and lists no choices leaves the computation out, with a note.
void addRuns(std::vector<Run>& runs, std::vector<std::string>& notes, const Computation& c,
             Hardware::ChipType chip, const ProgramOptions& options) {
  // values is indexed like c.options, so slot 0 stays empty.
  std::vector<std::vector<U64>> values(c.options.size());
  for (std::size_t i = 1; i < c.options.size(); ++i) {
    const ComputationOption& o = c.options[i];
    const auto given = options.values.find(o.name);
    // A given, non-empty list wins. Otherwise the option's fallback is used, then all of its
    // choices. When none of these exists, a note is added and the computation adds no runs at all.
    if (given != options.values.end() && !given->second.empty()) {
      values[i] = given->second;
    } else if (o.fallback) {
      values[i] = {*o.fallback};
    } else if (!o.choices.empty()) {
      values[i].assign(o.choices.begin(), o.choices.end());
    } else {
      notes.push_back(std::string(c.name) + ": --" + std::string(o.name) + " is required");
      return;
    }
  }
  // Steps through the combinations like an odometer, with the last option turning fastest. For
  // example, with values {0, 1} and {0, 1, 2} the runs are (0,0), (0,1), (0,2), (1,0), (1,1) and
  // (1,2). A computation with only option 0 gives exactly one run.
  std::vector<std::size_t> at(c.options.size(), 0);
  while (true) {
    ComputationArguments arguments(c, chip);
    for (std::size_t i = 1; i < c.options.size(); ++i) {
      arguments.set(c.options[i].name, values[i][at[i]]);
    }
    runs.push_back({arguments, argumentsText(arguments)});
    // The next combination, the last option fastest.
    std::size_t i = c.options.size();
    while (--i > 0 && ++at[i] == values[i].size()) at[i] = 0;
    if (i == 0) return;
  }
}

// Options are checked before any run is built, so an unknown option refuses the whole request.
// Notes from computations that are left out pile up in the caller's vector.
std::vector<Run> runsOf(Hardware::ChipType chip, const ProgramOptions& options,
                        std::vector<std::string>& notes) {
  checkOptions(options);
  std::vector<Run> runs;
  for (const Computation& c : computations()) addRuns(runs, notes, c, chip, options);
  return runs;
}

std::string title(const Run& run) {
  const std::string name(run.arguments.computation().name);
  return run.text.empty() ? name : name + " " + run.text;
}

// "0x00018e00 application 1, packet selector 3, ffc0, DEI not encoded" a word.
std::vector<std::string> wordLines(const WordTable& table) {
  std::vector<std::string> lines;
  std::string fields;
  for (std::string_view f : table.fields) fields += (fields.empty() ? "" : ", ") + std::string(f);
  lines.push_back("its words go to " + std::string(table.table) + " (" + fields +
                  ") at entries the host chooses:");
  for (const auto& [word, meaning] : table.meanings) {
    lines.push_back(wordHex(word) + " " + meaning);
  }
  return lines;
}

// Reads the toggle at call time, so the JSON shows the state as read when it is written.
Json toggleJson() {
  return {{"name", kMplsExpNwkQosNormalizationOnIngressToggle},
          {"file", kQosToggleFile},
          {"state", toggleMplsExpNwkQosNormalizationOnIngressEnabled()}};
}

// Holds the keys shared by each write and each checked write. Only the address is written in hex.
Json writeJson(const FinishedWrite& w) {
  return {{"table", w.table},          {"variant", w.variant}, {"instance", w.instance},
          {"address", hex(w.address)}, {"aux", w.aux},         {"block", w.block}};
}

// For a write the log lacks, found is empty, so both line and found are written as null. Each
// difference's about pairs become one object.
Json checkedJson(const CheckedWrite& c) {
  Json j = {{"computation", c.computation->name}, {"arguments", c.arguments}};
  j.update(writeJson(c.expected));
  j["line"] = c.found ? Json(c.line) : Json(nullptr);
  j["expected"] = detail::wordsJson(c.expected.words);
  j["found"] = c.found ? detail::wordsJson(*c.found) : Json(nullptr);
  Json differences = Json::array();
  for (const Discrepancy& d : c.differences) {
    Json about = Json::object();
    for (const auto& [key, value] : d.about) about[key] = value;
    differences.push_back({{"about", about},
                           {"expected", d.expected},
                           {"found", d.found},
                           {"expectedMeaning", d.expectedMeaning},
                           {"foundMeaning", d.foundMeaning}});
  }
  j["differences"] = differences;
  return j;
}

}  // namespace

// Notes come first, each as a group with no computation. A BadInput from a run's writes or words
// becomes a note on that run's group and does not stop the other runs. Writes are taken before
// words, so a group keeps its writes when its word table is refused.
std::vector<ProgramGroup> program(Hardware::ChipType chip, const ProgramOptions& options) {
  std::vector<std::string> notes;
  const std::vector<Run> runs = runsOf(chip, options, notes);
  std::vector<ProgramGroup> groups;
  for (const std::string& note : notes) groups.push_back({nullptr, {}, {}, {note}});
  for (const Run& run : runs) {
    const Computation& c = run.arguments.computation();
    ProgramGroup group{&c, run.text, {}, {}};
    try {
      if (c.writes != nullptr) group.writes = c.writes(run.arguments);
      if (c.words != nullptr) group.notes = wordLines(c.words(run.arguments));
    } catch (const BadInput& e) {
      group.notes.push_back(e.what());
    }
    groups.push_back(std::move(group));
  }
  return groups;
}

// Groups without a computation get the heading "# note". Each write is one line: the hex address,
// aux, block and hex words, starting with word 0.
std::string programLog(Hardware::ChipType chip, const std::vector<ProgramGroup>& groups) {
  std::ostringstream out;
  out << "# The finished writes of every computation on " << Hardware::chipTypeName(chip) << " ("
      << kMplsExpNwkQosNormalizationOnIngressToggle << " "
      << (toggleMplsExpNwkQosNormalizationOnIngressEnabled() ? "on" : "off") << ", as read)\n"
      << "# ADDRESS AUX BLOCK WORD... (word 0 first), one write per line\n";
  for (const ProgramGroup& g : groups) {
    out << "\n# "
        << (g.computation == nullptr ? std::string("note") : std::string(g.computation->name))
        << (g.arguments.empty() ? "" : " ") << g.arguments << '\n';
    for (const std::string& note : g.notes) out << "# " << note << '\n';
    for (const FinishedWrite& w : g.writes) {
      out << hex(w.address) << ' ' << w.aux << ' ' << w.block;
      for (U32 word : w.words) out << ' ' << wordHex(word);
      out << '\n';
    }
  }
  return out.str();
}

// Matches programLog group for group, with the same null-computation groups, and adds each write's
// image under "image".
std::string programJson(Hardware::ChipType chip, const std::vector<ProgramGroup>& groups) {
  Json list = Json::array();
  for (const ProgramGroup& g : groups) {
    Json writes = Json::array();
    for (const FinishedWrite& w : g.writes) {
      Json j = writeJson(w);
      j["image"] = detail::wordsJson(w.words);
      writes.push_back(std::move(j));
    }
    list.push_back(
        {{"computation", g.computation == nullptr ? Json(nullptr) : Json(g.computation->name)},
         {"arguments", g.arguments},
         {"writes", writes},
         {"notes", g.notes}});
  }
  return Json{{"chip", Hardware::chipTypeName(chip)}, {"toggle", toggleJson()}, {"groups", list}}
      .dump(2);
}

// Any difference, any missing write, or any word found with no known meaning makes the
// verification unclean. Matches, log errors and lines not checked have no effect on clean.
bool Verification::clean() const noexcept {
  if (!differences.empty() || !missing.empty()) return false;
  for (const WordFound& w : words) {
    if (w.meanings.empty()) return false;
  }
  return true;
}

// Each run is pushed before its writes, because an expected write stores runs_.size() - 1 as the
// index of its run. filled_ holds every table a run writes, which limits what read records. When a
// run's word table is refused, the writes it already added stay.
Verifier::Verifier(Hardware::ChipType chip, const ProgramOptions& options)
    : chip_(chip), log_(chip) {
  for (Run& run : runsOf(chip, options, notes_)) {
    const Computation& c = run.arguments.computation();
    runs_.push_back(run.arguments);
    try {
      if (c.writes != nullptr) {
        for (FinishedWrite& w : c.writes(run.arguments)) {
          filled_.emplace(w.table);
          expected_.push_back({runs_.size() - 1, std::move(w)});
        }
      }
      if (c.words != nullptr) {
        WordTable table = c.words(run.arguments);
        filled_.emplace(table.table);
        wordTables_.emplace_back(&c, std::move(table));
      }
    } catch (const BadInput& e) {
      notes_.push_back(title(run) + ": " + e.what());
    }
  }
}

// An empty result from the log reader ends the line at once. Errors past kMaxErrorsKept are only
// counted, but each error is still returned to the caller.
std::optional<LogError> Verifier::read(std::string_view line) {
  auto read = log_.read(line);
  if (!read) return std::nullopt;
  if (const LogError* error = std::get_if<LogError>(&*read)) {
    if (errors_.size() < Verification::kMaxErrorsKept) {
      errors_.push_back(*error);
    } else {
      ++errorsNotKept_;
    }
    return *error;
  }
  const LogWrite& write = std::get<LogWrite>(*read);
  // Only the first place on a table some run fills is recorded, and that ends the line. A line
  // with no such place counts once as not checked.
  for (const Placed& p : write.places) {
    const std::string_view table = p.location.table.name();
    if (filled_.find(table) == filled_.end()) continue;
    bool wordTable = false;
    for (const auto& [computation, words] : wordTables_)
      wordTable = wordTable || words.table == table;
    // The key is address, aux and block, so a later write to the same place replaces an earlier
    // one and the last write wins. The placement is kept only for word tables, and it is reset so
    // that a non-word-table write drops an earlier placement at the same key.
    Written& slot = written_[{p.location.address, p.location.aux, p.location.block}];
    slot.words = p.entry.words();
    slot.line = write.line;
    if (wordTable) {
      slot.placed = p;
    } else {
      slot.placed.reset();
    }
    return std::nullopt;
  }
  ++notChecked_;
  return std::nullopt;
}

// Each expected write is looked up at its address, aux and block. No write there makes it missing,
// equal words make it a match, and anything else is a difference, explained when the computation
// can explain it. Line stays 0 for a missing write.
Verification Verifier::finish() const {
  Verification v{chip_, {}, {}, {}, {}, notChecked_, errors_, errorsNotKept_, notes_};
  for (const Expected& e : expected_) {
    const ComputationArguments& arguments = runs_[e.run];
    const Computation& c = arguments.computation();
    CheckedWrite checked{&c, argumentsText(arguments), e.write, std::nullopt, 0, {}};
    const auto found = written_.find({e.write.address, e.write.aux, e.write.block});
    if (found == written_.end()) {
      v.missing.push_back(std::move(checked));
      continue;
    }
    checked.found = found->second.words;
    checked.line = found->second.line;
    if (found->second.words == e.write.words) {
      v.matches.push_back(std::move(checked));
      continue;
    }
    if (c.explain != nullptr) checked.differences = c.explain(arguments, e.write, *checked.found);
    v.differences.push_back(std::move(checked));
  }
  // Only slots written to word tables are decoded here. The fields to read are the union over
  // every word table on that table, in first-seen order.
  for (const auto& [key, slot] : written_) {
    if (!slot.placed) continue;
    const Placed& p = *slot.placed;
    const std::string_view table = p.location.table.name();
    std::vector<std::string_view> fields;
    for (const auto& [computation, words] : wordTables_) {
      if (words.table != table) continue;
      for (std::string_view f : words.fields) {
        if (std::find(fields.begin(), fields.end(), f) == fields.end()) fields.push_back(f);
      }
    }
    for (std::string_view field : fields) {
      const U32 word = p.entry.get(p.entry.field(field))[0];
      if (word == 0) continue;  // an entry not in use
      WordFound found{nullptr,
                      std::string(table),
                      p.location.place.instance,
                      static_cast<U32>(p.location.place.entry),
                      std::string(field),
                      word,
                      slot.line,
                      {}};
      // The word takes its meanings from every word table on this table. The computation kept is
      // the last matching one. A word with no meaning leaves the verification unclean.
      for (const auto& [computation, words] : wordTables_) {
        if (words.table != table) continue;
        found.computation = computation;
        const auto [first, last] = words.meanings.equal_range(word);
        for (auto m = first; m != last; ++m) found.meanings.push_back(m->second);
      }
      v.words.push_back(std::move(found));
    }
  }
  return v;
}

std::string toJson(const Verification& v) {
  const auto list = [](const std::vector<CheckedWrite>& writes) {
    Json j = Json::array();
    for (const CheckedWrite& c : writes) j.push_back(checkedJson(c));
    return j;
  };
  Json words = Json::array();
  for (const WordFound& w : v.words) {
    words.push_back({{"computation", w.computation->name},
                     {"table", w.table},
                     {"instance", w.instance},
                     {"entry", w.entry},
                     {"field", w.field},
                     {"word", wordHex(w.word)},
                     {"line", w.line},
                     {"meanings", w.meanings}});
  }
  Json errors = Json::array();
  // Only the kept errors are listed. Those dropped past the limit appear only as the errorsNotKept
  // count.
  for (const LogError& e : v.errors) errors.push_back({{"line", e.line}, {"message", e.message}});
  return Json{{"chip", Hardware::chipTypeName(v.chip)},
              {"toggle", toggleJson()},
              {"clean", v.clean()},
              {"matches", list(v.matches)},
              {"differences", list(v.differences)},
              {"missing", list(v.missing)},
              {"words", words},
              {"notChecked", v.notChecked},
              {"errors", errors},
              {"errorsNotKept", v.errorsNotKept},
              {"notes", v.notes}}
      .dump(2);
}

// Runs are built with no options given, so each option takes its fallback or all its choices.
// Computations that need a number given are dropped, and their notes are discarded. Only
// computations that have both a reader and writes are kept for reading. Each records the table and
// variant pairs it writes.
ModelReader::ModelReader(Hardware::ChipType chip) : chip_(chip) {
  std::vector<std::string> notes;
  for (const auto& [arguments, text] : runsOf(chip, {}, notes)) {
    const Computation& c = arguments.computation();
    try {
      if (c.reader != nullptr && c.writes != nullptr) {
        Run run{&c, text, c.reader(arguments), {}};
        for (const FinishedWrite& w : c.writes(arguments)) {
          run.places.emplace(std::string(w.table), w.variant);
        }
        runs_.push_back(std::move(run));
      }
      if (c.words != nullptr) words_.push_back({&c, text, c.words(arguments)});
    } catch (const BadInput&) {
      // The chip lacks what the computation writes: nothing of it to read.
    }
  }
}

// An entry that is not decoded, or that is on another chip, gives no readings. A run's reader is
// consulted only for the tables and variants it writes, and empty results are dropped. Each word
// table on the entry's table gives a reading for every field, zero words included. A field's
// meanings are joined with "; ", or replaced by a fixed phrase when the word has none.
std::vector<ModelReading> ModelReader::read(const Placed& placed) const {
  std::vector<ModelReading> out;
  const Location& l = placed.location;
  if (!placed.decoded || l.chip != chip_) return out;
  const std::string table(l.table.name());
  const std::vector<U32> image = placed.entry.words();
  for (const Run& run : runs_) {
    if (run.places.count({table, l.variant}) == 0) continue;
    std::vector<Reading> readings = run.reader(table, image);
    if (!readings.empty()) out.push_back({run.computation, run.arguments, std::move(readings)});
  }
  for (const Words& w : words_) {
    if (w.table.table != table) continue;
    ModelReading reading{w.computation, w.arguments, {}};
    for (std::string_view field : w.table.fields) {
      const U32 word = placed.entry.get(placed.entry.field(field))[0];
      std::string meaning;
      const auto [first, last] = w.table.meanings.equal_range(word);
      for (auto m = first; m != last; ++m) meaning += (meaning.empty() ? "" : "; ") + m->second;
      reading.readings.push_back({{{"field", std::string(field)}},
                                  word,
                                  meaning.empty() ? "not a word of this application" : meaning});
    }
    out.push_back(std::move(reading));
  }
  return out;
}

}  // namespace Corvane::Checked
