#include "corvane/checked/Whereis.h"

#include <algorithm>
#include <tuple>

namespace Corvane::Checked {
namespace {

// The addresses of one instance of a class on a chip in a variant: count places from `first`,
// `step` apart (a table's entries are 1 apart, a register's array elements addrStride apart).
struct Range {
  U32 first;
  U32 last;  // the last address of the range
  U32 step;
  U32 count;
  const Hardware::TableEntry* table;
  Hardware::ChipType chip;
  U8 variant;
  U16 instance;
  U32 aux;
  U32 block;
};

struct Index {
  std::vector<Range> ranges;  // by first address
  std::vector<U32> lastUpTo;  // lastUpTo[i]: the largest `last` among ranges[0..i]
};

Index buildIndex() {
  Index index;
  for (const Hardware::TableEntry& t : Hardware::tableCatalogue()) {
    for (Hardware::ChipType chip : Hardware::kSupportedChipTypes) {
      const U32 variants = t.variants(chip);
      for (U32 v = 0; v < 32; ++v) {
        if (((variants >> v) & 1u) == 0 || !t.shape(chip, v)) continue;
        const Entry entry(t.name(), chip, v);
        const Hardware::TableShape& s = entry.shape();
        const U32 count = t.isTable() ? s.entries : s.arrayElements;
        const U32 step = t.isTable() ? 1 : std::max<U32>(s.addrStride, 1);
        if (count == 0) continue;
        for (const Address& a : entry.addresses(0, 0)) {
          index.ranges.push_back({a.address, a.address + (count - 1) * step, step, count, &t, chip,
                                  static_cast<U8>(v), a.place.instance, a.aux.value_or(0),
                                  a.block.value_or(0)});
        }
      }
    }
  }
  std::sort(index.ranges.begin(), index.ranges.end(),
            [](const Range& a, const Range& b) { return a.first < b.first; });
  U32 last = 0;
  for (const Range& r : index.ranges) {
    last = std::max(last, r.last);
    index.lastUpTo.push_back(last);
  }
  return index;
}

const Index& index() {
  static const Index built = buildIndex();
  return built;
}

}  // namespace

std::vector<Location> whereis(U32 address, std::optional<U32> aux, std::optional<U32> block,
                              std::optional<Hardware::ChipType> chip) {
  const Index& idx = index();
  std::vector<Location> found;
  // Ranges that start after the address cannot hold it; among the others, walk back while some
  // range so far reaches the address.
  auto end = std::upper_bound(idx.ranges.begin(), idx.ranges.end(), address,
                              [](U32 a, const Range& r) { return a < r.first; });
  for (auto i = static_cast<std::size_t>(end - idx.ranges.begin()); i-- > 0;) {
    if (idx.lastUpTo[i] < address) break;
    const Range& r = idx.ranges[i];
    if (address > r.last || (address - r.first) % r.step != 0) continue;
    if ((chip && r.chip != *chip) || (aux && r.aux != *aux) || (block && r.block != *block)) {
      continue;
    }
    const U32 k = (address - r.first) / r.step;
    const Place place =
        r.table->isTable() ? Place{r.instance, k, 0} : Place{r.instance, 0, static_cast<U16>(k)};
    found.push_back({r.table, r.chip, r.variant, place, address, r.aux, r.block});
  }
  std::sort(found.begin(), found.end(), [](const Location& a, const Location& b) {
    return std::tuple(unsigned{a.chip}, a.table->name(), a.variant, a.place.instance) <
           std::tuple(unsigned{b.chip}, b.table->name(), b.variant, b.place.instance);
  });
  return found;
}

std::string describe(const Location& l) {
  std::string text = std::string(l.table->name()) + " on " +
                     std::string(Hardware::chipTypeName(l.chip)) + " variant " +
                     std::to_string(l.variant) + " instance " + std::to_string(l.place.instance);
  if (l.table->isTable()) {
    text += " entry " + std::to_string(l.place.entry);
  } else if (l.table->shape(l.chip, l.variant)->arrayElements != 1) {
    text += " array index " + std::to_string(l.place.arrayIndex);
  }
  return text;
}

}  // namespace Corvane::Checked
