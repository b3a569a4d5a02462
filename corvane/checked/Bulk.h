#pragma once

// Whole tables at once: the images of many entries packed from columns of field values into one
// contiguous buffer of words, a buffer unpacked into columns, and the S-channel addresses of many
// entries of an instance. None allocates per entry, and none leaves a result half made: a
// refusal of the sizes or names comes before anything is written, and pack clears its words when
// it finds a value too wide.
//
//   const Checked::Entry layout("EgressEditingTable", Hardware::BCM88690_B0);
//   std::vector<U64> profiles(n), types(n);                         // one value per entry
//   const Checked::Column columns[] = {{layout.field("remarkProfile"), profiles},
//                                      {layout.field("fwdPlus1Type"), types}};
//   std::vector<U32> words(n * layout.shape().width);                // entry i at i * width
//   Checked::pack(layout, columns, words);
//
// Values are 64-bit: a field wider than 64 bits is refused in bulk (the Entry takes it whole).

#include <optional>
#include <span>

#include "corvane/checked/Entry.h"
#include "corvane/platform/Export.h"
#include "corvane/platform/Types.h"

namespace Corvane::Checked {

// A field of the entry's layout and one value per entry.
struct Column {
  Field field;
  std::span<const U64> values;
};

// A field and where its value of each entry goes.
struct ColumnOut {
  Field field;
  std::span<U64> values;
};

// The images of n entries (n the length of every column) into `words` (n * width words), entry
// i at words [i * width, (i + 1) * width); bits of no column are 0. Where fields share bits, a
// later column wins. BadInput: columns of different lengths, `words` of another size, a field
// wider than 64 bits (nothing written); a value wider than its field, naming the field and the
// first such row (the words are left all zero).
CORVANE_API void pack(const Entry& layout, std::span<const Column> columns, std::span<U32> words);

// Every column's value of every entry of `words` (a whole number of images, each column as long
// as there are entries). BadInput as pack for the sizes and a field wider than 64 bits.
CORVANE_API void unpack(const Entry& layout, std::span<const U32> words,
                        std::span<const ColumnOut> columns);

// The S-channel addresses of entries of an instance (a register's extra identifier too) and
// array element: address[i] for entries[i], and the aux and block they share (none for a
// register's extra identifier on a chip with several instances). BadInput as Entry::place for
// the instance or array element, and for the first entry out of range, with its row.
struct EntryAddresses {
  std::optional<U32> aux;
  std::optional<U32> block;
};
CORVANE_API EntryAddresses addresses(const Entry& layout, U64 instance, U64 arrayIndex,
                                     std::span<const U64> entries, std::span<U32> address);

}  // namespace Corvane::Checked
