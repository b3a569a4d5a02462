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

#include <optional>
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

// A write of a log placed, and a line that could not be: the line's number and why.
struct LogWrite {
  unsigned line;
  std::vector<Placed> places;
};
struct LogError {
  unsigned line;
  std::string message;  // one line, its echoes of input escaped
};

// Places the writes of a log on a chip, fed one line at a time, counting the lines. A line holds
// ADDRESS [AUX BLOCK] WORD...: read with aux and block where that places it, else as words alone;
// text from '#' on is a comment.
class CORVANE_API WriteLog {
 public:
  explicit WriteLog(Hardware::ChipType chip) noexcept : chip_(chip) {}
  // The next line's write or error; nullopt for a line without a write (blank, a comment).
  std::optional<std::variant<LogWrite, LogError>> read(std::string_view line);
  Hardware::ChipType chip() const noexcept { return chip_; }
  unsigned lines() const noexcept { return lines_; }

 private:
  Hardware::ChipType chip_;
  unsigned lines_ = 0;
};

// The JSON of `corvane-qos whereis --from LOG --json`: {"chip", "writes": [{"line", "places"}],
// "errors": [{"line", "message"}]}.
CORVANE_API std::string writeLogJson(Hardware::ChipType chip, const std::vector<LogWrite>& writes,
                                     const std::vector<LogError>& errors);

}  // namespace Corvane::Checked
