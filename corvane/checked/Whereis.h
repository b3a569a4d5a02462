#pragma once

// Which table or register lies at an S-channel address: the bring-up engineer's question when an
// address (with aux and block) turns up in a trace or a register dump.
//
//   for (const Corvane::Checked::Location& l :
//        Corvane::Checked::whereis(0x2130011, {}, {}, Hardware::BCM88870_A0)) {
//     // l.table->name(), l.variant, l.place.instance, l.place.entry, l.place.arrayIndex
//   }
//
// The answer comes from an index of every instance's address range, built once per process on
// the first question from the catalogue and the tables' own address operations (one range per
// class, chip, variant and instance: a table's entries, a register's array elements at their
// address step); a question is a binary search and a walk over the ranges that start at or
// below the address.

#include <optional>
#include <string>
#include <vector>

#include "corvane/checked/Entry.h"
#include "corvane/platform/ChipType.h"
#include "corvane/platform/Export.h"
#include "corvane/platform/Types.h"

namespace Corvane::Checked {

// One place that an address names.
struct Location {
  const Hardware::TableEntry* table;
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

}  // namespace Corvane::Checked
