#pragma once

// Field values for the checked layer's tests: the widest value of a width, and one more.

#include "corvane/checked/Names.h"

namespace CorvaneTest {

// A value with the low `width` bits set.
inline Corvane::Checked::FieldValue ones(unsigned width) {
  Corvane::Checked::FieldValue v{};
  for (unsigned bit = 0; bit < width && bit < 32 * v.size(); ++bit) {
    v[bit / 32] |= U32{1} << (bit % 32);
  }
  return v;
}

// `v` + 1, carried across the words.
inline Corvane::Checked::FieldValue plusOne(Corvane::Checked::FieldValue v) {
  for (U32& word : v) {
    if (++word != 0) break;
  }
  return v;
}

}  // namespace CorvaneTest
