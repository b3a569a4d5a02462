// Entry images as the host writes them: the words of any table object and the address of every
// instance, on a memory table with several instances and on a register.

#include "corvane/hardware/EntryImage.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "corvane/hardware/CorvaneMetaInfo.h"
#include "corvane/hardware/testing/Support_test.h"

namespace {

using CorvaneTest::assertion;
using Hardware::EntryImage;
using Hardware::InstanceAddress;

TEST(EntryImageTest, WordsAndEveryInstanceOfATableEntry) {
  Hardware::EgressEditingTable::WithStorage t(Hardware::BCM88870_A0, 0);
  t.remarkProfileIs(0x15);
  const EntryImage image = Hardware::entryImage(t, 255);
  EXPECT_EQ(image.entry, 255u);
  EXPECT_EQ(image.arrayIndex, 0u);
  // The entry is two words wide; remarkProfile sits at bit 0, so 0x15 is all of word 0 and word 1
  // stays zero.
  EXPECT_EQ(image.words, (std::vector<U32>{0x15, 0}));
  // Four instances with aux 0 and blocks 256 apart from 33; the address is the same on every
  // instance.
  const std::vector<InstanceAddress> instances = {{0, 0x18d00ff, 0, 33},
                                                  {1, 0x18d00ff, 0, 289},
                                                  {2, 0x18d00ff, 0, 545},
                                                  {3, 0x18d00ff, 0, 801}};
  EXPECT_EQ(image.instances, instances);
}

TEST(EntryImageTest, RegisterInstancesAndWordsThroughTheBase) {
  // Reached by name, as a tool that knows no class does.
  const auto reg = Hardware::stringObj("EtppAInitialNwkQosSelect", Hardware::BCM88690_B0, 0);
  const std::array<U32, 8> words = {1, 0x80000000u, 0, 0, 0xdeadbeefu, 0, 0, 0xc0000003u};
  Hardware::entryWordsIs(*reg, words);
  auto& select = dynamic_cast<Hardware::EtppAInitialNwkQosSelect&>(*reg);
  // The 256-bit field spans all eight words of the register, so its words equal the stored image.
  EXPECT_EQ(select.initialNwkQosSelect().words, words);
  const EntryImage image = Hardware::entryImage(*reg);
  EXPECT_EQ(image.words, std::vector<U32>(words.begin(), words.end()));
  // BCM88690_B0 has two instances, both at register address 0x945, each with its own aux and
  // block.
  EXPECT_EQ(image.instances, (std::vector<InstanceAddress>{{0, 0x945, 26, 2}, {1, 0x945, 8, 10}}));
}

TEST(EntryImageDeathTest, TheBufferMustHoldTheEntryAndTheImageItsWidth) {
  Hardware::EgressEditingTable metadataOnly(Hardware::BCM88690_B0, nullptr, 0, false, 0);
  EXPECT_DEATH(
      Hardware::entryWords(metadataOnly),
      assertion("std::vector<U32> Hardware::entryWords(const AsicUtils::AsicBase&)", "len_ >= 8"));
  // entryImage reads the words before any address, so it stops on the same length check.
  EXPECT_DEATH(Hardware::entryImage(metadataOnly), "len_ >= 8");

  std::array<U8, 8> buf{};
  Hardware::EgressEditingTable t(Hardware::BCM88690_B0, buf.data(), 8, false, 0);
  const std::array<U32, 3> three = {1, 2, 3};
  EXPECT_DEATH(
      Hardware::entryWordsIs(t, three),
      "an image of 3 words for an entry of 2\n.*" +
          assertion("void Hardware::entryWordsIs(AsicUtils::AsicBase&, std::span<const U32>)",
                    "words.size() == width()"));
  // Entry 256 is one past the last; the stop comes from getSchanAddress.
  EXPECT_DEATH(Hardware::entryImage(t, 256), "tableEntry < 256");
}

}  // namespace
