// A table as CSV and as a write log: a log decoded to CSV and encoded again gives the same log,
// for a whole table; the CSV's refusals name their line, and a refused header stops the rows.

#include "corvane/checked/Csv.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "corvane/checked/Errors.h"

namespace Corvane::Checked {
namespace {

std::vector<LogError> feed(auto& reader, const std::string& text) {
  std::vector<LogError> errors;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (auto e = reader.read(line)) errors.push_back(*e);
  }
  return errors;
}

TEST(Csv, AWholeTableGoesToTheLogAndBack) {
  const Entry layout("IppbRemarkMapIndexExplicitValueMem", Hardware::BCM88870_A0);
  std::string csv = "entry,mapIndex0,MAP_INDEX_3,mapIndex7\n";
  for (U64 e = 0; e < layout.shape().entries; ++e) {
    csv += std::to_string(e) + "," + std::to_string(e % 256) + ",0x" + std::to_string(e % 10) +
           "," + std::to_string(255 - e % 256) + "\n";
  }
  CsvTable table(layout);
  ASSERT_TRUE(feed(table, csv).empty());
  EXPECT_EQ(table.rows(), layout.shape().entries);
  const std::string log = table.writeLog(3, 0);

  LogTable back(layout);
  ASSERT_TRUE(feed(back, log).empty());
  const std::string decoded = back.csv();
  CsvTable again(layout);
  ASSERT_TRUE(feed(again, decoded).empty());
  EXPECT_EQ(again.writeLog(3, 0), log);
  // The decoded CSV holds every field; the columns given come back as they were.
  std::istringstream rows(decoded);
  std::string header, first;
  std::getline(rows, header);
  std::getline(rows, first);
  EXPECT_EQ(header.rfind("entry,", 0), 0u);
  EXPECT_NE(header.find("mapIndex7"), std::string::npos);
  EXPECT_NE(header.find("data"), std::string::npos);
}

TEST(Csv, RefusalsNameTheirLine) {
  const Entry layout("EgressEditingTable", Hardware::BCM88690_B0);
  struct Case {
    const char* text;
    std::vector<std::pair<unsigned, const char*>> errors;
  };
  const Case cases[] = {
      {"remarkProfile\n1\n", {{1, "no entry column"}}},
      {"entry,entry\n", {{1, "column entry is given twice"}}},
      {"entry,remarkProfile,REMARK_PROFILE\n0,1,1\n", {{1, "names field remarkProfile again"}}},
      {"entry,noSuchField\n0,1\n", {{1, "noSuchField"}}},
      {"entry,remarkProfile\n0,1\n\"1\",2\n300,1\n2,32\n3\n4,-1\n",
       {{3, "a quoted cell"},
        {4, "entry 300 is out of range"},
        {5, "does not fit field remarkProfile"},
        {6, "1 cell where the header has 2"},
        {7, "remarkProfile"}}},
      // A byte order mark and CRLF line ends, as a spreadsheet writes them, are fine.
      {"\xEF\xBB\xBF"
       "Entry,remarkProfile\r\n1,2\r\n\r\n",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CsvTable table(layout);
    const std::vector<LogError> errors = feed(table, c.text);
    ASSERT_EQ(errors.size(), c.errors.size());
    for (std::size_t i = 0; i < errors.size(); ++i) {
      EXPECT_EQ(errors[i].line, c.errors[i].first);
      EXPECT_NE(errors[i].message.find(c.errors[i].second), std::string::npos) << errors[i].message;
    }
  }
  CsvTable empty(layout);
  EXPECT_THROW(empty.writeLog(0, 0), BadInput);
}

TEST(Csv, ALogLineOfAnotherTableIsRefused) {
  LogTable table(Entry("EgressEditingTable", Hardware::BCM88690_B0));
  const std::vector<LogError> errors =
      feed(table, "0x945 26 2 0x3fff3fff 0x3fff3fff 0x3fff3fff 0x00003fff 0x00003fff 0 0 0\n");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].message.find("EtppAInitialNwkQosSelect"), std::string::npos);
}

}  // namespace
}  // namespace Corvane::Checked
