#include "corvane/checked/Bulk.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "corvane/checked/Errors.h"
#include "corvane/checked/Names.h"
#include "corvane/checked/internal/TableRecord.h"

namespace Corvane::Checked {
namespace {

// Where a field of at most 64 bits lies in an image: its first word, the bit it starts at in that
// word, and the mask of its bits in each of the (at most three) words it touches.
struct Span {
  unsigned word;
  unsigned shift;
  unsigned words;
  U32 mask[3];
  U64 valueMask;
};

Span spanOf(const Entry& layout, const Field& f) {
  if (f.width > 64) {
    throw BadInput("field " + std::string(f.info.name) + " of " + layout.describe() + " is " +
                   std::to_string(f.width) +
                   " bits wide: wider than 64 bits, it is set entry by entry, not in bulk");
  }
  Span s{f.offset / 32u, f.offset % 32u, 0, {0, 0, 0}, 0};
  s.valueMask = f.width == 64 ? ~U64{0} : (U64{1} << f.width) - 1;
  const unsigned end = s.shift + f.width;  // one past the last bit, from the first word
  s.words = (end + 31) / 32;
  for (unsigned bit = s.shift; bit < end; ++bit) s.mask[bit / 32] |= U32{1} << (bit % 32);
  return s;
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

// Two values and four words, for the loops below: the compiler's vector types of 16 bytes, which
// it maps to the machine's vector registers where it has them and to plain words where it has not.
using Values2 = U64 __attribute__((vector_size(16)));
using Words4 = U32 __attribute__((vector_size(16)));

// The low words of four values, two by two, in order.
inline Words4 lowWords(Values2 a, Values2 b) {
  const Words4 wa = std::bit_cast<Words4>(a), wb = std::bit_cast<Words4>(b);
  if constexpr (std::endian::native == std::endian::little) {
    return __builtin_shufflevector(wa, wb, 0, 2, 4, 6);
  } else {
    return __builtin_shufflevector(wa, wb, 1, 3, 5, 7);
  }
}

// One piece's bits of four rows into `word`, its values ORed into `seen`.
template <bool continued>
inline void packStep(const U64* values, unsigned shift, Words4& word, Values2& seen) {
  Values2 a, b;
  std::memcpy(&a, values, sizeof a);
  std::memcpy(&b, values + 2, sizeof b);
#if defined(__SSE2__)
  // Each value loaded once: without this GCC loads them again for the shuffle below.
  asm("" : "+x"(a), "+x"(b));
#endif
  seen |= a | b;
  if constexpr (continued) {
    word |= lowWords(a >> shift, b >> shift);
  } else {
    word |= lowWords(a, b) << shift;
  }
}

// One group's word of a run of rows (`out`, one word a row), four rows a step. The values of each
// piece are ORed together into `seen`, so that one test of the result against the field's width
// checks them all, outside the loop. The accumulators are named, not an array, so that they stay
// in registers.
template <unsigned K, Write mode, bool continued>
void packGroup(const Group& g, const U64* const* v, U32* out, std::size_t n, U64* seen) {
  const unsigned s0 = g.pieces[0].shift, s1 = g.pieces[1].shift, s2 = g.pieces[2].shift,
                 s3 = g.pieces[3].shift;
  Values2 a0{}, a1{}, a2{}, a3{};
  const U32 keep = ~g.mask;
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    Words4 word{};
    if constexpr (mode != Write::assign) std::memcpy(&word, out + i, sizeof word);
    if constexpr (mode == Write::replace) word &= keep;
    packStep<continued>(v[0] + i, s0, word, a0);
    if constexpr (K > 1) packStep<continued>(v[1] + i, s1, word, a1);
    if constexpr (K > 2) packStep<continued>(v[2] + i, s2, word, a2);
    if constexpr (K > 3) packStep<continued>(v[3] + i, s3, word, a3);
    std::memcpy(out + i, &word, sizeof word);
  }
  const Values2 acc[] = {a0, a1, a2, a3};
  for (unsigned p = 0; p < K; ++p) seen[p] = acc[p][0] | acc[p][1];
  // The last rows, fewer than four.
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

template <Write mode, bool continued>
void runGroup(const Group& g, const U64* const* values, U32* out, std::size_t n, U64* seen) {
  switch (g.count) {
    case 1:
      return packGroup<1, mode, continued>(g, values, out, n, seen);
    case 2:
      return packGroup<2, mode, continued>(g, values, out, n, seen);
    case 3:
      return packGroup<3, mode, continued>(g, values, out, n, seen);
    default:
      return packGroup<4, mode, continued>(g, values, out, n, seen);
  }
}

template <Write mode>
void runGroup(const Group& g, const U64* const* values, U32* out, std::size_t n, U64* seen) {
  if (g.continued) return runGroup<mode, true>(g, values, out, n, seen);
  runGroup<mode, false>(g, values, out, n, seen);
}

void runGroup(const Group& g, const U64* const* values, U32* out, std::size_t n, U64* seen) {
  switch (g.mode) {
    case Write::assign:
      return runGroup<Write::assign>(g, values, out, n, seen);
    case Write::merge:
      return runGroup<Write::merge>(g, values, out, n, seen);
    case Write::replace:
      return runGroup<Write::replace>(g, values, out, n, seen);
  }
}

// The words of a block of rows, word j of row i at words[j * rows + i], into their images at
// `out` (row i at out[i * width]); images of two and three words four rows a step.
inline Words4 load4(const U32* p) {
  Words4 w;
  std::memcpy(&w, p, sizeof w);
  return w;
}
inline void store4(U32* p, Words4 w) { std::memcpy(p, &w, sizeof w); }

void interleave(const U32* words, std::size_t rows, std::size_t width, U32* out) {
  std::size_t i = 0;
  if (width == 2) {
    for (; i + 4 <= rows; i += 4, out += 8) {
      const Words4 a = load4(words + i), b = load4(words + rows + i);
      store4(out, __builtin_shufflevector(a, b, 0, 4, 1, 5));
      store4(out + 4, __builtin_shufflevector(a, b, 2, 6, 3, 7));
    }
  } else if (width == 3) {
    for (; i + 4 <= rows; i += 4, out += 12) {
      const Words4 a = load4(words + i), b = load4(words + rows + i),
                   c = load4(words + 2 * rows + i);
      const Words4 ab = __builtin_shufflevector(a, b, 0, 4, 1, 5);      // a0 b0 a1 b1
      const Words4 abHigh = __builtin_shufflevector(a, b, 2, 6, 3, 7);  // a2 b2 a3 b3
      const Words4 bc = __builtin_shufflevector(ab, c, 3, 5, 3, 5);     // b1 c1
      store4(out, __builtin_shufflevector(ab, c, 0, 1, 4, 2));
      store4(out + 4, __builtin_shufflevector(bc, abHigh, 0, 1, 4, 5));
      store4(out + 8, __builtin_shufflevector(c, abHigh, 2, 6, 7, 3));
    }
  }
  for (; i < rows; ++i, out += width) {
    for (std::size_t j = 0; j < width; ++j) out[j] = words[j * rows + i];
  }
}

// Every row's value of one column from the images: its bits of up to three words, joined.
template <unsigned parts, bool unit>
void unpackColumn(const U32* image, U64* values, std::size_t n, std::size_t width, const Span& s) {
  for (std::size_t i = 0; i < n; ++i) {
    const U32* w = image + (unit ? i : i * width);
    U64 v = U64{w[0] & s.mask[0]} >> s.shift;
    if constexpr (parts > 1) v |= U64{w[1] & s.mask[1]} << (32u - s.shift);
    if constexpr (parts > 2) v |= U64{w[2] & s.mask[2]} << (64u - s.shift);
    values[i] = v;
  }
}

std::string rowText(std::size_t row) { return "row " + std::to_string(row) + ": "; }

void checkSize(const Entry& layout, std::size_t words, std::size_t entries) {
  if (words != entries * layout.shape().width) {
    throw BadInput(std::to_string(words) + " words are not " + std::to_string(entries) +
                   " images of " + layout.describe() + " (" + plural(layout.shape().width, "word") +
                   " each)");
  }
}

}  // namespace

void pack(const Entry& layout, std::span<const Column> columns, std::span<U32> words) {
  const std::size_t width = layout.shape().width;
  const std::size_t n = columns.empty() ? words.size() / std::max<std::size_t>(width, 1)
                                        : columns.front().values.size();
  std::vector<Span> spans;
  spans.reserve(columns.size());
  for (const Column& c : columns) {
    if (c.values.size() != n) {
      throw BadInput("column " + std::string(c.field.info.name) + " has " +
                     std::to_string(c.values.size()) + " values where the first has " +
                     std::to_string(n));
    }
    spans.push_back(spanOf(layout, c.field));
  }
  checkSize(layout, words.size(), n);

  // The plan: for each word of the image, the pieces of the columns that touch it in column
  // order, gathered into groups of disjoint bits; groups[wordStart[j] .. wordStart[j + 1]) are
  // word j's.
  std::vector<Group> groups;
  std::vector<std::size_t> wordStart(width + 1, 0);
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

  // Rows a block at a time: each word of the block's images gathers in a small buffer, one word a
  // row, and the buffer is interleaved into the images (a one-word image is written in place).
  // Every value goes into its column's OR in the same passes; a value too wide then clears the
  // words, so that no image is left half made.
  constexpr std::size_t kBlock = 512;
  std::vector<U32> gathered(width == 1 ? 0 : width * kBlock);
  std::vector<U64> stray(columns.size(), 0);
  for (std::size_t first = 0; first < n; first += kBlock) {
    const std::size_t rows = std::min(kBlock, n - first);
    for (std::size_t j = 0; j < width; ++j) {
      U32* out = width == 1 ? words.data() + first : gathered.data() + j * rows;
      if (wordStart[j] == wordStart[j + 1]) std::fill(out, out + rows, 0u);
      for (std::size_t gi = wordStart[j]; gi < wordStart[j + 1]; ++gi) {
        const Group& g = groups[gi];
        const U64* values[kGroup] = {};
        U64 seen[kGroup] = {};
        for (unsigned p = 0; p < g.count; ++p) {
          values[p] = columns[g.pieces[p].column].values.data() + first;
        }
        runGroup(g, values, out, rows, seen);
        for (unsigned p = 0; p < g.count; ++p) stray[g.pieces[p].column] |= seen[p];
      }
    }
    if (width != 1) interleave(gathered.data(), rows, width, words.data() + first * width);
  }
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

void unpack(const Entry& layout, std::span<const U32> words, std::span<const ColumnOut> columns) {
  const std::size_t width = layout.shape().width;
  const std::size_t n = words.size() / std::max<std::size_t>(width, 1);
  checkSize(layout, words.size(), n);
  std::vector<Span> spans;
  spans.reserve(columns.size());
  for (const ColumnOut& c : columns) {
    if (c.values.size() != n) {
      throw BadInput("column " + std::string(c.field.info.name) + " has room for " +
                     std::to_string(c.values.size()) + " values, not the " + std::to_string(n) +
                     " entries of the words");
    }
    spans.push_back(spanOf(layout, c.field));
  }
  const bool unit = width == 1;
  for (std::size_t k = 0; k < columns.size(); ++k) {
    const Span& s = spans[k];
    U64* values = columns[k].values.data();
    const U32* image = words.data() + s.word;
    switch (s.words) {
      case 1:
        (unit ? unpackColumn<1, true> : unpackColumn<1, false>)(image, values, n, width, s);
        break;
      case 2:
        (unit ? unpackColumn<2, true> : unpackColumn<2, false>)(image, values, n, width, s);
        break;
      default:
        unpackColumn<3, false>(image, values, n, width, s);
        break;
    }
  }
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
