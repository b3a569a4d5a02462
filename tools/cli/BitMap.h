#pragma once

// The bit map of an entry, as engineers draw layouts: one row per 32-bit word, word 0 first,
// bit 31 at the left and bit 0 at the right of each row, bytes apart, each field's bits shown by
// its key letter and free bits by '.'. Fields that share bits are drawn on further rows under
// the word.
//
//           31    24 23    16 15     8 7      0
//   word 0  ........ ........ ........ ...aaaaa  31..0
//   word 1  ........ ........ ........ ........  63..32

#include <ostream>
#include <vector>

#include "corvane/checked/Entry.h"

namespace Corvane::Cli {

// The key of the i-th field: a-z, A-Z, 0-9, then '#'.
char fieldKey(std::size_t i);

// Draws an entry of `words` 32-bit words; fields[i] is drawn with fieldKey(i).
void drawBitMap(std::ostream& os, unsigned words, const std::vector<Checked::Field>& fields);

}  // namespace Corvane::Cli
