// whereis finds every place of the catalogue: each class, chip, variant and instance at its first
// and last entry (a register's first and last array element), with aux and block, answers with
// that very place among its locations; and a diff of a layout with itself is empty.

#include "corvane/checked/Whereis.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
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

std::string temporaryPath(const char* name) {
  return ::testing::TempDir() + name + std::to_string(::getpid());
}

// Every source but a regular file or standard input is refused with the reason, at once: a FIFO
// without a writer would block a plain open for ever.
TEST(LogFileTest, AnythingButARegularFileIsRefusedWithItsReason) {
  const std::string fifo = temporaryPath("corvane-log-fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string missing = temporaryPath("corvane-no-such-log");
  const std::pair<std::string, std::string> cases[] = {
      {"/", "cannot read '/': it is a directory, not a regular file"},
      {fifo, "cannot read '" + fifo + "': it is a FIFO, not a regular file"},
      {"/dev/null", "cannot read '/dev/null': it is a character device, not a regular file"},
      {missing, "cannot read '" + missing + "': No such file or directory"},
  };
  for (const auto& [path, message] : cases) {
    try {
      LogFile file(path);
      ADD_FAILURE() << path << " was opened";
    } catch (const BadInput& e) {
      EXPECT_EQ(std::string(e.what()).substr(0, message.size()), message);
    }
  }
  ::unlink(fifo.c_str());
}

// A line longer than the limit is one bad line, cut where the limit is passed; the next line is
// read as if it had been short.
TEST(LogFileTest, ALongLineIsOneBadLineAndTheNextIsRead) {
  const std::string path = temporaryPath("corvane-long-line");
  std::ofstream(path) << std::string(3 * kLogLineMaxChars, '1') << "\n0x945 26 2 0 0 0 0 0 0 0 0\n";
  LogFile file(path);
  WriteLog log(Hardware::BCM88690_B0);
  const std::optional<std::string_view> first = file.nextLine();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->size(), kLogLineMaxChars + 1);
  const auto error = log.read(*first);
  ASSERT_TRUE(error && std::holds_alternative<LogError>(*error));
  EXPECT_EQ(std::get<LogError>(*error).message,
            "the line is longer than 4096 characters, more than any write");
  const std::optional<std::string_view> second = file.nextLine();
  ASSERT_TRUE(second);
  const auto write = log.read(*second);
  ASSERT_TRUE(write && std::holds_alternative<LogWrite>(*write));
  EXPECT_EQ(std::get<LogWrite>(*write).line, 2u);
  EXPECT_FALSE(file.nextLine());
  ::unlink(path.c_str());
}

// A line that never ends (standard input from /dev/zero) is said to be too long once the limit is
// passed, not waited for. The read runs in a child that an alarm ends, so that a wait fails the
// test instead of hanging it; the pipe's writer stays open, as /dev/zero never ends.
TEST(LogFileDeathTest, AnEndlessLineIsGivenOnceTheLimitIsPassed) {
  EXPECT_EXIT(
      {
        ::alarm(5);
        int ends[2];
        if (::pipe(ends) != 0 || ::dup2(ends[0], STDIN_FILENO) < 0) std::_Exit(3);
        const std::string part(3 * kLogLineMaxChars, '0');
        if (::write(ends[1], part.data(), part.size()) != static_cast<ssize_t>(part.size())) {
          std::_Exit(4);
        }
        LogFile file("-");
        const std::optional<std::string_view> line = file.nextLine();
        std::_Exit(line && line->size() == kLogLineMaxChars + 1 ? 0 : 5);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(LogFileTest, TheLimitHoldsTheWidestEntryWithAddressAuxAndBlock) {
  unsigned widest = 0;
  for (const Table& t : tables()) {
    for (Hardware::ChipType chip : t.chipList()) {
      for (U8 v : t.variantList(chip)) widest = std::max(widest, unsigned{t.shape(chip, v)->width});
    }
  }
  EXPECT_GE(kLogLineMaxChars, (widest + 3) * std::string_view("0x00000000 ").size());
}

// Words alone may be hex without 0x: the first two are then no aux and block.
TEST(WriteLogTest, HexWordsWithoutPrefixAfterTheAddressAreWords) {
  WriteLog log(Hardware::BCM88690_B0);
  const auto read = log.read("0x945 3fff3fff 3fff3fff 3fff3fff 3fff 3fff 0 0 0");
  ASSERT_TRUE(read);
  ASSERT_TRUE(std::holds_alternative<LogWrite>(*read)) << std::get<LogError>(*read).message;
  const std::vector<Placed>& places = std::get<LogWrite>(*read).places;
  ASSERT_EQ(places.size(), 2u);  // both instances: no aux and block to choose one
  EXPECT_EQ(places[0].entry.words()[0], 0x3fff3fffu);
}

// Errors past the writer's buffer go through a temporary file and come back whole and in order,
// after the writes.
TEST(WriteLogTest, ManyErrorsComeBackWholeAfterTheWrites) {
  WriteLog log(Hardware::BCM88690_B0);
  std::ostringstream out;
  WriteLogJsonWriter writer(out, Hardware::BCM88690_B0);
  constexpr unsigned kErrors = 5000;
  for (unsigned i = 0; i < kErrors; ++i) {
    const auto read = log.read(i == 10 ? "0x945 26 2 0 0 0 0 0 0 0 0" : "0x1 0");
    if (const auto* w = std::get_if<LogWrite>(&*read)) {
      writer.write(*w);
    } else {
      writer.error(std::get<LogError>(*read));
    }
  }
  writer.finish();
  const nlohmann::json json = nlohmann::json::parse(out.str());
  ASSERT_EQ(json["writes"].size(), 1u);
  EXPECT_EQ(json["writes"][0]["line"], 11);
  ASSERT_EQ(json["errors"].size(), kErrors - 1);
  EXPECT_EQ(json["errors"][0]["line"], 1);
  EXPECT_EQ(json["errors"][kErrors - 2]["line"], kErrors);
  EXPECT_EQ(json["errors"][kErrors - 2]["message"], "nothing lies at address 0x1 on BCM88690_B0");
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
