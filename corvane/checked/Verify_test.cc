// program and verify: every chip's own finished writes verify clean; a flipped bit is told as the
// key or profile it belongs to; the log's cases (missing, repeated, unrelated and bad writes);
// FFC words known and unknown; options refused.

#include "corvane/checked/Verify.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "corvane/checked/Errors.h"
#include "corvane/checked/ModelReader.h"
#include "corvane/checked/Names.h"
#include "corvane/checked/Results.h"
#include "corvane/reflection/AttrText.h"

namespace Corvane::Checked {
namespace {

// Splits at each newline with getline, so a text that ends in a newline gives no empty last line,
// and no line keeps its newline.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Feeds every line to one verifier in order and returns its finish(). The error that read returns
// is dropped here because the result keeps it too. With no options, every option takes its
// default.
Verification verifyLines(Hardware::ChipType chip, const std::vector<std::string>& lines,
                         const ProgramOptions& options = {}) {
  Verifier v(chip, options);
  for (const std::string& line : lines) v.read(line);
  return v.finish();
}

// Always writes aux and block (address in hex, aux and block in decimal), so the verifier places
// the line with them. The words are passed in apart from `w`, so a test can write any image at a
// real place.
std::string logLine(const FinishedWrite& w, const std::vector<U32>& words) {
  std::string line = hex(w.address) + " " + std::to_string(w.aux) + " " + std::to_string(w.block);
  for (U32 word : words) line += " " + wordHex(word);
  return line;
}

// The expected writes for default options: each group's writes joined in group order. Each test
// compares its match count against this.
std::vector<FinishedWrite> writesOf(Hardware::ChipType chip) {
  std::vector<FinishedWrite> writes;
  for (const ProgramGroup& g : program(chip, {})) {
    writes.insert(writes.end(), g.writes.begin(), g.writes.end());
  }
  return writes;
}

// programLog's own output must verify with one match per expected write: nothing missing or
// differing, no error, and no write outside the filled tables.
TEST(Verify, EveryChipsOwnWritesVerifyClean) {
  for (Hardware::ChipType chip : Hardware::kSupportedChipTypes) {
    SCOPED_TRACE(Hardware::chipTypeName(chip));
    const std::vector<FinishedWrite> writes = writesOf(chip);
    const Verification v = verifyLines(chip, linesOf(programLog(chip, program(chip, {}))));
    EXPECT_TRUE(v.clean());
    EXPECT_EQ(v.matches.size(), writes.size());
    EXPECT_TRUE(v.differences.empty() && v.missing.empty() && v.errors.empty());
    EXPECT_EQ(v.notChecked, 0u);
    // A chip without the select registers is said, not refused.
    const bool setA = chipSet(chip) == "A";
    bool noted = false;
    for (const std::string& note : v.notes) noted = noted || note.find("has no Etpp") != note.npos;
    EXPECT_EQ(noted, !setA);
  }
}

// The one difference a log makes whose only write to `target` has bit `bit` flipped.
std::vector<Discrepancy> flipped(Hardware::ChipType chip, const FinishedWrite& target,
                                 unsigned bit) {
  // Copies the chip's whole default log. Only the write whose address, aux and block equal the
  // target's is changed, so the target's own words are never read and may be empty.
  std::vector<std::string> lines;
  for (const FinishedWrite& w : writesOf(chip)) {
    std::vector<U32> words = w.words;
    if (w.address == target.address && w.aux == target.aux && w.block == target.block) {
      // Word bit / 32, bit bit % 32: bit 37 flips bit 5 of words[1]. `bit` must be below 32 times
      // the image's word count, since the index is not checked.
      words[bit / 32] ^= U32{1} << (bit % 32);
    }
    lines.push_back(logLine(w, words));
  }
  const Verification v = verifyLines(chip, lines);
  EXPECT_FALSE(v.clean());
  EXPECT_EQ(v.differences.size(), 1u);
  // Empty rather than indexed when nothing differs, so the caller's size assertion reports the
  // failure instead of reading past the end.
  return v.differences.empty() ? std::vector<Discrepancy>{} : v.differences[0].differences;
}

TEST(Verify, AFlippedSelectionBitIsToldAsItsKey) {
  const Hardware::ChipType chip = Hardware::BCM88690_B0;
  const EgressRemarkingProgram p = egressRemarking(chip, false);
  // Both select registers, each checked at its first, middle and last key.
  for (std::size_t r = 0; r < 2; ++r) {
    const SelectRegisterImage& reg = p.registers[r];
    const unsigned fieldOffset = Entry(reg.name, chip).field(reg.field).offset;
    for (const EgressRemarkingKey& row :
         {p.keys.front(), p.keys[p.keys.size() / 2], p.keys.back()}) {
      // Register 0 holds the keys' fwd placements and register 1 their fwdPlus1 placements.
      const InitialNwkQosSelectPlacement& s = r == 0 ? row.fwd : row.fwdPlus1;
      SCOPED_TRACE(std::string(reg.name) + " key " + std::to_string(row.index));
      FinishedWrite target{reg.name,
                           0,
                           0,
                           reg.image.instances[0].address,
                           reg.image.instances[0].aux,
                           reg.image.instances[0].block,
                           {}};
      // One above the key's offset flips the code's bit 1, so a code of 1 is found as 3, as the
      // found check below expects.
      const std::vector<Discrepancy> d = flipped(chip, target, fieldOffset + s.offset + 1);
      ASSERT_EQ(d.size(), 1u);
      // The difference names the key by its three fields in this order: fwd layer type, fwd+1
      // layer type, ingress QoS valid.
      EXPECT_EQ(d[0].about.at(0).second, stringValue(row.key.fwdLyrQosVarType()));
      EXPECT_EQ(d[0].about.at(1).second, stringValue(row.key.fwdPlus1LyrQosVarType()));
      EXPECT_EQ(d[0].about.at(2).second, stringValue(row.key.ingressNwkQosValid()));
      EXPECT_EQ(d[0].expected, s.code);
      EXPECT_EQ(d[0].found, s.code ^ 2u);
      EXPECT_EQ(d[0].expectedMeaning, stringValue(s.selection));
    }
  }
}

TEST(Verify, AFlippedStrengthBitIsToldAsItsProfileAndStrength) {
  for (Hardware::ChipType chip : {Hardware::BCM88690_B0, Hardware::BCM88870_A0}) {
    // Variant 0's program, checked on two chips.
    const PropagationProgram p = propagation(chip, 0);
    const unsigned fieldOffset = Entry(p.reg.name, chip).field(p.reg.field).offset;
    const Hardware::InstanceAddress& i = p.reg.image.instances[0];
    const FinishedWrite target{p.reg.name, 0, 0, i.address, i.aux, i.block, {}};
    for (const PropagationProfileEntry& profile : p.profiles) {
      const std::string id =
          std::to_string(unsigned{profile.strengths.qosPropagationProfile().qppId()});
      SCOPED_TRACE(std::string(Hardware::chipTypeName(chip)) + " profile " + id);
      // Bit 0 of every packed entry is the low bit of the PHB propagation strength.
      const std::vector<Discrepancy> d = flipped(chip, target, fieldOffset + profile.offset);
      ASSERT_EQ(d.size(), 1u);
      EXPECT_EQ(d[0].about, (std::vector<std::pair<std::string, std::string>>{
                                {"profile", id}, {"strength", "phbPropagationStrength"}}));
      EXPECT_EQ(d[0].expected, profile.strengths.phbPropagationStrength());
      EXPECT_EQ(d[0].found, profile.strengths.phbPropagationStrength() ^ 1u);
    }
    // A bit that no profile's entry holds is told as its word.
    const unsigned last = static_cast<unsigned>(p.reg.image.words.size()) * 32 - 1;
    const std::vector<Discrepancy> d = flipped(chip, target, last);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].about.at(0).first, "word");
  }
}

