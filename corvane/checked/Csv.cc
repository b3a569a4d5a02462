/*
 * Converts between a table's CSV and its write log. CsvTable::read takes lines one at a time. Its
 * first non-blank line fixes the entry column and the fields; each later row is checked against
 * the layout and stored column by column, and writeLog packs those columns into images and prints
 * one address line per row. LogTable goes the other way: it keeps the entry and words of each
 * logged write to its table and variant, and csv() unpacks them into decimal columns. Both readers
 * return refusals as a LogError carrying the line number instead of throwing.
 */
#include "corvane/checked/Csv.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "corvane/checked/Bulk.h"
#include "corvane/checked/Errors.h"
#include "corvane/checked/Names.h"

namespace Corvane::Checked {
namespace {

// Strips spaces and tabs at both ends, and a carriage return only at the end, so a CRLF line reads
// like an LF line.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

// Splits at every comma with no quoting. On the last cell `comma` is npos, so the count wraps
// around and substr takes the rest of the line. "a,,b" gives three cells with an empty middle one,
// and a blank line gives one empty cell.
std::vector<std::string_view> cells(std::string_view line) {
  std::vector<std::string_view> out;
  for (std::size_t start = 0;;) {
    const std::size_t comma = line.find(',', start);
    out.push_back(trimmed(line.substr(start, comma - start)));
    if (comma == std::string_view::npos) return out;
    start = comma + 1;
  }
}

// Only the header's letters are lowered; the literal is already lower case, so "Entry" and "ENTRY"
// both match.
bool isEntryColumn(std::string_view name) {
  return name.size() == 5 && std::equal(name.begin(), name.end(), "entry", [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == b;
         });
}

// Aux and block are printed only when both are known, giving "ADDRESS AUX BLOCK WORD...";
// otherwise the line is "ADDRESS WORD...".
std::string addressLine(U32 address, const EntryAddresses& where, std::span<const U32> words) {
  std::string line = hex(address);
  if (where.aux && where.block) {
    line += ' ' + std::to_string(*where.aux) + ' ' + std::to_string(*where.block);
  }
  for (U32 w : words) line += ' ' + wordHex(w);
  return line;
}

}  // namespace

CsvTable::CsvTable(Entry layout) : layout_(std::move(layout)) {}

std::optional<LogError> CsvTable::read(std::string_view line) {
  const U64 number = ++line_;
  if (number == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
  if (trimmed(line).empty() || headerRefused_) return std::nullopt;
  try {
    // Checked before splitting, since cells() knows nothing of quotes.
    if (line.find('"') != std::string_view::npos) {
      throw BadInput("a quoted cell: every cell of the CSV is a name or a number, unquoted");
    }
    const std::vector<std::string_view> row = cells(line);
    if (!header_) {
      std::optional<std::size_t> entry;
      std::vector<Field> fields;
      for (std::size_t i = 0; i < row.size(); ++i) {
        if (isEntryColumn(row[i])) {
          if (entry) throw BadInput("column entry is given twice");
          entry = i;
          continue;
        }
        const Field f = layout_.field(row[i]);
        if (f.width > 64) {
          throw BadInput("field " + std::string(f.info.name) + " is " + plural(f.width, "bit") +
                         " wide: a CSV cell holds at most 64 bits");
        }
        for (const Field& other : fields) {
          // Fields are compared by index, so an accessor name and a hardware name for the same
          // field are caught as a repeat.
          if (other.index == f.index) {
            throw BadInput("column " + echoText(row[i]) + " names field " +
                           std::string(f.info.name) + " again");
          }
        }
        fields.push_back(f);
      }
      if (!entry) throw BadInput("the header has no entry column");
      header_ = true;
      entryColumn_ = *entry;
      fields_ = std::move(fields);
      // One empty column per field; rows are appended to them in header order.
      values_.assign(fields_.size(), {});
      return std::nullopt;
    }
    // A row needs exactly one cell per field plus the entry cell.
    if (row.size() != fields_.size() + 1) {
      throw BadInput(plural(row.size(), "cell") + " where the header has " +
                     std::to_string(fields_.size() + 1));
    }
    const U64 entry = parseUnsigned(row[entryColumn_], "entry", 0xffffffffu);
    // Checks the entry against the table, with instance and array element 0; the real instance is
    // given only to writeLog.
    layout_.place(0, entry, 0);  // an entry of the table
    // Values go to a local vector first, so a row refused at any cell adds nothing and entries_
    // stays as long as every column of values_.
    std::vector<U64> values;
    for (std::size_t i = 0, k = 0; i < row.size(); ++i) {
      if (i == entryColumn_) continue;
      const Field& f = fields_[k++];
      const FieldValue v = parseFieldValue(row[i], f.info.name);
      Entry::checkFits(f, v);
      values.push_back(*valueU64(v));
    }
    entries_.push_back(entry);
    for (std::size_t k = 0; k < values.size(); ++k) values_[k].push_back(values[k]);
    return std::nullopt;
  } catch (const Error& e) {
    // Rows are read only under a good header: one refused, they are not looked at.
    headerRefused_ = !header_;
    return LogError{number, oneLineText(e.what(), 1000)};
  }
}

std::string CsvTable::writeLog(U64 instance, U64 arrayIndex) const {
  if (!header_) throw BadInput("the CSV has no header line");
  // The rows are packed in one pass: words holds n images of `width` words each, with row i at i *
  // width.
  const std::size_t n = entries_.size();
  const std::size_t width = layout_.shape().width;
  std::vector<Column> columns;
  for (std::size_t k = 0; k < fields_.size(); ++k) columns.push_back({fields_[k], values_[k]});
  std::vector<U32> words(n * width);
  pack(layout_, columns, words);
  std::vector<U32> address(n);
  const EntryAddresses where = addresses(layout_, instance, arrayIndex, entries_, address);
  std::string out;
  for (std::size_t i = 0; i < n; ++i) {
    out += addressLine(address[i], where, std::span<const U32>(words).subspan(i * width, width));
    out += '\n';
  }
  return out;
}

LogTable::LogTable(Entry layout) : layout_(std::move(layout)), log_(layout_.chip()) {
  for (const Field& f : layout_.fields()) {
    // A CSV cell holds at most 64 bits, so wider fields stay in the images but get no column.
    if (f.width <= 64) fields_.push_back(f);
  }
}

std::optional<LogError> LogTable::read(std::string_view line) {
  // Nothing comes back for a line that gives no write, and that line is passed over.
  auto read = log_.read(line);
  if (!read) return std::nullopt;
  if (const LogError* error = std::get_if<LogError>(&*read)) return *error;
  const LogWrite& write = std::get<LogWrite>(*read);
  // Only the first place on this table and variant is kept; the write's other places are not
  // recorded.
  for (const Placed& p : write.places) {
    if (p.location.table == layout_.table() && p.location.variant == layout_.variant()) {
      entries_.push_back(p.location.place.entry);
      const std::vector<U32> words = p.entry.words();
      words_.insert(words_.end(), words.begin(), words.end());
      return std::nullopt;
    }
  }
  return LogError{write.line, "the write is to " + describe(write.places.front().location) +
                                  ", not to " + layout_.describe()};
}

std::string LogTable::csv() const {
  const std::size_t n = entries_.size();
  std::vector<std::vector<U64>> values(fields_.size(), std::vector<U64>(n));
  std::vector<ColumnOut> columns;
  for (std::size_t k = 0; k < fields_.size(); ++k) columns.push_back({fields_[k], values[k]});
  // Fills every column from the stored images in one pass. The header uses the fields' accessor
  // names, so a CsvTable of the same layout reads the output back.
  unpack(layout_, words_, columns);
  std::ostringstream out;
  out << "entry";
  for (const Field& f : fields_) out << ',' << f.info.name;
  out << '\n';
  for (std::size_t i = 0; i < n; ++i) {
    out << entries_[i];
    for (std::size_t k = 0; k < fields_.size(); ++k) out << ',' << values[k][i];
    out << '\n';
  }
  return out.str();
}

}  // namespace Corvane::Checked
