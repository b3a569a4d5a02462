#pragma once

// The bit map of an entry, the one picture of a layout that the tool draws in a terminal and the
// layout reference draws in a browser: one row per 32-bit word, word 0 first, bit 31 in the
// first cell and bit 0 in the last, each field's bits shown by its key and free bits by '.'.
// Fields that share bits (a vector register and its element fields) go to further lanes, drawn
// as further rows under their word:
//
//   word 0  ........ ........ ........ ...aaaaa  31..0        (the tool's drawing)
//
//   for (const Corvane::Checked::BitMapRow& row : Corvane::Checked::bitMapRows(e.shape().width,
//                                                                             e.fields())) ...

#include <cstddef>
#include <string>
#include <vector>

#include "corvane/checked/Entry.h"
#include "corvane/platform/Export.h"

namespace Corvane::Checked {

// The key of the i-th field in Entry::fields() order: a-z, A-Z, 0-9, then '#'.
CORVANE_API char fieldKey(std::size_t i) noexcept;

struct BitMapRow {
  unsigned word;      // bits 32 * word .. 32 * word + 31
  bool firstOfWord;   // the word's first row; the others are its further lanes
  std::string cells;  // 32 keys or '.', bit 31 first
};

// The rows of an entry of `words` words whose fields are `fields` (Entry::fields(): by offset,
// wider first). A word without fields has one row of free bits; a lane without bits in a word
// has no row there.
CORVANE_API std::vector<BitMapRow> bitMapRows(unsigned words, const std::vector<Field>& fields);

}  // namespace Corvane::Checked
