#pragma once

// Which table or register lies at an S-channel address: the bring-up engineer's question when an
// address (with aux and block) turns up in a trace or a register dump.
//
//   for (const Corvane::Checked::Location& l :
//        Corvane::Checked::whereis(0x2130011, {}, {}, Hardware::BCM88870_A0)) {
//     // l.table.name(), l.variant, l.place.instance, l.place.entry, l.place.arrayIndex
//   }
//   std::cout << Corvane::Checked::whereisJson(0x2130011, {}, {}, chip, nullptr);   // as the tool
//
// A write log or register dump (one write a line: ADDRESS [AUX BLOCK] WORD..., blank lines and
// '#' comments allowed) is placed line by line by a WriteLog, which the tool feeds from a file and
// the Python module from a list of lines.
//
// The answer comes from an index of every instance's address range, built once per process on
// the first question from the catalogue and the tables' own address operations (one range per
// class, chip, variant and instance: a table's entries, a register's array elements at their
// address step); a question is a binary search and a walk over the ranges that start at or
// below the address.

#include <cstddef>
#include <cstdio>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "corvane/checked/Entry.h"
#include "corvane/checked/Table.h"
#include "corvane/platform/ChipType.h"
#include "corvane/platform/Export.h"
#include "corvane/platform/Types.h"

namespace Corvane::Checked {

// One place that an address names.
struct Location {
  Table table;
  Hardware::ChipType chip;
  U8 variant;
  Place place;  // instance, table entry and array element
  U32 address;
  U32 aux;
  U32 block;
};

// Every place on the chip (every supported chip when none is given) whose address is `address`,
// and whose aux and block are the ones given; ordered by chip, class name, variant, instance.
CORVANE_API std::vector<Location> whereis(U32 address, std::optional<U32> aux,
                                          std::optional<U32> block,
                                          std::optional<Hardware::ChipType> chip);

// "EtppcFwdPlus1RemarkingTable on BCM88870_A0 variant 0 instance 2 entry 17" (with
// "array index A" for an arrayed register).
CORVANE_API std::string describe(const Location& location);

// A place found, as an entry of its table that holds the image when one was given.
struct Placed {
  Location location;
  Entry entry;
  bool decoded;
};

// The places of an address whose entries are as wide as `image` (of any width without one),
// opened with the image. BadInput "nothing lies at address ..." when there is none.
CORVANE_API std::vector<Placed> placesAt(U32 address, std::optional<U32> aux,
                                         std::optional<U32> block,
                                         std::optional<Hardware::ChipType> chip,
                                         const std::vector<U32>* image);

// The JSON of one place: {"table", "kind", "chip", "variant", "instance", "entry", "arrayIndex",
// "address", "aux", "block", "fields": [{"name", "hwName", "offset", "width"} and "value" when
// decoded]} and "bitsOutsideFields" when decoded.
CORVANE_API std::string toJson(const Placed& placed);
// The JSON of `corvane-qos whereis ADDRESS --json`: {"address", "places": [...]}; the refusal of
// placesAt when nothing lies there.
CORVANE_API std::string whereisJson(U32 address, std::optional<U32> aux, std::optional<U32> block,
                                    std::optional<Hardware::ChipType> chip,
                                    const std::vector<U32>* image);

// The longest line of a write log, in characters. The widest entry the frame can hold (a Raw8192
// image, 256 words; the catalogue's widest is 8) written as 0x-prefixed eight-digit words with a
// blank each is 2816 characters, and address, aux and block 33 more; the rest is room for padding
// and a comment. A longer line is one bad line: its rest is skipped, never held.
inline constexpr std::size_t kLogLineMaxChars = 4096;

// A write of a log placed, and a line that could not be: the line's number and why.
struct LogWrite {
  U64 line;
  std::vector<Placed> places;
};
struct LogError {
  U64 line;
  std::string message;  // one line, its echoes of input escaped
};

// Places the writes of a log on a chip, fed one line at a time, counting the lines. A line holds
// ADDRESS [AUX BLOCK] WORD...: read with aux and block where that places it, else as words alone;
// text from '#' on is a comment. A line longer than kLogLineMaxChars is an error.
class CORVANE_API WriteLog {
 public:
  explicit WriteLog(Hardware::ChipType chip) noexcept : chip_(chip) {}
  // The next line's write or error; nullopt for a line without a write (blank, a comment).
  std::optional<std::variant<LogWrite, LogError>> read(std::string_view line);
  Hardware::ChipType chip() const noexcept { return chip_; }
  U64 lines() const noexcept { return lines_; }

 private:
  Hardware::ChipType chip_;
  U64 lines_ = 0;
};

// A write log opened for reading: a regular file, or standard input for "-". Opening never
// blocks (a FIFO without a writer is refused, not waited for). BadInput "cannot read 'PATH': ..."
// with the reason for a missing or unreadable file, a directory, a FIFO, a device or a socket.
class CORVANE_API LogFile {
 public:
  explicit LogFile(std::string_view path);
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;
  ~LogFile();

  // "standard input", or the path echoed as input is.
  const std::string& name() const noexcept { return name_; }
  // The next line without its newline (a longer one than kLogLineMaxChars cut to
  // kLogLineMaxChars + 1 characters and given as soon as they are read, its rest skipped unread
  // into memory before the next line); nullopt at the end.
  // The text holds until the next call. std::runtime_error when reading fails.
  std::optional<std::string_view> nextLine();

 private:
  bool fill();

  int fd_ = -1;
  bool ownsFd_ = false;
  std::string path_;
  std::string name_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool eof_ = false;
  std::string line_;
  bool skippingRest_ = false;
};

// The JSON of `corvane-qos whereis --from LOG --json`, {"chip", "writes": [{"line", "places"}],
// "errors": [{"line", "message"}]}, written to a stream a write at a time: the errors, which come
// after every write, are held in a temporary file past a small buffer, so that memory does not
// grow with the log. With `model`, each place a computation fills carries the model's reading of
// its image ("model", ModelReader.h): many lines a write, so a log is read without it unless asked.
class ModelReader;

class CORVANE_API WriteLogJsonWriter {
 public:
  WriteLogJsonWriter(std::ostream& out, Hardware::ChipType chip, bool model = false);
  WriteLogJsonWriter(const WriteLogJsonWriter&) = delete;
  WriteLogJsonWriter& operator=(const WriteLogJsonWriter&) = delete;
  ~WriteLogJsonWriter();

  void write(const LogWrite& write);
  void error(const LogError& error);
  // Writes the errors and closes the object (with a newline).
  void finish();

 private:
  std::ostream& out_;
  bool anyWrite_ = false;
  bool anyError_ = false;
  std::string text_;    // one write's text, reused
  std::string errors_;  // the errors' text while it is small
  std::FILE* spill_ = nullptr;
  std::unique_ptr<ModelReader> reader_;  // with `model`: the reading of each place's image
};

// The whole JSON of a log already read (as WriteLogJsonWriter writes it, without the newline).
CORVANE_API std::string writeLogJson(Hardware::ChipType chip, const std::vector<LogWrite>& writes,
                                     const std::vector<LogError>& errors, bool model = false);

}  // namespace Corvane::Checked
