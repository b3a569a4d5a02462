// whereis over every chip: the index built once against a scan of every class, chip and variant
// per question (the catalogue's shapes, without making table objects), for the first and last
// entries of every class. Run: build/release/bench/whereis_bench

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/Compare.h"
#include "corvane/checked/Whereis.h"

namespace {

using namespace Corvane::Checked;

std::vector<U32> questions() {
  std::vector<U32> addresses;
  for (const Hardware::TableRecord& t : Hardware::tableCatalogue()) {
    for (Hardware::ChipType chip : Hardware::kSupportedChipTypes) {
      if (const auto s = t.shape(chip, 0)) {
        addresses.push_back(s->address);
        addresses.push_back(s->address + (t.isTable() ? s->entries - 1 : 0));
      }
    }
  }
  return addresses;
}

// How many classes, chips and variants hold the address in their first instance's range.
CORVANE_BENCH_OPAQUE unsigned scan(U32 address) {
  unsigned found = 0;
  for (const Hardware::TableRecord& t : Hardware::tableCatalogue()) {
    for (Hardware::ChipType chip : Hardware::kSupportedChipTypes) {
      const U32 variants = t.variants(chip);
      for (U32 v = 0; v < 32; ++v) {
        if (((variants >> v) & 1u) == 0) continue;
        const auto s = t.shape(chip, v);
        const U32 count = t.isTable() ? s->entries : s->arrayElements;
        const U32 step = t.isTable() || s->addrStride == 0 ? 1 : s->addrStride;
        if (address >= s->address && address <= s->address + (count - 1) * step &&
            (address - s->address) % step == 0) {
          ++found;
        }
      }
    }
  }
  return found;
}

void BM_WhereisEveryChip(benchmark::State& state) {
  const std::vector<U32> addresses = questions();
  whereis(addresses[0], {}, {}, {});  // the index is built on the first question
  Corvane::Bench::compare<64>(
      state,
      [&](int i) {
        benchmark::DoNotOptimize(whereis(addresses[i % addresses.size()], {}, {}, {}));
      },
      [&](int i) { benchmark::DoNotOptimize(scan(addresses[i % addresses.size()])); });
}
BENCHMARK(BM_WhereisEveryChip);

}  // namespace

BENCHMARK_MAIN();
