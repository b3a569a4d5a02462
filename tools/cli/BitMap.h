#pragma once

// The bit map of an entry in the terminal, drawn from the library's one bit-map model
// (corvane/checked/BitMap.h): bytes apart, a bit ruler above, each word's bit range at the right.
//
//           31    24 23    16 15     8 7      0
//   word 0  ........ ........ ........ ...aaaaa  31..0
//   word 1  ........ ........ ........ ........  63..32

#include <ostream>
#include <vector>

#include "corvane/checked/BitMap.h"

namespace Corvane::Cli {

using Checked::fieldKey;

// Draws an entry of `words` 32-bit words; fields[i] is drawn with fieldKey(i).
void drawBitMap(std::ostream& os, unsigned words, const std::vector<Checked::Field>& fields);

}  // namespace Corvane::Cli
