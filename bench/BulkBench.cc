// Whole tables at once: pack and unpack of every entry of a table against a hand-written loop of
// shifts and masks for the same layout, and the addresses of every entry against base + entry.
// Run: build/release/bench/bulk_bench (the ratio counter is the figure).
//   one word:    IppbRemarkResultMem on BCM88690_B0, 65,536 entries: networkQos 7..0,
//                reserved 9..8
//   three words: IppbRemarkMapIndexExplicitValueMem on BCM88870_A0, 2,048 entries: mapIndex0..7,
//                8 bits each from bit 0

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/Compare.h"
#include "corvane/checked/Bulk.h"
#include "corvane/checked/internal/Bulk.h"

namespace {

using namespace Corvane::Checked;

// Builds a table's layout, one column of generated values for each named field across every entry,
// and a word buffer large enough for the packed table; in() and out() pair each field with its
// column, in the order the names were given.
struct Columns {
  Entry layout;
  std::vector<Field> fields;
  std::vector<std::vector<U64>> values;
  std::vector<U32> words;
  std::size_t entries;

  // entries is read from layout, which is declared first and so is built before it.
  Columns(const char* table, Hardware::ChipType chip, std::vector<const char*> names)
      : layout(table, chip), entries(layout.shape().entries) {
    for (std::size_t k = 0; k < names.size(); ++k) {
      fields.push_back(layout.field(names[k]));
      std::vector<U64> column(entries);
      // All ones across the field's width: a width of 8 gives 0xff, a width of 2 gives 0x3.
      const U64 mask = (U64{1} << fields.back().width) - 1;
      // Spread values that still fit the field and differ per field through k: entry 1 of field 1
      // in 8 bits is (2654435761 + 1) & 0xff = 0xb2.
      for (std::size_t i = 0; i < entries; ++i) column[i] = (i * 2654435761u + k) & mask;
      values.push_back(std::move(column));
    }
    // Entries times words per entry: 65,536 × 1 for the one-word table, 2,048 × 3 = 6,144 for the
    // three-word one.
    words.resize(entries * layout.shape().width);
  }
  std::vector<Column> in() const {
    std::vector<Column> c;
    for (std::size_t k = 0; k < fields.size(); ++k) c.push_back({fields[k], values[k]});
    return c;
  }
  // Not const, because these columns are destinations: an unpack through them overwrites the
  // values the constructor made.
  std::vector<ColumnOut> out() {
    std::vector<ColumnOut> c;
    for (std::size_t k = 0; k < fields.size(); ++k) c.push_back({fields[k], values[k]});
    return c;
  }
};

// The one-word layout by hand: networkQos in bits 7..0 and reserved in 9..8, each masked to its
// width, so networkQos 0xb2 with reserved 3 packs to 0x3b2.
CORVANE_BENCH_OPAQUE void packOneWord(const U64* networkQos, const U64* reserved, U32* words,
                                      std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    words[i] = static_cast<U32>((networkQos[i] & 0xff) | (reserved[i] & 0x3) << 8);
  }
}

// The reverse of packOneWord, reading the same bits back.
CORVANE_BENCH_OPAQUE void unpackOneWord(const U32* words, U64* networkQos, U64* reserved,
                                        std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    networkQos[i] = words[i] & 0xff;
    reserved[i] = (words[i] >> 8) & 0x3;
  }
}

// mapIndex k goes to word k / 4 at bit 8 × (k % 4); the third word holds no field and is written
// as zero.
CORVANE_BENCH_OPAQUE void packThreeWords(const std::vector<std::vector<U64>>& m, U32* words,
                                         std::size_t n) {
  for (std::size_t i = 0; i < n; ++i, words += 3) {
    words[0] = static_cast<U32>((m[0][i] & 0xff) | (m[1][i] & 0xff) << 8 | (m[2][i] & 0xff) << 16 |
                                (m[3][i] & 0xff) << 24);
    words[1] = static_cast<U32>((m[4][i] & 0xff) | (m[5][i] & 0xff) << 8 | (m[6][i] & 0xff) << 16 |
                                (m[7][i] & 0xff) << 24);
    words[2] = 0;
  }
}

CORVANE_BENCH_OPAQUE void unpackThreeWords(const U32* words, std::vector<std::vector<U64>>& m,
                                           std::size_t n) {
  for (std::size_t i = 0; i < n; ++i, words += 3) {
    // mapIndex5, for one, comes from word 5 / 4 = 1, shifted right by 8 × (5 % 4) = 8.
    for (unsigned k = 0; k < 8; ++k) m[k][i] = (words[k / 4] >> (8 * (k % 4))) & 0xff;
  }
}

