#pragma once

// The entry ranges of a memory table: a pointer to a constant array of spans and their number.

#include "corvane/platform/Types.h"

namespace AsicUtils {

// A run of entries: the first entry index and the number of entries.
struct EntrySpan {
  U32 first;
  U32 count;
};

// Returned by value; `spans` points at a constant array owned by the table class.
struct EntrySpans {
  const EntrySpan* spans;
  U32 count;
};

}  // namespace AsicUtils
