// The FFC decision table, every selector and slot of the three applications, with and without
// DEI, on chips of FapType 3 (where the MPLS normalisation toggle chooses the Off cells) and of
// other families (where it never does), checked through ffcInstruction and through the finished
// words.
//
// Built twice: with the feature toggle at its default (on), and, with CORVANE_TOGGLE_OFF defined,
// as its own program that runs with a toggle file turning it off (the toggle is read once per
// process).

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

#include "corvane/qos/driver/FfcInstructionWords.h"
#include "corvane/qos/driver/QosToggles.h"
#include "corvane/qos/driver/ToggleState_test.h"
#include "corvane/qos/types/QosBasicTypes.h"

namespace {

using namespace Corvane;
using Hardware::ChipType;

using CorvaneTest::kToggleOn;

struct Cell {
  unsigned index, fieldOffset, fieldSize, keyOffset;
};

// One line of the decision table: its selectors, and per slot the plain cell, the DEI cell, the
// Off cell (normalisation off) and the Off cell with DEI, where the table gives them.
struct Line {
  unsigned app;
  std::vector<unsigned> selectors;
  Cell ffc0;
  Cell ffc1;
  std::optional<Cell> ffc0Dei = {}, ffc1Dei = {};
  std::optional<Cell> ffc0Off = {}, ffc1Off = {};
  std::optional<Cell> ffc0OffDei = {}, ffc1OffDei = {};
};

const std::vector<Line>& decisionTable() {
  static const std::vector<Line> lines = {
      // Application 0.
      {0, {0, 18, 19}, {0, 0, 0, 0}, {0, 0, 0, 0}},
      {0, {1, 2}, {0, 1037, 1, 0}, {0, 1039, 0, 2}, Cell{0, 1036, 1, 0}, Cell{0, 1038, 1, 2}},
      {0, {15}, {1, 1138, 2, 0}, {1, 1141, 2, 3}},
      {0, {16}, {1, 1142, 2, 0}, {1, 1145, 2, 3}},
      {0, {17, 34, 35}, {1, 1129, 0, 0}, {1, 1130, 1, 1}},
      {0, {25}, {0, 1138, 2, 0}, {0, 1141, 2, 3}},
      {0, {26}, {0, 1142, 2, 0}, {0, 1145, 2, 3}},
      {0, {33}, {0, 1129, 0, 0}, {0, 1130, 1, 1}},
      // Application 1.
      {1, {3, 12}, {1, 1136, 0, 0}, {1, 1137, 0, 1}},
      {1, {4}, {0, 1037, 2, 0}, {0, 992, 1, 3}, Cell{0, 1036, 3, 0}, Cell{0, 992, 1, 4}},
      {1, {5}, {0, 1037, 2, 0}, {0, 960, 1, 3}, Cell{0, 1036, 3, 0}, Cell{0, 960, 1, 4}},
      {1, {6, 13}, {1, 1140, 0, 0}, {1, 1141, 0, 1}},
      {1, {7}, {0, 1037, 2, 0}, {0, 996, 1, 3}, Cell{0, 1036, 3, 0}, Cell{0, 996, 1, 4}},
      {1, {8}, {0, 1037, 2, 0}, {0, 964, 1, 3}, Cell{0, 1036, 3, 0}, Cell{0, 964, 1, 4}},
      {1,
       {9, 14},
       {1, 1129, 0, 0},
       {1, 1130, 1, 1},
       {},
       {},
       Cell{3, 1136, 0, 0},
       Cell{3, 1137, 0, 1}},
      {1,
       {10, 11},
       {1, 1129, 0, 0},
       {1, 1130, 1, 1},
       {},
       {},
       Cell{0, 1037, 2, 0},
       Cell{3, 1136, 1, 3},
       Cell{0, 1036, 3, 0},
       Cell{3, 1136, 1, 4}},
      {1, {15, 20, 22, 27}, {1, 1136, 3, 0}, {1, 1140, 3, 4}},
      {1, {16, 21, 23, 28}, {1, 1140, 3, 0}, {1, 1144, 3, 4}},
      {1, {17}, {1, 1129, 0, 0}, {1, 1130, 1, 1}, {}, {}, Cell{3, 1136, 3, 0}, Cell{3, 1140, 3, 4}},
      {1, {24}, {1, 1129, 0, 0}, {1, 1130, 1, 1}},
      {1, {25}, {0, 1136, 3, 0}, {0, 1140, 3, 4}},
      {1, {26}, {0, 1140, 3, 0}, {0, 1144, 3, 4}},
      // Application 2.
      {2, {36}, {0, 1136, 3, 0}, {0, 1140, 3, 4}},
      {2, {37}, {0, 1140, 3, 0}, {0, 1144, 3, 4}},
  };
  return lines;
}

// The cell the table gives for a slot, given the DEI flag and whether normalisation is on.
Cell expectedCell(const Line& line, FfcInstructions::Type slot, bool dei, bool normalizationOn) {
  const bool first = slot == FfcInstructions::ffc0;
  const std::optional<Cell>& off = first ? line.ffc0Off : line.ffc1Off;
  const std::optional<Cell>& offDei = first ? line.ffc0OffDei : line.ffc1OffDei;
  const std::optional<Cell>& withDei = first ? line.ffc0Dei : line.ffc1Dei;
  if (!normalizationOn && off) return dei && offDei ? *offDei : *off;
  if (dei && withDei) return *withDei;
  return first ? line.ffc0 : line.ffc1;
}

U32 word(const Cell& c, const FfcInstructions& f) {
  return c.index << f.indexShiftBits().value() | c.fieldOffset << f.fieldOffsetShiftBits().value() |
         c.fieldSize << f.fieldSizeShiftBits().value() | c.keyOffset;
}

struct Chip {
  ChipType chip;
  bool fapType3;
};
// Two FapType-3 chips with different layouts, and chips of FapTypes 4 and 5.
constexpr Chip kChips[] = {{Hardware::BCM88690_B0, true},
                           {Hardware::BCM88800_A0, true},
                           {Hardware::BCM88860_A0, false},
                           {Hardware::BCM99430_A0, false}};

TEST(FfcDecisionTableTest, TheToggleIsTheOneThisProcessWasStartedWith) {
  EXPECT_EQ(toggleMplsExpNwkQosNormalizationOnIngressEnabled(), kToggleOn);
}

TEST(FfcDecisionTableTest, EverySelectorAndSlotOfTheThreeApplications) {
  for (const Chip& chip : kChips) {
    // The toggle plays a part on FapType 3 only.
    const bool normalizationOn = !chip.fapType3 || kToggleOn;
    for (unsigned app = 0; app < 3; ++app) {
      const FfcInstructions instructions(static_cast<QosAppType>(app), chip.chip);
      for (const Line& line : decisionTable()) {
        if (line.app != app) continue;
        for (unsigned selector : line.selectors) {
          for (bool dei : {false, true}) {
            for (FfcInstructions::Type slot : {FfcInstructions::ffc0, FfcInstructions::ffc1}) {
              SCOPED_TRACE(testing::Message() << chip.chip << " app " << app << " selector "
                                              << selector << ' ' << slot << (dei ? " DEI" : ""));
              const Cell cell = expectedCell(line, slot, dei, normalizationOn);
              EXPECT_EQ(instructions.ffcInstruction(static_cast<PacketSelectorTypes>(selector),
                                                    slot, dei),
                        word(cell, instructions));
            }
          }
        }
      }
    }
  }
}

TEST(FfcDecisionTableTest, EachApplicationHandlesExactlyTheSelectorsOfItsTable) {
  for (unsigned app = 0; app < 3; ++app) {
    std::set<unsigned> expected;
    for (const Line& line : decisionTable()) {
      if (line.app == app) expected.insert(line.selectors.begin(), line.selectors.end());
    }
    std::vector<unsigned> handled;
    for (PacketSelectorTypes s : ffcHandledSelectors(static_cast<QosAppType>(app))) {
      handled.push_back(s);
    }
    EXPECT_EQ(handled, std::vector<unsigned>(expected.begin(), expected.end())) << "app " << app;
  }
  EXPECT_TRUE(ffcHandledSelectors(static_cast<QosAppType>(3)).empty());
}

// The table's toggle-dependent cells, spelled out for the chips of both kinds.
TEST(FfcDecisionTableTest, SelectorTenFollowsTheToggleOnFapType3Only) {
  const auto selector10 = static_cast<PacketSelectorTypes>(10);
  const FfcInstructions setA(static_cast<QosAppType>(1), Hardware::BCM88800_A0);
  const FfcInstructions setB(static_cast<QosAppType>(1), Hardware::BCM88870_A0);
  // index 1, fieldOffset 1129, fieldSize 0, keyOffset 0 at 18 and 7; with the toggle off
  // 0, 1037, 2, 0 (0, 1036, 3, 0 with DEI).
  const U32 on = 1u << 18 | 1129u << 7;
  EXPECT_EQ(setA.ffcInstruction(selector10, FfcInstructions::ffc0, false),
            kToggleOn ? on : 1037u << 7 | 2u << 4);
  EXPECT_EQ(setA.ffcInstruction(selector10, FfcInstructions::ffc0, true),
            kToggleOn ? on : 1036u << 7 | 3u << 4);
  EXPECT_EQ(setB.ffcInstruction(selector10, FfcInstructions::ffc0, false), on);
  EXPECT_EQ(setB.ffcInstruction(selector10, FfcInstructions::ffc0, true), on);
}

TEST(FfcDecisionTableTest, FinishedWordsDecodeToTheTablesCells) {
  for (const Chip& chip : kChips) {
    const bool normalizationOn = !chip.fapType3 || kToggleOn;
    for (unsigned app = 0; app < 3; ++app) {
      for (bool dei : {false, true}) {
        SCOPED_TRACE(testing::Message() << chip.chip << " app " << app << (dei ? " DEI" : ""));
        const FfcInstructionWords words =
            ffcInstructionWords(chip.chip, static_cast<QosAppType>(app), dei);
        EXPECT_EQ(words.instructions, FfcInstructions(static_cast<QosAppType>(app), chip.chip));
        EXPECT_EQ(words.encodeDeiInFfc, dei);
        EXPECT_EQ(words.fapType, chip.fapType3 ? 3 : (chip.chip == Hardware::BCM99430_A0 ? 5 : 4));
        EXPECT_EQ(words.mplsExpNwkQosNormalizationOnIngress, kToggleOn);
        EXPECT_EQ(words.normalizationOn, normalizationOn);
        std::size_t rows = 0;
        for (const Line& line : decisionTable()) {
          if (line.app != app) continue;
          for (unsigned selector : line.selectors) {
            const auto it = std::find_if(
                words.selectors.begin(), words.selectors.end(),
                [&](const FfcSelectorWords& s) { return s.packetSelectorType == selector; });
            ASSERT_NE(it, words.selectors.end()) << selector;
            ++rows;
            for (const FfcSlotWord* slotWord : {&it->ffc0, &it->ffc1}) {
              const Cell c = expectedCell(line, slotWord->slot, dei, normalizationOn);
              EXPECT_EQ(
                  slotWord->subFields,
                  (FfcSubFields{static_cast<U8>(c.index), static_cast<U16>(c.fieldOffset),
                                static_cast<U8>(c.fieldSize), static_cast<U8>(c.keyOffset), 0}))
                  << selector << ' ' << slotWord->slot;
              EXPECT_EQ(slotWord->word, word(c, words.instructions));
            }
            EXPECT_EQ(it->ffc0.slot, FfcInstructions::ffc0);
            EXPECT_EQ(it->ffc1.slot, FfcInstructions::ffc1);
          }
        }
        EXPECT_EQ(words.selectors.size(), rows);
      }
    }
  }
}

}  // namespace
