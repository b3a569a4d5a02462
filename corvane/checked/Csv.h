#pragma once

// A whole table as CSV, and as the write log a host makes of it. A CSV holds a header of column
// names, `entry` and fields (accessor or hardware names, any letter case for the latter), then
// one row an entry: numbers in decimal or 0x hexadecimal. CRLF line ends and a UTF-8 byte order
// mark are taken as a spreadsheet writes them; a quoted cell is refused (every cell is a number).
//
//   Checked::CsvTable csv(Checked::Entry("EgressEditingTable", chip));
//   for (std::string line; std::getline(in, line);) {
//     if (auto error = csv.read(line)) report(*error);     // "LINE: message"; the rest is read
//   }
//   if (no error) std::cout << csv.writeLog(instance, 0); // ADDRESS AUX BLOCK WORD... a line
//
// The other way, a LogTable reads a write log of the table's entries and gives its CSV, which a
// CsvTable reads back to the same log.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "corvane/checked/Entry.h"
#include "corvane/checked/Whereis.h"
#include "corvane/platform/Export.h"
#include "corvane/platform/Types.h"

namespace Corvane::Checked {

class CORVANE_API CsvTable {
 public:
  explicit CsvTable(Entry layout);
  // The next line: the header first, then a row. A blank line is skipped; after a header that
  // was refused, every line (its rows cannot be read).
  std::optional<LogError> read(std::string_view line);
  std::size_t rows() const noexcept { return entries_.size(); }
  // The write log of every row, in the rows' order, to an instance and array element (checked
  // as Entry::place checks them; BadInput without a header).
  std::string writeLog(U64 instance, U64 arrayIndex) const;

 private:
  Entry layout_;
  U64 line_ = 0;
  bool header_ = false;
  bool headerRefused_ = false;
  std::size_t entryColumn_ = 0;
  std::vector<Field> fields_;  // by column, the entry column left out
  std::vector<U64> entries_;
  std::vector<std::vector<U64>> values_;  // by field
};

class CORVANE_API LogTable {
 public:
  explicit LogTable(Entry layout);
  // The next line of a log: a write to an entry of the table (on its chip and variant), or an
  // error naming what the line writes instead.
  std::optional<LogError> read(std::string_view line);
  // The CSV: `entry` and every field of at most 64 bits present here, a row a write, in the
  // log's order, values in decimal.
  std::string csv() const;

 private:
  Entry layout_;
  WriteLog log_;
  std::vector<Field> fields_;
  std::vector<U64> entries_;
  std::vector<U32> words_;  // the images, one after another
};

}  // namespace Corvane::Checked
