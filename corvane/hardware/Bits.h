#pragma once

// Bit primitives over entry buffers. Bit i of a buffer is bit (i % 8) of byte (i / 8); a run of
// bits is written or read without touching any other bit, and never outside the bytes it covers.

#include <algorithm>

#include "corvane/platform/Export.h"
#include "corvane/platform/Types.h"

// The host's two bit primitives, spelled as the host spells them.
namespace Detail {

// Copies bitCount bits from src, starting at bit srcBitOffset, to dst, starting at bit
// dstBitOffset; every other bit of dst keeps its value. Overlapping ranges copy as memmove does.
// A count or offset that is negative or reaches past either buffer is a fatal assertion.
CORVANE_API void copyBits(U8* dst, int dstBytes, const U8* src, int srcBytes, int bitCount,
                          int dstBitOffset, int srcBitOffset);

// Writes src AND mask, word by word, to the dstWords words of dst; a word beyond src or mask
// counts as zero, so nothing is read past either.
CORVANE_API void maskBuf(const unsigned* src, int srcWords, unsigned* dst, int dstWords,
                         const unsigned* mask, int maskWords);

}  // namespace Detail

// The library's own bit helpers, for the table frame and the computations.
namespace Hardware::detail {

// The low `width` bits set (width 0..64).
constexpr U64 lowMask(unsigned width) noexcept {
  return width >= 64 ? ~U64{0} : (U64{1} << width) - 1;
}

// Writes the low `width` (1..64) bits of value at bit `offset`. The caller has checked that the
// buffer holds the bytes up to bit offset + width. With constant offset and width this folds to a
// masked read-modify-write of the bytes covered.
inline void insertBits(U8* buf, unsigned offset, unsigned width, U64 value) noexcept {
  U8* p = buf + offset / 8;
  const unsigned shift = offset % 8;
  unsigned take = std::min(8u - shift, width);
  const unsigned firstMask = ((1u << take) - 1u) << shift;
  *p = static_cast<U8>((*p & ~firstMask) | ((static_cast<unsigned>(value) << shift) & firstMask));
  ++p;
  unsigned left = width - take;
  value = take < 64 ? value >> take : 0;
  for (; left >= 8; left -= 8, value >>= 8) *p++ = static_cast<U8>(value);
  if (left != 0) {
    const unsigned lastMask = (1u << left) - 1u;
    *p = static_cast<U8>((*p & ~lastMask) | (static_cast<unsigned>(value) & lastMask));
  }
}

// ORs the low `width` (1..64) bits of value into 32-bit words at bit `offset` (bit i of the words
// is bit i % 32 of word i / 32), across word boundaries; other bits keep their values. The caller
// has checked that the words hold the bits up to offset + width. For the computations that
// assemble a register's vector from many small codes.
inline void orBits(U32* words, unsigned offset, unsigned width, U64 value) noexcept {
  value &= lowMask(width);
  const unsigned shift = offset % 32;
  U32* w = words + offset / 32;
  *w |= static_cast<U32>(value << shift);
  // What did not fit into the first word, from bit 0 of the next ones.
  U64 rest = shift == 0 ? value >> 32 : value >> (32 - shift);
  for (unsigned placed = 32 - shift; placed < width; placed += 32, rest >>= 32) {
    *++w |= static_cast<U32>(rest);
  }
}

// Reads `width` (1..64) bits at bit `offset` into the low bits of the result.
inline U64 extractBits(const U8* buf, unsigned offset, unsigned width) noexcept {
  const U8* p = buf + offset / 8;
  const unsigned shift = offset % 8;
  const unsigned take = std::min(8u - shift, width);
  U64 result = (static_cast<unsigned>(*p++) >> shift) & ((1u << take) - 1u);
  unsigned got = take;
  for (; width - got >= 8; got += 8) result |= U64{*p++} << got;
  if (got < width) result |= U64{static_cast<unsigned>(*p) & ((1u << (width - got)) - 1u)} << got;
  return result;
}

// Raw values (Raw128, Raw256): words[k] holds bits 32k..32k+31 of the value. These copy `width`
// bits between the value and the buffer at bit `offset`; words holds at least ceil(width / 32).
CORVANE_API void insertWords(U8* buf, unsigned offset, unsigned width, const U32* words) noexcept;
CORVANE_API void extractWords(const U8* buf, unsigned offset, unsigned width, U32* words) noexcept;
// Sets `width` bits at bit `offset` to one.
CORVANE_API void setOnes(U8* buf, unsigned offset, unsigned width) noexcept;

}  // namespace Hardware::detail
