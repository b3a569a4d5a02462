// whereis finds every place of the catalogue: each class, chip, variant and instance at its first
// and last entry (a register's first and last array element), with aux and block, answers with
// that very place among its locations; and a diff of a layout with itself is empty.

#include "corvane/checked/Whereis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <variant>

#include "corvane/checked/Diff.h"

namespace Corvane::Checked {
namespace {

TEST(WhereisTest, EveryInstanceAtItsFirstAndLastEntryIsFound) {
  unsigned checked = 0;
  for (const Table& t : tables()) {
    for (Hardware::ChipType chip : t.chipList()) {
      for (U8 v : t.variantList(chip)) {
        const Entry entry(t.name(), chip, v);
        const U32 lastEntry = t.isTable() ? entry.shape().entries - 1 : 0;
        const U32 lastElement = t.isTable() ? 0 : entry.shape().arrayElements - 1;
        for (const std::pair<U32, U32>& at :
             {std::pair<U32, U32>{0, 0}, {lastEntry, lastElement}}) {
          const U32 e = at.first;
          const U32 a = at.second;
          for (const Address& address : entry.addresses(e, a)) {
            const std::vector<Location> found =
                whereis(address.address, address.aux, address.block, chip);
            const bool hit = std::any_of(found.begin(), found.end(), [&](const Location& l) {
              return l.table == t && l.chip == chip && l.variant == v &&
                     l.place.instance == address.place.instance && l.place.entry == e &&
                     l.place.arrayIndex == a;
            });
            EXPECT_TRUE(hit) << t.name() << " on " << chip << " variant " << unsigned{v}
                             << " instance " << address.place.instance << " entry " << e
                             << " element " << a;
            ++checked;
          }
        }
      }
    }
  }
  EXPECT_GT(checked, 1000u);
}

TEST(WhereisTest, AnAddressOutsideEveryRangeOrWithAnotherBlockFindsNothing) {
  const Entry entry("EtppcFwdPlus1RemarkingTable", Hardware::BCM88870_A0);
  const Address a = entry.address(entry.place(2, 17, 0));
  EXPECT_EQ(whereis(a.address, a.aux, a.block, Hardware::BCM88870_A0).size(), 1u);
  EXPECT_TRUE(whereis(a.address, a.aux, *a.block + 1, Hardware::BCM88870_A0).empty());
  EXPECT_TRUE(whereis(0, {}, {}, {}).empty());
  EXPECT_TRUE(whereis(0xffffffffu, {}, {}, {}).empty());
}

// A log line that cannot be placed is reported for what is wrong with it: an address where
// nothing lies on the chip as such, whatever follows it (aux and block are not counted as image
// words), and an address where the line's image fits neither reading with both readings.
TEST(WhereisTest, ALogLineThatCannotBePlacedSaysWhy) {
  const auto message = [](std::string_view line) {
    WriteLog log(Hardware::BCM88690_B0);
    const auto read = log.read(line);
    EXPECT_TRUE(read && std::holds_alternative<LogError>(*read)) << line;
    return read && std::holds_alternative<LogError>(*read) ? std::get<LogError>(*read).message
                                                           : std::string();
  };
  EXPECT_EQ(message("0x12345 0 1 1 2 3 4 5 6 7 8"),
            "nothing lies at address 0x12345 on BCM88690_B0");
  EXPECT_EQ(message("0x12345 1 2"), "nothing lies at address 0x12345 on BCM88690_B0");
  EXPECT_EQ(message("0x945 26 2 1 2"),
            "nothing lies at address 0x945 aux 26 block 2 on BCM88690_B0 with an entry of 2 words, "
            "nor with an entry of 4 words");
  EXPECT_EQ(message("0x945 1 2"),
            "nothing lies at address 0x945 on BCM88690_B0 with an entry of 2 words");
}

TEST(DiffTest, ALayoutAgainstItselfDiffersInNothingAndATableAgainstAnotherIsRefused) {
  const Entry a("EtppcFwdPlus1RemarkingTable", Hardware::BCM88870_A0);
  EXPECT_FALSE(diff(a, a).differs());
  EXPECT_THROW(diff(a, Entry("EgressEditingTable", Hardware::BCM88870_A0)), BadInput);
}

}  // namespace
}  // namespace Corvane::Checked