TEST(Verify, TheLogsCases) {
  const Hardware::ChipType chip = Hardware::BCM88690_B0;
  const std::vector<FinishedWrite> writes = writesOf(chip);
  std::vector<std::string> good;
  for (const FinishedWrite& w : writes) good.push_back(logLine(w, w.words));
  // The first expected write, kept at its place but with all its words zero.
  const std::string wrong = logLine(writes[0], std::vector<U32>(writes[0].words.size(), 0));
  const Entry editing("EgressEditingTable", chip);
  // Entry 5 of instance 0 of a table no computation fills, so its writes count in notChecked and
  // are not compared.
  const Address a = editing.address(editing.place(0, 5, 0));
  const std::string unrelated =
      logLine({"EgressEditingTable", 0, 0, a.address, *a.aux, *a.block, {}}, editing.words());

  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::size_t differences, missing;
    unsigned long notChecked, errors;
  };
  std::vector<std::string> withoutFirst(good.begin() + 1, good.end());
  std::vector<std::string> wrongThenRight = good;
  wrongThenRight.insert(wrongThenRight.begin(), wrong);
  std::vector<std::string> rightThenWrong = good;
  rightThenWrong.push_back(wrong);
  std::vector<std::string> withOthers = good;
  // Two unrelated writes give notChecked 2. The comment and empty lines are neither writes nor
  // errors.
  withOthers.insert(withOthers.begin() + 1, {unrelated, "# a comment", "", unrelated});
  std::vector<std::string> withBad = good;
  // A bad first line is one error, and every good line after it still matches.
  withBad.insert(withBad.begin(), "0x12345 1 2 3");
  const Case cases[] = {
      {"a write missing", withoutFirst, 0, 1, 0, 0},
      {"the last write wins: wrong, then right", wrongThenRight, 0, 0, 0, 0},
      {"the last write wins: right, then wrong", rightThenWrong, 1, 0, 0, 0},
      {"writes to other tables are counted, not checked", withOthers, 0, 0, 2, 0},
      {"a bad line is an error; the rest is read", withBad, 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Verification v = verifyLines(chip, c.lines);
    EXPECT_EQ(v.differences.size(), c.differences);
    EXPECT_EQ(v.missing.size(), c.missing);
    // Every expected write is exactly one of match, difference or missing: withoutFirst gives
    // writes.size() - 1 matches.
    EXPECT_EQ(v.matches.size(), writes.size() - c.differences - c.missing);
    EXPECT_EQ(v.notChecked, c.notChecked);
    EXPECT_EQ(v.errors.size(), c.errors);
    // Unchecked writes and bad lines leave the result clean; only differences and missing writes
    // break it.
    EXPECT_EQ(v.clean(), c.differences == 0 && c.missing == 0);
  }
}

