// Creating table objects by name, the catalogue behind it, and the parity block set.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <string>

#include "corvane/hardware/CorvaneMetaInfo.h"
#include "corvane/hardware/testing/Support_test.h"

namespace {

using CorvaneTest::lit;

// Two calls with the same arguments give two objects, each of the WithStorage kind with its own
// buffer of len() bytes, all zero; a write through one leaves the other reading 0.
TEST(RegistryTest, MakesANewZeroedObjectPerCall) {
  auto a = Hardware::stringObj("EgressEditingTable", Hardware::BCM88870_A0, 0);
  auto b = Hardware::stringObj("EgressEditingTable", Hardware::BCM88870_A0, 0);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a.get(), b.get());
  EXPECT_NE(a->buf(), b->buf());
  EXPECT_EQ(a->entries(), 256u);
  EXPECT_EQ(a->len(), 8);
  EXPECT_EQ(a->chipType(), Hardware::BCM88870_A0);
  for (U16 i = 0; i < a->len(); ++i) EXPECT_EQ(a->buf()[i], 0) << i;
  EXPECT_NE(dynamic_cast<Hardware::EgressEditingTable::WithStorage*>(a.get()), nullptr);

  a->stringFieldIs("remarkProfile", 0x11);
  EXPECT_EQ(a->stringField("remarkProfile", 0), 0x11u);
  EXPECT_EQ(b->stringField("remarkProfile", 0), 0u);
  U32 address = 0, aux = 0, block = 0;
  EXPECT_TRUE(a->getSchanAddress(address, aux, block, 3, 255, 0));
  EXPECT_EQ(address, 0x18d00ffu);
  EXPECT_EQ(block, 801u);
}

// The name must match exactly: a change of case, an empty name and a trailing space each stop. The
// expected text is the invalid-name line, then "Corvane/CorvaneMetaInfo:<line>: ", then the
// assertion on stringObj's signature, which is what invalidName in StringObj.cc emits.
TEST(RegistryDeathTest, UnknownNamesStop) {
  const std::string sig =
      "std::shared_ptr<AsicUtils::AsicBase> Hardware::stringObj(Quor::String, "
      "Hardware::ChipType, U8)";
  for (const std::string name : {"egresseditingtable", "", "EgressEditingTable "}) {
    EXPECT_DEATH(Hardware::stringObj(name, Hardware::BCM88870_A0, 0),
                 CorvaneTest::join("^", lit(CorvaneTest::join("invalid name given: ", name, "\n")),
                                   "Corvane/CorvaneMetaInfo:[0-9]+: ",
                                   CorvaneTest::assertion(sig, "objMapIter != objMap.end()")))
        << name;
  }
}

// A known name still stops when its chip or variant has no metainfo. That check is made by the
// constructor after the name has matched. Here BCM88690_B0 has no variant 1.
TEST(RegistryDeathTest, UnsupportedChipStopsInTheConstructor) {
  EXPECT_DEATH(Hardware::stringObj("EgressEditingTable", static_cast<Hardware::ChipType>(13), 0),
               lit(" chipType: 13 variant: 0 not in metainfo for EgressEditingTable!"));
  EXPECT_DEATH(Hardware::stringObj("EgressEditingTable", Hardware::BCM88690_B0, 1),
               lit(" chipType: BCM88690_B0 variant: 1 not in metainfo for EgressEditingTable!"));
}

// findTable is exact and case-sensitive. tryCreateTable returns nullptr instead of stopping on an
// unknown name, chip or variant. Entries vary by chip: 1024 on BCM88800_A0 against 256 on
// BCM88870_A0.
TEST(CatalogueTest, ListsClassesInNameOrderAndAnswersWithoutStopping) {
  const auto catalogue = Hardware::tableCatalogue();
  ASSERT_FALSE(catalogue.empty());
  EXPECT_TRUE(std::is_sorted(catalogue.begin(), catalogue.end(), [](const auto& a, const auto& b) {
    return a.table->name < b.table->name;
  }));
  const Hardware::TableRecord* entry = Hardware::findTable("EgressEditingTable");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->table, &Hardware::EgressEditingTable::kTable);
  EXPECT_EQ(Hardware::findTable("egressEditingTable"), nullptr);

  EXPECT_EQ(Hardware::tryCreateTable("NoSuchTable", Hardware::BCM88870_A0, 0), nullptr);
  EXPECT_EQ(Hardware::tryCreateTable("EgressEditingTable", static_cast<Hardware::ChipType>(13), 0),
            nullptr);
  EXPECT_EQ(Hardware::tryCreateTable("EgressEditingTable", Hardware::BCM88870_A0, 1), nullptr);
  auto t = Hardware::tryCreateTable("EgressEditingTable", Hardware::BCM88800_A0, 0);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->entries(), 1024u);
}

// The name look-up is generated (a switch on the length, then on one character that tells the
// names of that length apart): every name must find its own class, and a name that agrees with a
// class name in length and in the telling character, but not elsewhere, must find nothing.
TEST(CatalogueTest, EveryNameFindsItsOwnClassAndNearMissesFindNothing) {
  for (const Hardware::TableRecord& e : Hardware::tableCatalogue()) {
    const std::string name(e.name());
    SCOPED_TRACE(name);
    EXPECT_EQ(Hardware::findTable(name), &e);
    // stringObj makes an object of that class: its kind, storage and field count.
    const auto chip = static_cast<Hardware::ChipType>(std::countr_zero(e.chips()));
    const auto variant = static_cast<U8>(std::countr_zero(e.variants(chip)));
    const auto object = Hardware::stringObj(name, chip, variant);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->isTable(), e.isTable());
    EXPECT_EQ(object->len(), e.storageBytes());
    EXPECT_EQ(object->fieldCount(), e.shape(chip, variant)->fieldCount);
    for (std::size_t i = 0; i < name.size(); ++i) {
      std::string other = name;
      // Each position in turn becomes 'x' ('y' if it already is 'x'), so one of the near misses
      // changes the character the dispatch tests and the others change characters it does not
      // test.
      other[i] = other[i] == 'x' ? 'y' : 'x';
      EXPECT_EQ(Hardware::findTable(other), nullptr) << other;
    }
    EXPECT_EQ(Hardware::findTable(name + "x"), nullptr);
    // A shorter name finds nothing, unless it is a class's own (EgressQPairTcgCfg2's prefix).
    const std::string shorter = name.substr(0, name.size() - 1);
    const Hardware::TableRecord* found = Hardware::findTable(shorter);
    EXPECT_TRUE(found == nullptr || found->name() == shorter) << shorter;
  }
}

// The set has exactly these three members; 9765009 is 0x950091 in decimal, so the last probe is
// the value just past the first block.
TEST(ParityBlocksTest, HoldsExactlyTheThreeBlocks) {
  const auto& blocks = Hardware::CorvaneMetaInfo::blocksForParityHandling;
  EXPECT_EQ(blocks.size(), 3u);
  for (U32 b : {0x950091u, 0x970096u, 0x17600f4u}) {
    EXPECT_EQ(blocks.count(static_cast<Hardware::Block>(b)), 1u) << b;
  }
  EXPECT_EQ(blocks.count(static_cast<Hardware::Block>(9765009 + 1)), 0u);
}

}  // namespace
