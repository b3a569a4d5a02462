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

// The row's value in the word `k` of the field's span, unmasked.
inline U32 part(const Span& s, U64 value, unsigned k) {
  if (k == 0) return static_cast<U32>(value << s.shift);
  // Word 1 holds the bits from 32 - shift; word 2, from 64 - shift (shift > 0 there).
  return static_cast<U32>(value >> (32u * k - s.shift));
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
  // Everything is checked before anything is written.
  for (const Column& c : columns) {
    if (c.values.size() != n) {
      throw BadInput("column " + std::string(c.field.info.name) + " has " +
                     std::to_string(c.values.size()) + " values where the first has " +
                     std::to_string(n));
    }
    spans.push_back(spanOf(layout, c.field));
  }
  checkSize(layout, words.size(), n);
  for (std::size_t k = 0; k < columns.size(); ++k) {
    const U64 outside = ~spans[k].valueMask;
    const std::span<const U64> values = columns[k].values;
    const auto bad =
        std::find_if(values.begin(), values.end(), [outside](U64 v) { return (v & outside) != 0; });
    if (bad != values.end()) {
      const std::size_t row = static_cast<std::size_t>(bad - values.begin());
      try {
        Entry::checkFits(columns[k].field, fieldValue(*bad));
      } catch (const BadInput& e) {
        throw BadInput(rowText(row) + e.what());
      }
    }
  }
  std::fill(words.begin(), words.end(), 0u);
  for (std::size_t k = 0; k < columns.size(); ++k) {
    const Span& s = spans[k];
    const U64* values = columns[k].values.data();
    U32* image = words.data() + s.word;
    for (unsigned part_ = 0; part_ < s.words; ++part_) {
      const U32 mask = s.mask[part_];
      U32* out = image + part_;
      for (std::size_t i = 0; i < n; ++i, out += width) {
        *out = (*out & ~mask) | (part(s, values[i], part_) & mask);
      }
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
  for (std::size_t k = 0; k < columns.size(); ++k) {
    const Span& s = spans[k];
    U64* values = columns[k].values.data();
    const U32* image = words.data() + s.word;
    for (std::size_t i = 0; i < n; ++i, image += width) {
      U64 v = U64{image[0] & s.mask[0]} >> s.shift;
      if (s.words > 1) v |= U64{image[1] & s.mask[1]} << (32u - s.shift);
      if (s.words > 2) v |= U64{image[2] & s.mask[2]} << (64u - s.shift);
      values[i] = v;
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