TEST(Verify, FfcWordsAreKnownByValue) {
  const Hardware::ChipType chip = Hardware::BCM88690_B0;
  const FfcInstructionWords words = ffc(chip, 1, false);
  // The last selector's ffc0 word must be non-zero, or it would not be reported among the words.
  const FfcSelectorWords& used = words.selectors.back();
  ASSERT_NE(used.ffc0.word, 0u);
  Entry cam(words.layoutTable, chip);
  // Entry 3 of instance 0 of the layout table.
  const Address a = cam.address(cam.place(0, 3, 0));
  // `cam` is shared by both calls, but each call sets both fields, so no word carries over from
  // the previous line.
  const auto line = [&](U32 ffc0, U32 ffc1) {
    cam.set(cam.field("ffcInstruction0"), fieldValue(ffc0));
    cam.set(cam.field("ffcInstruction1"), fieldValue(ffc1));
    return logLine({words.layoutTable, 0, 0, a.address, *a.aux, *a.block, {}}, cam.words());
  };
  std::vector<std::string> lines;
  for (const FinishedWrite& w : writesOf(chip)) lines.push_back(logLine(w, w.words));

  // ffc1 is zero here, an unused slot, so only ffc0 is reported.
  lines.push_back(line(used.ffc0.word, 0));
  Verification v = verifyLines(chip, lines);
  ASSERT_EQ(v.words.size(), 1u);  // the zero word is an unused slot
  EXPECT_EQ(v.words[0].entry, 3u);
  EXPECT_EQ(v.words[0].field, "ffcInstruction0");
  const std::string expected = "application 1, packet selector " +
                               std::to_string(static_cast<unsigned>(used.packetSelectorType)) +
                               ", ffc0, DEI not encoded";
  EXPECT_NE(std::find(v.words[0].meanings.begin(), v.words[0].meanings.end(), expected),
            v.words[0].meanings.end());
  EXPECT_TRUE(v.clean());

  // The last write to the entry holds a word no application gives.
  lines.push_back(line(used.ffc0.word, 0x1fffff));
  v = verifyLines(chip, lines);
  ASSERT_EQ(v.words.size(), 2u);
  EXPECT_TRUE(v.words[1].meanings.empty());
  EXPECT_FALSE(v.clean());
  // Only the applications asked for are known.
  lines.pop_back();
  EXPECT_FALSE(verifyLines(chip, lines, ProgramOptions{{{"app", {0, 2}}}}).clean());
}

