#include "corvane/checked/Bulk.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "corvane/checked/Errors.h"
#include "corvane/checked/Names.h"
#include "corvane/checked/internal/Bulk.h"
#include "corvane/checked/internal/TableRecord.h"

namespace Corvane::Checked {
namespace {

// Room for up to `capacity` values, filled in order: in the object itself when they are few (the
// usual number of columns and words), else in one allocation, so that a call on a few columns
// allocates nothing but what its rows need.
template <class T, std::size_t N>
class Scratch {
 public:
  // Values are left unset (the room in the object is not cleared: most calls use little of it),
  // except that `zeroed` sets the first `capacity` to T{}.
  explicit Scratch(std::size_t capacity, bool zeroed = false)
      : heap_(capacity > N ? std::make_unique_for_overwrite<T[]>(capacity) : nullptr),
        data_(heap_ ? heap_.get() : inline_) {
    if (zeroed) std::fill(data_, data_ + capacity, T{});
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  void push_back(const T& value) { data_[size_++] = value; }
  T& emplace_back() { return data_[size_++]; }
  T& back() { return data_[size_ - 1]; }
  T& operator[](std::size_t i) { return data_[i]; }
  std::size_t size() const { return size_; }
  T* data() { return data_; }

 private:
  T inline_[N];
  std::unique_ptr<T[]> heap_;
  T* data_;
  std::size_t size_ = 0;
};

// Where a field of at most 64 bits lies in an image: its first word, the bit it starts at in that
// word, and the mask of its bits in each of the (at most three) words it touches.
struct Span {
  unsigned word;
  unsigned shift;
  unsigned words;
  U32 mask[3];
  U64 valueMask;
};

[[noreturn, gnu::cold, gnu::noinline]] void refuseWide(const Entry& layout, const Field& f) {
  throw BadInput("field " + std::string(f.info.name) + " of " + layout.describe() + " is " +
                 std::to_string(f.width) +
                 " bits wide: wider than 64 bits, it is set entry by entry, not in bulk");
}

// Where field f lies, into `s`. Made in place: a span made elsewhere and copied was read back
// while its narrower stores were still in flight, which stalled calls on few rows.
void spanOf(const Entry& layout, const Field& f, Span& s) {
  if (f.width > 64) refuseWide(layout, f);
  s.word = f.offset / 32u;
  s.shift = f.offset % 32u;
  s.valueMask = f.width == 64 ? ~U64{0} : (U64{1} << f.width) - 1;
  const unsigned end = s.shift + f.width;  // one past the last bit, from the first word
  s.words = (end + 31) / 32;
  for (unsigned w = 0; w < 3; ++w) {
    // The field's bits [low, high) of word w: none (low == high) in a word it does not reach.
    const unsigned first = 32 * w;
    const unsigned low = std::max(s.shift, first) - first;
    const unsigned high = std::max(std::min(end, first + 32), first) - first;
    s.mask[w] = high > low ? static_cast<U32>(((U64{1} << (high - low)) - 1) << low) : 0;
  }
}

// How a group of pieces goes into a word of the image: the first group of the word assigns it, a
// later one whose bits no earlier group touched ORs them in, and one over bits an earlier group
// wrote replaces them (a later column wins).
enum class Write { assign, merge, replace };

// A piece of the plan: one column's part of one word of the image, the value cut to 32 bits and
// shifted left in the word the field starts in, shifted right in 64 bits in a word it continues
// into. No mask: a value within its field has no other bits, and a value too wide is refused
// with every word cleared.
struct Piece {
  std::size_t column;
  unsigned shift;
};

// The pieces that one pass over a run of rows writes to one word: up to kGroup pieces of disjoint
// bits and of one direction of shift, all written with one store a row.
constexpr unsigned kGroup = 4;
struct Group {
  Write mode;
  bool continued;  // pieces of fields that start in an earlier word: shifted right
  unsigned count;
  U32 mask;  // the bits of all its pieces
  Piece pieces[kGroup];
};

// The loops below work L rows a step in the compiler's vector types: L values of a column in two
// vectors of 64-bit lanes, and L words of the image in one vector of 32-bit lanes. The compiler
// maps them to the machine's vector registers where it has them and to plain words where it has
// not. Each loop is compiled once per instruction set (pack's entry points below): the helpers
// are always inlined, so that they take their caller's.
#define CORVANE_BULK_INLINE [[gnu::always_inline]] inline

template <unsigned L>
struct Lanes;
template <>
struct Lanes<4> {
  using Values = U64 __attribute__((vector_size(16)));
  using Words = U32 __attribute__((vector_size(16)));
  using Floats = float __attribute__((vector_size(16)));
};
template <>
struct Lanes<8> {
  using Values = U64 __attribute__((vector_size(32)));
  using Words = U32 __attribute__((vector_size(32)));
  using Floats = float __attribute__((vector_size(32)));
};

// The low words of the values of two vectors, in the order of a shuffle within each 16 bytes: for
// four lanes the rows' order, for eight rows 0, 1, 4, 5, 2, 3, 6, 7, which `inRowOrder` puts right
// once for a whole group of pieces (a shuffle across the halves of a 32-byte register costs more),
// or the interleave of the block's words reads as it is.
// Vectors go by reference: 32-byte ones passed by value would take another convention where AVX
// is off.
template <unsigned L>
CORVANE_BULK_INLINE void lowWords(const typename Lanes<L>::Values& a,
                                  const typename Lanes<L>::Values& b,
                                  typename Lanes<L>::Words& out) {
  // Shuffled as floats: GCC then picks the one shuffle of two registers x86 has for this (shufps),
  // where for integers it shuffles each and blends.
  using Floats = typename Lanes<L>::Floats;
  Floats fa, fb, low;
  std::memcpy(&fa, &a, sizeof fa);
  std::memcpy(&fb, &b, sizeof fb);
  constexpr int h = std::endian::native == std::endian::little ? 0 : 1;
  if constexpr (L == 4) {
    low = __builtin_shufflevector(fa, fb, 0 + h, 2 + h, 4 + h, 6 + h);
  } else {
    low =
        __builtin_shufflevector(fa, fb, 0 + h, 2 + h, 8 + h, 10 + h, 4 + h, 6 + h, 12 + h, 14 + h);
  }
  std::memcpy(&out, &low, sizeof out);
}

template <unsigned L>
CORVANE_BULK_INLINE void inRowOrder(typename Lanes<L>::Words& words) {
  if constexpr (L == 8) words = __builtin_shufflevector(words, words, 0, 1, 4, 5, 2, 3, 6, 7);
}

// A piece's shift. With eight lanes (AVX2) it is a vector of the count in every lane, so that each
// shift is one operation on the vector units (vpsllvd, vpsrlvq); a shift by a count in a register
// also takes the shuffle unit, which the loop needs for its shuffles.
template <unsigned L>
struct Shift {
  explicit Shift(unsigned n) : count(n) {}
  unsigned count;
};
template <>
struct Shift<8> {
  explicit Shift(unsigned n) : words{n, n, n, n, n, n, n, n}, values{n, n, n, n} {}
  Lanes<8>::Words words;
  Lanes<8>::Values values;
};

// One piece's bits of L rows into `word` (in lowWords' order), its values ORed into `seen`.
template <unsigned L, bool continued>
CORVANE_BULK_INLINE void packStep(const U64* values, const Shift<L>& shift,
                                  typename Lanes<L>::Words& word, typename Lanes<L>::Values& seen) {
  typename Lanes<L>::Values a, b;
  std::memcpy(&a, values, sizeof a);
  std::memcpy(&b, values + L / 2, sizeof b);
#if defined(__SSE2__) && !defined(__clang__)
  // Each value loaded once: without this GCC loads them again for the shuffle below. (Clang needs
  // no help, and checks the register size against the function's own instruction set.)
  asm("" : "+x"(a), "+x"(b));
#endif
  seen |= a | b;
  typename Lanes<L>::Words low;
  if constexpr (continued) {
    if constexpr (L == 8) {
      lowWords<L>(a >> shift.values, b >> shift.values, low);
    } else {
      lowWords<L>(a >> shift.count, b >> shift.count, low);
    }
    word |= low;
  } else {
    lowWords<L>(a, b, low);
    if constexpr (L == 8) {
      word |= low << shift.words;
    } else {
      word |= low << shift.count;
    }
  }
}

constexpr std::uintptr_t kPrefetchAhead = 512;  // bytes: eight lines of 64

// One group's word of a run of rows (`out`, one word a row), L rows a step. The values of each
// piece are ORed together into `seen`, so that one test of the result against the field's width
// checks them all, outside the loop. The accumulators are named, not an array, so that they stay
// in registers.
template <unsigned L, unsigned K, Write mode, bool continued>
CORVANE_BULK_INLINE void packGroup(const Group& g, const U64* const* v, U32* out, std::size_t n,
                                   U64* seen, bool inRows) {
  using Values = typename Lanes<L>::Values;
  using Words = typename Lanes<L>::Words;
  const Shift<L> s0(g.pieces[0].shift), s1(g.pieces[1].shift), s2(g.pieces[2].shift),
      s3(g.pieces[3].shift);
  Values a0{}, a1{}, a2{}, a3{};
  const U32 keep = ~g.mask;
  std::size_t i = 0;
  for (; i + L <= n; i += L) {
    Words word{};
    // With AVX2, each column's line eight ahead asked for now: the columns come from beyond the
    // first-level cache, and the loop runs ahead of what the processor fetches by itself (with
    // four lanes it does not, and the prefetches only cost). An address past a column's end is
    // never read (a prefetch does not fault), hence the integer arithmetic.
    if constexpr (L == 8) {
      for (unsigned p = 0; p < K; ++p) {
        __builtin_prefetch(reinterpret_cast<const void*>(
            reinterpret_cast<std::uintptr_t>(v[p] + i) + kPrefetchAhead));
      }
    }
    packStep<L, continued>(v[0] + i, s0, word, a0);
    if constexpr (K > 1) packStep<L, continued>(v[1] + i, s1, word, a1);
    if constexpr (K > 2) packStep<L, continued>(v[2] + i, s2, word, a2);
    if constexpr (K > 3) packStep<L, continued>(v[3] + i, s3, word, a3);
    if (inRows) inRowOrder<L>(word);
    if constexpr (mode != Write::assign) {
      Words before;
      std::memcpy(&before, out + i, sizeof before);
      if constexpr (mode == Write::replace) before &= keep;
      word |= before;
    }
    std::memcpy(out + i, &word, sizeof word);
  }
  const Values acc[] = {a0, a1, a2, a3};
  for (unsigned p = 0; p < K; ++p) {
    U64 all = 0;
    for (unsigned lane = 0; lane < L / 2; ++lane) all |= acc[p][lane];
    seen[p] = all;
  }
  // The last rows, fewer than L.
  for (; i < n; ++i) {
    U32 word = 0;
    if constexpr (mode == Write::merge) word = out[i];
    if constexpr (mode == Write::replace) word = out[i] & keep;
    for (unsigned p = 0; p < K; ++p) {
      const U64 value = v[p][i];
      seen[p] |= value;
      const unsigned shift = g.pieces[p].shift;
      word |= continued ? static_cast<U32>(value >> shift) : static_cast<U32>(value) << shift;
    }
    out[i] = word;
  }
}

template <unsigned L, Write mode, bool continued>
CORVANE_BULK_INLINE void runGroup(const Group& g, const U64* const* values, U32* out, std::size_t n,
                                  U64* seen, bool inRows) {
  switch (g.count) {
    case 1:
      return packGroup<L, 1, mode, continued>(g, values, out, n, seen, inRows);
    case 2:
      return packGroup<L, 2, mode, continued>(g, values, out, n, seen, inRows);
    case 3:
      return packGroup<L, 3, mode, continued>(g, values, out, n, seen, inRows);
    default:
      return packGroup<L, 4, mode, continued>(g, values, out, n, seen, inRows);
  }
}

template <unsigned L, Write mode>
CORVANE_BULK_INLINE void runGroup(const Group& g, const U64* const* values, U32* out, std::size_t n,
                                  U64* seen, bool inRows) {
  if (g.continued) return runGroup<L, mode, true>(g, values, out, n, seen, inRows);
  runGroup<L, mode, false>(g, values, out, n, seen, inRows);
}

template <unsigned L>
CORVANE_BULK_INLINE void runGroup(const Group& g, const U64* const* values, U32* out, std::size_t n,
                                  U64* seen, bool inRows) {
  switch (g.mode) {
    case Write::assign:
      return runGroup<L, Write::assign>(g, values, out, n, seen, inRows);
    case Write::merge:
      return runGroup<L, Write::merge>(g, values, out, n, seen, inRows);
    case Write::replace:
      return runGroup<L, Write::replace>(g, values, out, n, seen, inRows);
  }
}

// The words of a block of rows, word j of row i at word[j][i], into their images at
// `out` (row i at out[i * width]); images of two and three words four rows a step.
using Words4 = Lanes<4>::Words;
CORVANE_BULK_INLINE Words4 load4(const U32* p) {
  Words4 w;
  std::memcpy(&w, p, sizeof w);
  return w;
}
CORVANE_BULK_INLINE void store4(U32* p, Words4 w) { std::memcpy(p, &w, sizeof w); }

// Eight words as floats: see lowWords for why floats.
using Floats8 = Lanes<8>::Floats;
CORVANE_BULK_INLINE void load8(const U32* p, Floats8& f) { std::memcpy(&f, p, sizeof f); }

// Eight rows of two or three words, each word's eight in lowWords' order (rows 0, 1, 4, 5, 2, 3,
// 6, 7: the group loops leave them so for this, which saves them a shuffle a step). Pairing the
// words within each 16 bytes then gives rows 0 to 3 and 4 to 7 in order. A row of three words
// takes a 16-byte store whose last word lands on the next row's first, which that row's store
// then writes: the loop stops while a row still follows. Returns the rows done.
CORVANE_BULK_INLINE std::size_t interleave8(const U32* const* word, std::size_t rows,
                                            std::size_t width, U32* out) {
  std::size_t i = 0;
  Floats8 a, b, c;
  if (width == 2) {
    for (; i + 8 <= rows; i += 8, out += 16) {
      load8(word[0] + i, a);
      load8(word[1] + i, b);
      const Floats8 t0 = __builtin_shufflevector(a, b, 0, 8, 1, 9, 4, 12, 5, 13);    // rows 0-3
      const Floats8 t1 = __builtin_shufflevector(a, b, 2, 10, 3, 11, 6, 14, 7, 15);  // 4-7
      std::memcpy(out, &t0, sizeof t0);
      std::memcpy(out + 8, &t1, sizeof t1);
    }
  } else if (width == 3) {
    for (; i + 8 < rows; i += 8, out += 24) {
      load8(word[0] + i, a);
      load8(word[1] + i, b);
      load8(word[2] + i, c);
      const Floats8 t0 = __builtin_shufflevector(a, b, 0, 8, 1, 9, 4, 12, 5, 13);
      const Floats8 t1 = __builtin_shufflevector(a, b, 2, 10, 3, 11, 6, 14, 7, 15);
      // Two rows each, in its halves: their three words and one the next row overwrites.
      const Floats8 r02 = __builtin_shufflevector(t0, c, 0, 1, 8, 8, 4, 5, 12, 12);
      const Floats8 r13 = __builtin_shufflevector(t0, c, 2, 3, 9, 9, 6, 7, 13, 13);
      const Floats8 r46 = __builtin_shufflevector(t1, c, 0, 1, 10, 10, 4, 5, 14, 14);
      const Floats8 r57 = __builtin_shufflevector(t1, c, 2, 3, 11, 11, 6, 7, 15, 15);
      const Lanes<4>::Floats r2 = __builtin_shufflevector(r02, r02, 4, 5, 6, 7);
      const Lanes<4>::Floats r3 = __builtin_shufflevector(r13, r13, 4, 5, 6, 7);
      const Lanes<4>::Floats r6 = __builtin_shufflevector(r46, r46, 4, 5, 6, 7);
      const Lanes<4>::Floats r7 = __builtin_shufflevector(r57, r57, 4, 5, 6, 7);
      std::memcpy(out, &r02, 16);
      std::memcpy(out + 3, &r13, 16);
      std::memcpy(out + 6, &r2, 16);
      std::memcpy(out + 9, &r3, 16);
      std::memcpy(out + 12, &r46, 16);
      std::memcpy(out + 15, &r57, 16);
      std::memcpy(out + 18, &r6, 16);
      std::memcpy(out + 21, &r7, 16);
    }
  }
  return i;
}

// Where row i of a block is among a word's gathered values: with eight lanes, rows of the group
// loops' full steps are in lowWords' order (the permutation is its own inverse); the rest, and
// everything with four lanes, in order.
template <unsigned L>
CORVANE_BULK_INLINE std::size_t gatheredAt(std::size_t i, std::size_t rows) {
  if constexpr (L == 8) {
    constexpr unsigned char kSlot[8] = {0, 1, 4, 5, 2, 3, 6, 7};
    if (i < rows / 8 * 8) return (i & ~std::size_t{7}) | kSlot[i & 7];
  }
  static_cast<void>(rows);
  return i;
}

template <unsigned L>
CORVANE_BULK_INLINE void interleave(const U32* const* word, std::size_t rows, std::size_t width,
                                    U32* out) {
  std::size_t i = 0;
  if constexpr (L == 8) {
    i = interleave8(word, rows, width, out);
    out += i * width;
  } else if (width == 2) {
    for (; i + 4 <= rows; i += 4, out += 8) {
      const Words4 a = load4(word[0] + i), b = load4(word[1] + i);
      store4(out, __builtin_shufflevector(a, b, 0, 4, 1, 5));
      store4(out + 4, __builtin_shufflevector(a, b, 2, 6, 3, 7));
    }
  } else if (width == 3) {
    // As with eight lanes: a row a 16-byte store, while a row follows.
    using Floats4 = Lanes<4>::Floats;
    for (; i + 4 < rows; i += 4, out += 12) {
      Floats4 a, b, c;
      std::memcpy(&a, word[0] + i, 16);
      std::memcpy(&b, word[1] + i, 16);
      std::memcpy(&c, word[2] + i, 16);
      const Floats4 t0 = __builtin_shufflevector(a, b, 0, 4, 1, 5);  // a0 b0 a1 b1
      const Floats4 t1 = __builtin_shufflevector(a, b, 2, 6, 3, 7);  // a2 b2 a3 b3
      const Floats4 r0 = __builtin_shufflevector(t0, c, 0, 1, 4, 4);
      const Floats4 r1 = __builtin_shufflevector(t0, c, 2, 3, 5, 5);
      const Floats4 r2 = __builtin_shufflevector(t1, c, 0, 1, 6, 6);
      const Floats4 r3 = __builtin_shufflevector(t1, c, 2, 3, 7, 7);
      std::memcpy(out, &r0, 16);
      std::memcpy(out + 3, &r1, 16);
      std::memcpy(out + 6, &r2, 16);
      std::memcpy(out + 9, &r3, 16);
    }
  }
  for (; i < rows; ++i, out += width) {
    const std::size_t at = gatheredAt<L>(i, rows);
    for (std::size_t j = 0; j < width; ++j) out[j] = word[j][at];
  }
}

// What pack's loops work from: the columns, the plan (groups[wordStart[j] .. wordStart[j + 1])
// are word j's), the words of the images, and room for a block of gathered words (none for a
// one-word image) and for each column's OR of its values.
struct PackJob {
  std::span<const Column> columns;
  const Group* groups;
  const std::size_t* wordStart;
  std::size_t width;
  std::size_t n;
  U32* words;
  U32* gathered;
  const U32** sources;  // where each word of a block's rows is: in `gathered`, or kZeros
  U64* stray;
};

// Rows a block at a time: each word of the block's images gathers in a small buffer, one word a
// row, and the buffer is interleaved into the images (a one-word image is written in place).
// Every value goes into its column's OR in the same passes.
constexpr std::size_t kBlock = 1024;
constexpr U32 kZeros[kBlock] = {};
// The room for a block's words, on the stack: a wide image takes fewer rows a block.
constexpr std::size_t kGathered = 4096;
constexpr std::size_t blockRows(std::size_t width) {
  return width <= kGathered / kBlock ? kBlock : kGathered / width;
}

template <unsigned L>
CORVANE_BULK_INLINE void packRows(const PackJob& job) {
  const std::size_t width = job.width;
  // A one-word image needs no block: its rows go in one run.
  const std::size_t block = width == 1 ? job.n : blockRows(width);
  for (std::size_t first = 0; first < job.n; first += block) {
    const std::size_t rows = std::min(block, job.n - first);
    for (std::size_t j = 0; j < width; ++j) {
      U32* out = width == 1 ? job.words + first : job.gathered + j * rows;
      // A word no column touches is read as zeros.
      const bool empty = job.wordStart[j] == job.wordStart[j + 1];
      if (width != 1) job.sources[j] = empty ? kZeros : out;
      if (empty && width == 1) std::fill(out, out + rows, 0u);
      for (std::size_t gi = job.wordStart[j]; gi < job.wordStart[j + 1]; ++gi) {
        const Group& g = job.groups[gi];
        const U64* values[kGroup] = {};
        U64 seen[kGroup] = {};
        for (unsigned p = 0; p < g.count; ++p) {
          values[p] = job.columns[g.pieces[p].column].values.data() + first;
        }
        runGroup<L>(g, values, out, rows, seen, width == 1);
        for (unsigned p = 0; p < g.count; ++p) job.stray[g.pieces[p].column] |= seen[p];
      }
    }
    if (width != 1) interleave<L>(job.sources, rows, width, job.words + first * width);
  }
}

// The loops once per instruction set, each compiled for it.
void packRowsBaseline(const PackJob& job) { packRows<4>(job); }

#if defined(__x86_64__)
#define CORVANE_BULK_AVX2 1
[[gnu::target("avx2")]] void packRowsAvx2(const PackJob& job) { packRows<8>(job); }
#endif

// Every row's value of one column from the images: its bits of up to three words, joined.
template <unsigned parts, bool unit>
CORVANE_BULK_INLINE void unpackColumn(const U32* image, U64* values, std::size_t n,
                                      std::size_t width, const Span& s) {
  for (std::size_t i = 0; i < n; ++i) {
    const U32* w = image + (unit ? i : i * width);
    U64 v = U64{w[0] & s.mask[0]} >> s.shift;
    if constexpr (parts > 1) v |= U64{w[1] & s.mask[1]} << (32u - s.shift);
    if constexpr (parts > 2) v |= U64{w[2] & s.mask[2]} << (64u - s.shift);
    values[i] = v;
  }
}

// What unpack's loops work from: the images, the columns and where their fields lie.
struct UnpackJob {
  const U32* words;
  std::span<const ColumnOut> columns;
  const Span* spans;
  std::size_t n;
  std::size_t width;
};

CORVANE_BULK_INLINE void unpackColumns(const UnpackJob& job) {
  const bool unit = job.width == 1;
  for (std::size_t k = 0; k < job.columns.size(); ++k) {
    const Span& s = job.spans[k];
    U64* values = job.columns[k].values.data();
    const U32* image = job.words + s.word;
    const std::size_t n = job.n, width = job.width;
    switch (s.words) {
      case 1:
        if (unit) {
          unpackColumn<1, true>(image, values, n, width, s);
        } else {
          unpackColumn<1, false>(image, values, n, width, s);
        }
        break;
      case 2:
        if (unit) {
          unpackColumn<2, true>(image, values, n, width, s);
        } else {
          unpackColumn<2, false>(image, values, n, width, s);
        }
        break;
      default:
        unpackColumn<3, false>(image, values, n, width, s);
        break;
    }
  }
}

void unpackColumnsBaseline(const UnpackJob& job) { unpackColumns(job); }
#if defined(CORVANE_BULK_AVX2)
[[gnu::target("avx2,bmi2")]] void unpackColumnsAvx2(const UnpackJob& job) { unpackColumns(job); }
#endif

std::string rowText(std::size_t row) { return "row " + std::to_string(row) + ": "; }

void checkSize(const Entry& layout, std::size_t words, std::size_t entries) {
  if (words != entries * layout.shape().width) {
    throw BadInput(std::to_string(words) + " words are not " + std::to_string(entries) +
                   " images of " + layout.describe() + " (" + plural(layout.shape().width, "word") +
                   " each)");
  }
}

}  // namespace

namespace detail {

bool runs(Isa isa) noexcept {
  switch (isa) {
    case Isa::baseline:
      return true;
    case Isa::avx2:
#if defined(CORVANE_BULK_AVX2)
      // Made ready here too, for a call from a constructor that runs before the compiler
      // runtime's own (it does the work once).
      __builtin_cpu_init();
      return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2");
#else
      return false;
#endif
  }
  return false;
}

Isa widestIsa() noexcept { return runs(Isa::avx2) ? Isa::avx2 : Isa::baseline; }

void pack(const Entry& layout, std::span<const Column> columns, std::span<U32> words, Isa isa) {
  if (!runs(isa)) throw BadInput("this processor does not run the loops asked for");
  const std::size_t width = layout.shape().width;
  const std::size_t n = columns.empty() ? words.size() / std::max<std::size_t>(width, 1)
                                        : columns.front().values.size();
  Scratch<Span, 16> spans(columns.size());
  for (const Column& c : columns) {
    if (c.values.size() != n) {
      throw BadInput("column " + std::string(c.field.info.name) + " has " +
                     std::to_string(c.values.size()) + " values where the first has " +
                     std::to_string(n));
    }
    spanOf(layout, c.field, spans.emplace_back());
  }
  checkSize(layout, words.size(), n);

  // The plan: for each word of the image, the pieces of the columns that touch it in column
  // order, gathered into groups of disjoint bits; groups[wordStart[j] .. wordStart[j + 1]) are
  // word j's.
  // A piece is one column's part of one word, and each is in one group.
  Scratch<Group, 16> groups(3 * columns.size());
  Scratch<std::size_t, 16> wordStart(width + 1, true);
  for (std::size_t j = 0; j < width; ++j) {
    wordStart[j] = groups.size();
    U32 touched = 0;  // bits of the word's groups before the open one
    const auto close = [&] {
      Group& g = groups.back();
      g.mode = groups.size() - 1 == wordStart[j] ? Write::assign
               : (touched & g.mask) == 0         ? Write::merge
                                                 : Write::replace;
      touched |= g.mask;
    };
    for (std::size_t k = 0; k < columns.size(); ++k) {
      const Span& s = spans[k];
      if (j < s.word || j >= s.word + s.words) continue;
      const unsigned part = static_cast<unsigned>(j - s.word);
      const U32 mask = s.mask[part];
      const bool continued = part != 0;
      const bool open = groups.size() > wordStart[j];
      if (!open || groups.back().count == kGroup || groups.back().continued != continued ||
          (groups.back().mask & mask) != 0) {
        if (open) close();
        groups.push_back({Write::assign, continued, 0, 0, {}});
      }
      Group& g = groups.back();
      g.pieces[g.count++] = {k, continued ? 32u * part - s.shift : s.shift};
      g.mask |= mask;
    }
    if (groups.size() > wordStart[j]) close();
  }
  wordStart[width] = groups.size();

  // A value too wide is found after the loops, from each column's OR; it then clears the words,
  // so that no image is left half made.
  U32 gathered[kGathered];
  Scratch<U64, 16> stray(columns.size(), true);
  Scratch<const U32*, 16> sources(width);
  const PackJob job{columns,      groups.data(), wordStart.data(), width,       n,
                    words.data(), gathered,      sources.data(),   stray.data()};
#if defined(CORVANE_BULK_AVX2)
  if (isa == Isa::avx2) {
    packRowsAvx2(job);
  } else {
    packRowsBaseline(job);
  }
#else
  static_cast<void>(isa);
  packRowsBaseline(job);
#endif
  for (std::size_t k = 0; k < columns.size(); ++k) {
    const U64 outside = ~spans[k].valueMask;
    if ((stray[k] & outside) == 0) continue;
    std::fill(words.begin(), words.end(), 0u);
    const std::span<const U64> values = columns[k].values;
    const auto bad =
        std::find_if(values.begin(), values.end(), [outside](U64 v) { return (v & outside) != 0; });
    try {
      Entry::checkFits(columns[k].field, fieldValue(*bad));
    } catch (const BadInput& e) {
      throw BadInput(rowText(static_cast<std::size_t>(bad - values.begin())) + e.what());
    }
  }
}

}  // namespace detail

void pack(const Entry& layout, std::span<const Column> columns, std::span<U32> words) {
  detail::pack(layout, columns, words, detail::widestIsa());
}

namespace detail {

void unpack(const Entry& layout, std::span<const U32> words, std::span<const ColumnOut> columns,
            Isa isa) {
  if (!runs(isa)) throw BadInput("this processor does not run the loops asked for");
  const std::size_t width = layout.shape().width;
  const std::size_t n = words.size() / std::max<std::size_t>(width, 1);
  checkSize(layout, words.size(), n);
  Scratch<Span, 16> spans(columns.size());
  for (const ColumnOut& c : columns) {
    if (c.values.size() != n) {
      throw BadInput("column " + std::string(c.field.info.name) + " has room for " +
                     std::to_string(c.values.size()) + " values, not the " + std::to_string(n) +
                     " entries of the words");
    }
    spanOf(layout, c.field, spans.emplace_back());
  }
  const UnpackJob job{words.data(), columns, spans.data(), n, width};
#if defined(CORVANE_BULK_AVX2)
  // Images of several words are read a value at a time, where BMI2's shifts take one operation
  // instead of three; one-word images are read in the target's vectors, which AVX2 does not speed.
  if (width > 1 && isa == Isa::avx2) {
    unpackColumnsAvx2(job);
    return;
  }
#endif
  unpackColumnsBaseline(job);
}

}  // namespace detail

void unpack(const Entry& layout, std::span<const U32> words, std::span<const ColumnOut> columns) {
  detail::unpack(layout, words, columns, detail::widestIsa());
}

EntryAddresses addresses(const Entry& layout, U64 instance, U64 arrayIndex,
                         std::span<const U64> entries, std::span<U32> address) {
  if (address.size() != entries.size()) {
    throw BadInput(std::to_string(address.size()) + " addresses cannot hold the " +
                   std::to_string(entries.size()) + " entries asked for");
  }
  // The instance and array element as the address operation checks them, with the first entry
  // the table has; their aux and block are every entry's.
  const Address first = layout.address(layout.place(instance, 0, arrayIndex));
  const std::size_t placed = recordOf(layout.table())
                                 .entryAddresses(layout.chip(), layout.variant(),
                                                 static_cast<U16>(arrayIndex), entries, address);
  if (placed != entries.size()) {
    try {
      layout.place(instance, entries[placed], arrayIndex);
    } catch (const BadInput& e) {
      throw BadInput(rowText(placed) + e.what());
    }
    throw BadInput(rowText(placed) + "entry " + std::to_string(entries[placed]) +
                   " cannot be placed");
  }
  return {first.aux, first.block};
}

}  // namespace Corvane::Checked
