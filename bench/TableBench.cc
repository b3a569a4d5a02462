// The table accessors against hand-written code doing the same work. Each benchmark times the
// subject and its baseline in alternating batches within one run and reports
//   subject_ns, baseline_ns   time per call (fastest batch)
//   ratio                     subject / baseline (fastest batches)
//   mean_ratio                the same over all batches
// Tracing is off (CORVANE_TRACE is cleared before the first table use).
//
// Targets: remarkProfileIs and remarkProfile within 3x of an inline masked read-modify-write;
// stringFieldIs within 4x and setField64 within 2x of remarkProfileIs; member getSchanAddress
// within 1.5x of a hand-written base + entry with a block switch; stringObj within 1.5x of
// std::make_shared of the same WithStorage. stringObj takes the name by value, so each call
// copies it: "EgressEditingTable" is longer than std::string holds in place, and the copy is an
// allocation that the baseline does not make. BM_StringObjMovedName is the same comparison with
// the name moved in, so that no copy is made (the call still frees the name it was given);
// BM_StringObjShortName shows, for information, a name that needs no allocation to copy.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/Compare.h"
#include "corvane/hardware/CorvaneMetaInfo.h"

namespace {

constexpr int kBatch = 4096;

// Keeps the compiler from seeing through an object or value.
template <class T>
T* opaque(T* p) {
  benchmark::DoNotOptimize(p);
  return p;
}

void BM_RemarkProfileIs(benchmark::State& state) {
  alignas(8) std::array<U8, 8> buf{};
  alignas(8) std::array<U8, 8> base{};
  Hardware::EgressEditingTable& t =
      *opaque(new Hardware::EgressEditingTable(Hardware::BCM88870_A0, buf.data(), 8, false, 0));
  U8* b = opaque(base.data());
  Corvane::Bench::compare<kBatch>(
      state,
      [&](int i) {
        t.remarkProfileIs(static_cast<U8>(i & 0x1f));
        benchmark::ClobberMemory();
      },
      [&](int i) {
        b[0] = static_cast<U8>((b[0] & ~0x1fu) | (static_cast<unsigned>(i) & 0x1fu));
        benchmark::ClobberMemory();
      });
  delete &t;
}

// The getter against the stated baseline, the masked read-modify-write of the same bits...
void BM_RemarkProfile(benchmark::State& state) {
  alignas(8) std::array<U8, 8> buf{0x15};
  alignas(8) std::array<U8, 8> base{0x15};
  const Hardware::EgressEditingTable& t =
      *opaque(new Hardware::EgressEditingTable(Hardware::BCM88870_A0, buf.data(), 8, false, 0));
  U8* b = opaque(base.data());
  Corvane::Bench::compare<kBatch>(
      state,
      [&](int) {
        benchmark::DoNotOptimize(t.remarkProfile());
        benchmark::ClobberMemory();
      },
      [&](int i) {
        b[0] = static_cast<U8>((b[0] & ~0x1fu) | (static_cast<unsigned>(i) & 0x1fu));
        benchmark::ClobberMemory();
      });
  delete &t;
}

// ... and, for information, against a bare masked read, a single load and AND.
void BM_RemarkProfileVsMaskedRead(benchmark::State& state) {
  alignas(8) std::array<U8, 8> buf{0x15};
  alignas(8) std::array<U8, 8> base{0x15};
  const Hardware::EgressEditingTable& t =
      *opaque(new Hardware::EgressEditingTable(Hardware::BCM88870_A0, buf.data(), 8, false, 0));
  const U8* b = opaque(base.data());
  Corvane::Bench::compare<kBatch>(
      state,
      [&](int) {
        benchmark::DoNotOptimize(t.remarkProfile());
        benchmark::ClobberMemory();
      },
      [&](int) {
        benchmark::DoNotOptimize(static_cast<U8>(b[0] & 0x1fu));
        benchmark::ClobberMemory();
      });
  delete &t;
}

void BM_StringFieldIs(benchmark::State& state) {
  alignas(8) std::array<U8, 8> buf{};
  Hardware::EgressEditingTable& t =
      *opaque(new Hardware::EgressEditingTable(Hardware::BCM88870_A0, buf.data(), 8, false, 0));
  AsicUtils::AsicBase& base = *opaque<AsicUtils::AsicBase>(&t);
  const Pelago::String name = "remarkProfile";
  Corvane::Bench::compare<kBatch>(
      state,
      [&](int i) {
        base.stringFieldIs(name, static_cast<U64>(i & 0x1f));
        benchmark::ClobberMemory();
      },
      [&](int i) {
        t.remarkProfileIs(static_cast<U8>(i & 0x1f));
        benchmark::ClobberMemory();
      });
  delete &t;
}

void BM_SetField64(benchmark::State& state) {
  alignas(8) std::array<U8, 8> buf{};
  Hardware::EgressEditingTable& t =
      *opaque(new Hardware::EgressEditingTable(Hardware::BCM88870_A0, buf.data(), 8, false, 0));
  AsicUtils::AsicBase& base = *opaque<AsicUtils::AsicBase>(&t);
  Corvane::Bench::compare<kBatch>(
      state,
      [&](int i) {
        base.setField64(142, static_cast<U64>(i & 0x1f));
        benchmark::ClobberMemory();
      },
      [&](int i) {
        t.remarkProfileIs(static_cast<U8>(i & 0x1f));
        benchmark::ClobberMemory();
      });
  delete &t;
}

// What a hand-written address function for this memory would do: check the entry, add it to the
// chip's base, pick the block of the instance. noipa, not just noinline: with noinline alone the
// compiler still sees this file's only caller, learns that the entry is below 256 and the
// identifier below 4, and drops those checks, which the library's function must make.
CORVANE_BENCH_OPAQUE bool handWrittenSchan(U32 chip, U32& address, U32& aux, U32& block,
                                           U16 identifier, U32 entry) {
  switch (chip) {
    case 17:
    case 20:
    case 21:
    case 23:
    case 24:
    case 26:
      if (entry >= 256 || identifier >= 4) std::abort();
      address = 0x18d0000 + entry;
      block = 33 + 256u * identifier;
      aux = 0;
      return true;
    case 27:
    case 28:
      if (entry >= 256 || identifier >= 4) std::abort();
      address = 0x18d0000 + entry;
      block = 78 + 256u * identifier;
      aux = 0;
      return true;
    case 25:
      if (entry >= 256 || identifier >= 1) std::abort();
      address = 0x18d0000 + entry;
      block = 27;
      aux = 0;
      return true;
    default:
      return false;
  }
}

void BM_GetSchanAddress(benchmark::State& state) {
  const AsicUtils::AsicBase& t = *opaque<AsicUtils::AsicBase>(
      new Hardware::EgressEditingTable(Hardware::BCM88870_A0, nullptr, 0, false, 0));
  U32 chip = *opaque(new U32(Hardware::BCM88870_A0));
  U32 address = 0, aux = 0, block = 0;
  Corvane::Bench::compare<kBatch>(
      state,
      [&](int i) {
        benchmark::DoNotOptimize(
            t.getSchanAddress(address, aux, block, static_cast<U16>(i & 3), i & 0xff, 0));
        benchmark::DoNotOptimize(address);
        benchmark::DoNotOptimize(block);
      },
      [&](int i) {
        benchmark::DoNotOptimize(
            handWrittenSchan(chip, address, aux, block, static_cast<U16>(i & 3), i & 0xff));
        benchmark::DoNotOptimize(address);
        benchmark::DoNotOptimize(block);
      });
  delete &t;
}

// Hardware::stringObj of a class by name against std::make_shared of the same class's
// WithStorage.
template <class Class>
void stringObjAgainstMakeShared(benchmark::State& state, const Pelago::String& name) {
  Corvane::Bench::compare<kBatch>(
      state,
      [&](int) {
        auto p = Hardware::stringObj(name, Hardware::BCM88870_A0, 0);
        benchmark::DoNotOptimize(p.get());
      },
      [&](int) {
        std::shared_ptr<AsicUtils::AsicBase> p =
            std::make_shared<typename Class::WithStorage>(Hardware::BCM88870_A0, 0);
        benchmark::DoNotOptimize(p.get());
      });
}

void BM_StringObj(benchmark::State& state) {
  stringObjAgainstMakeShared<Hardware::EgressEditingTable>(state, "EgressEditingTable");
}

// As BM_StringObj, with each name moved in. The names are made before each batch, outside the
// timing, each in its own allocation as a caller's would be.
void BM_StringObjMovedName(benchmark::State& state) {
  std::vector<Pelago::String> names(kBatch);
  Corvane::Bench::comparePrepared<kBatch>(
      state,
      [&] {
        for (Pelago::String& name : names) name = "EgressEditingTable";
      },
      [&](int i) {
        auto p = Hardware::stringObj(std::move(names[static_cast<std::size_t>(i)]),
                                     Hardware::BCM88870_A0, 0);
        benchmark::DoNotOptimize(p.get());
      },
      [&](int) {
        std::shared_ptr<AsicUtils::AsicBase> p =
            std::make_shared<Hardware::EgressEditingTable::WithStorage>(Hardware::BCM88870_A0, 0);
        benchmark::DoNotOptimize(p.get());
      });
}

// For information: as BM_StringObj, with a name short enough to be copied without allocating.
void BM_StringObjShortName(benchmark::State& state) {
  stringObjAgainstMakeShared<Hardware::EtppQosDpMap>(state, "EtppQosDpMap");
}

BENCHMARK(BM_RemarkProfileIs);
BENCHMARK(BM_RemarkProfile);
BENCHMARK(BM_RemarkProfileVsMaskedRead);
BENCHMARK(BM_StringFieldIs);
BENCHMARK(BM_SetField64);
BENCHMARK(BM_GetSchanAddress);
BENCHMARK(BM_StringObj);
BENCHMARK(BM_StringObjMovedName);
BENCHMARK(BM_StringObjShortName);

}  // namespace

int main(int argc, char** argv) {
  // Tracing off, whatever the environment says: the handle reads it on first use.
  setenv("CORVANE_TRACE", "", 1);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