TEST(Verify, OptionsAreCheckedAndApplied) {
  const Hardware::ChipType chip = Hardware::BCM88690_B0;
  // An unknown option, and values beyond their options' ranges, are refused before anything is
  // computed.
  EXPECT_THROW(program(chip, ProgramOptions{{{"no-such-option", {1}}}}), BadInput);
  EXPECT_THROW(program(chip, ProgramOptions{{{"variant", {256}}}}), BadInput);
  EXPECT_THROW(program(chip, ProgramOptions{{{"dei", {2}}}}), BadInput);
  // Two variants, each its group; an application without a decision table is a note.
  const std::vector<ProgramGroup> groups =
      program(chip, ProgramOptions{{{"variant", {0, 1}}, {"app", {3}}}});
  std::vector<std::string> titles;
  for (const ProgramGroup& g : groups) {
    titles.push_back(std::string(g.computation->name) + " " + g.arguments);
  }
  // Groups come in list order. egress-remarking takes no arguments (hence the trailing space), ffc
  // runs once for application 3, and propagation runs once per variant.
  EXPECT_EQ(titles,
            (std::vector<std::string>{"egress-remarking ", "ffc --app 3", "propagation --variant 0",
                                      "propagation --variant 1"}));
  EXPECT_TRUE(groups[1].writes.empty());
  ASSERT_EQ(groups[1].notes.size(), 1u);
  EXPECT_NE(groups[1].notes[0].find("application 3 has no FFC decision table"), std::string::npos);
}

// whereis's reading of a place: the program's own select register read back key by key as the
// program placed it; an FFC word with what it encodes; nothing for a table no computation fills.
TEST(ModelReader, ReadsTheImagesAtThePlacesTheComputationsFill) {
  const Hardware::ChipType chip = Hardware::BCM88690_B0;
  const ModelReader reader(chip);
  const EgressRemarkingProgram p = egressRemarking(chip, false);
  // Register 1, the one holding each key's fwdPlus1 code.
  const Hardware::InstanceAddress& i = p.registers[1].image.instances[0];
  const std::string line = logLine({p.registers[1].name, 0, 0, i.address, i.aux, i.block, {}},
                                   p.registers[1].image.words);
  WriteLog log(chip);
  // std::get throws if the line reads as an error rather than a write, so a line that fails to
  // place fails the test here.
  const auto write = std::get<LogWrite>(*log.read(line));
  const std::vector<ModelReading> model = reader.read(write.places.at(0));
  ASSERT_EQ(model.size(), 1u);
  EXPECT_EQ(model[0].computation->name, "egress-remarking");
  // One reading per key, in key order, each the code and selection the program placed there.
  ASSERT_EQ(model[0].readings.size(), p.keys.size());
  for (std::size_t k = 0; k < p.keys.size(); ++k) {
    EXPECT_EQ(model[0].readings[k].value, p.keys[k].fwdPlus1.code);
    EXPECT_EQ(model[0].readings[k].meaning, stringValue(p.keys[k].fwdPlus1.selection));
  }

  const FfcInstructionWords words = ffc(chip, 2, false);
  Entry cam(words.layoutTable, chip);
  // A fresh entry with only ffc1 set, at entry 7 of instance 1 below.
  cam.set(cam.field("ffcInstruction1"), fieldValue(words.selectors.front().ffc1.word));
  const Address a = cam.address(cam.place(1, 7, 0));
  const auto camWrite = std::get<LogWrite>(
      *log.read(logLine({words.layoutTable, 0, 0, a.address, *a.aux, *a.block, {}}, cam.words())));
  const std::vector<ModelReading> camModel = reader.read(camWrite.places.at(0));
  ASSERT_EQ(camModel.size(), 1u);
  ASSERT_EQ(camModel[0].readings.size(), 2u);
  EXPECT_EQ(camModel[0].readings[0].meaning, "not a word of this application");  // ffc0 is 0
  EXPECT_NE(camModel[0].readings[1].meaning.find("application 2, packet selector"),
            std::string::npos);

  const Entry editing("EgressEditingTable", chip);
  const Address e = editing.address(editing.place(0, 1, 0));
  const auto other = std::get<LogWrite>(*log.read(
      logLine({"EgressEditingTable", 0, 0, e.address, *e.aux, *e.block, {}}, editing.words())));
  // A table that no computation fills gives no model reading at all.
  EXPECT_TRUE(reader.read(other.places.at(0)).empty());
}

}  // namespace
}  // namespace Corvane::Checked