// The address loop by hand: each entry is checked against count before base is added, and the loop
// stops at the first entry at or above count, leaving the later addresses as they were.
CORVANE_BENCH_OPAQUE void baseAndEntry(U32 base, U32 count, const U64* entries, U32* address,
                                       std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (entries[i] >= count) return;
    address[i] = base + static_cast<U32>(entries[i]);
  }
}

const std::vector<const char*> kMapIndexes = {"mapIndex0", "mapIndex1", "mapIndex2", "mapIndex3",
                                              "mapIndex4", "mapIndex5", "mapIndex6", "mapIndex7"};

// The pack benchmarks run once with the loops pack picks on this processor (argument 0) and once
// with the target's own loops (argument 1), so that the figure for a processor without wider
// vectors is measured too.
detail::Isa isaOf(const benchmark::State& state) {
  if (state.range(0) == 0) return detail::widestIsa();
  return detail::Isa::baseline;
}

void BM_PackOneWordTable(benchmark::State& state) {
  Columns c("IppbRemarkResultMem", Hardware::BCM88690_B0, {"networkQos", "reserved"});
  const std::vector<Column> in = c.in();
  const detail::Isa isa = isaOf(state);
  // One call per batch, because each call already covers the whole table.
  Corvane::Bench::compare<1>(
      state, [&](int) { detail::pack(c.layout, in, c.words, isa); },
      [&](int) { packOneWord(c.values[0].data(), c.values[1].data(), c.words.data(), c.entries); });
  // The entry count goes beside the times, so a per-entry cost can be read from them.
  state.counters["entries"] = static_cast<double>(c.entries);
}
BENCHMARK(BM_PackOneWordTable)->ArgName("baselineIsa")->Arg(0)->Arg(1);

void BM_UnpackOneWordTable(benchmark::State& state) {
  Columns c("IppbRemarkResultMem", Hardware::BCM88690_B0, {"networkQos", "reserved"});
  // Packed once before timing, so both unpacks read the same real words; both write into the same
  // columns.
  pack(c.layout, c.in(), c.words);
  const std::vector<ColumnOut> out = c.out();
  Corvane::Bench::compare<1>(
      state, [&](int) { unpack(c.layout, c.words, out); },
      [&](int) {
        unpackOneWord(c.words.data(), c.values[0].data(), c.values[1].data(), c.entries);
      });
}
BENCHMARK(BM_UnpackOneWordTable);

void BM_PackThreeWordTable(benchmark::State& state) {
  Columns c("IppbRemarkMapIndexExplicitValueMem", Hardware::BCM88870_A0, kMapIndexes);
  const std::vector<Column> in = c.in();
  const detail::Isa isa = isaOf(state);
  Corvane::Bench::compare<1>(
      state, [&](int) { detail::pack(c.layout, in, c.words, isa); },
      [&](int) { packThreeWords(c.values, c.words.data(), c.entries); });
}
BENCHMARK(BM_PackThreeWordTable)->ArgName("baselineIsa")->Arg(0)->Arg(1);

void BM_UnpackThreeWordTable(benchmark::State& state) {
  Columns c("IppbRemarkMapIndexExplicitValueMem", Hardware::BCM88870_A0, kMapIndexes);
  pack(c.layout, c.in(), c.words);
  const std::vector<ColumnOut> out = c.out();
  Corvane::Bench::compare<1>(
      state, [&](int) { unpack(c.layout, c.words, out); },
      [&](int) { unpackThreeWords(c.words.data(), c.values, c.entries); });
}
BENCHMARK(BM_UnpackThreeWordTable);

void BM_AddressesOfEveryEntry(benchmark::State& state) {
  const Entry layout("IppbRemarkResultMem", Hardware::BCM88690_B0);
  const U32 count = layout.shape().entries;
  std::vector<U64> entries(count);
  for (U32 i = 0; i < count; ++i) entries[i] = i;
  std::vector<U32> address(count);
  // The address of instance 1, entry 0, array element 0; the subject is asked for 1 and 0 as well,
  // so base + entry lines up with its addresses.
  const U32 base = layout.address(layout.place(1, 0, 0)).address;
  // count is passed as both the bound and the length, so every entry passes the check, which is
  // still made on each one.
  Corvane::Bench::compare<1>(
      state, [&](int) { addresses(layout, 1, 0, entries, address); },
      [&](int) { baseAndEntry(base, count, entries.data(), address.data(), count); });
}
BENCHMARK(BM_AddressesOfEveryEntry);

}  // namespace

BENCHMARK_MAIN();
