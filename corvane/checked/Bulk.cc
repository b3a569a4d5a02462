#include "corvane/checked/Bulk.h"

#include <algorithm>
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

// How a column's bits go into a word of the image: the first column to touch the word assigns
// it, a later one whose bits no earlier column touched ORs them in, and one over bits an earlier
// column wrote replaces them (a later column wins).
enum class Write { assign, merge, replace };

// One column's part of one word of a run of images (`out`, one word a row): the row's value
// shifted into the word (`first`: the word the field starts in, shifted left; else right),
// masked and written as `mode` says. With `check`, the value's bits outside the field are
// gathered into `stray`.
template <Write mode, bool first, bool check>
void packWord(const U64* values, U32* out, std::size_t n, unsigned shift, U32 mask, U64 outside,
              U64& stray) {
  U64 seen = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const U64 v = values[i];
    if constexpr (check) seen |= v & outside;
    const U32 bits = static_cast<U32>(first ? v << shift : v >> shift) & mask;
    if constexpr (mode == Write::assign) {
      out[i] = bits;
    } else if constexpr (mode == Write::merge) {
      out[i] |= bits;
    } else {
      out[i] = (out[i] & ~mask) | bits;
    }
  }
  stray |= seen;
}

// A piece of the plan: one column's part of one word of the image.
struct Piece {
  std::size_t column;
  bool first;  // the word the field starts in; its pass also checks the value
  Write mode;
  unsigned shift;
  U32 mask;
};

void runPiece(const Piece& p, const U64* values, U32* out, std::size_t n, U64 outside, U64& stray) {
  using F = void (*)(const U64*, U32*, std::size_t, unsigned, U32, U64, U64&);
  static constexpr F kTable[3][2] = {
      {packWord<Write::assign, false, false>, packWord<Write::assign, true, true>},
      {packWord<Write::merge, false, false>, packWord<Write::merge, true, true>},
      {packWord<Write::replace, false, false>, packWord<Write::replace, true, true>},
  };
  kTable[static_cast<int>(p.mode)][p.first ? 1 : 0](values, out, n, p.shift, p.mask, outside,
                                                    stray);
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

  // The plan: for each word of the image, the pieces of the columns that touch it, in order.
  std::vector<std::vector<Piece>> plan(width);
  std::vector<U32> touched(width, 0);
  for (std::size_t k = 0; k < columns.size(); ++k) {
    const Span& s = spans[k];
    for (unsigned part = 0; part < s.words; ++part) {
      const unsigned j = s.word + part;
      const U32 mask = s.mask[part];
      const Write mode = touched[j] == 0            ? Write::assign
                         : (touched[j] & mask) == 0 ? Write::merge
                                                    : Write::replace;
      plan[j].push_back({k, part == 0, mode, part == 0 ? s.shift : 32u * part - s.shift, mask});
      touched[j] |= mask;
    }
  }

  // Rows a block at a time, so that a word's values gather in a small buffer, consecutive, and
  // go to their strided places in one copy (a one-word image is written in place). The values
  // are checked in the same passes; a refusal then clears the words, so that no image is left
  // half made.
  constexpr std::size_t kBlock = 512;
  U32 gathered[kBlock];
  std::vector<U64> stray(columns.size(), 0);
  for (std::size_t first = 0; first < n; first += kBlock) {
    const std::size_t rows = std::min(kBlock, n - first);
    for (std::size_t j = 0; j < width; ++j) {
      U32* out = width == 1 ? words.data() + first : gathered;
      const std::vector<Piece>& pieces = plan[j];
      if (pieces.empty()) {
        std::fill(out, out + rows, 0u);
      } else {
        for (const Piece& p : pieces) {
          runPiece(p, columns[p.column].values.data() + first, out, rows,
                   ~spans[p.column].valueMask, stray[p.column]);
        }
      }
      if (width != 1) {
        for (std::size_t i = 0; i < rows; ++i) words[(first + i) * width + j] = gathered[i];
      }
    }
  }
  for (std::size_t k = 0; k < columns.size(); ++k) {
    if (stray[k] == 0) continue;
    std::fill(words.begin(), words.end(), 0u);
    const U64 outside = ~spans[k].valueMask;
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
