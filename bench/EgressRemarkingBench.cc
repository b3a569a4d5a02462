// Egress remarking: the cost of computing both finished select-register images through the
// driver, against a hand-written loop that places precomputed codes. Each benchmark times the
// subject and its baseline in alternating batches within one run and reports
//   subject_ns, baseline_ns   time per pair of finished images (fastest batch)
//   ratio                     subject / baseline (fastest batches)
//   mean_ratio                the same over all batches
//
// Subject: for each of the 98 valid keys, the driver's selection, hardware code and offset for
// EtppAInitialNwkQosSelect and EtppAInitialNwkQosSelectPlus1, each code placed at its offset in a
// 256-bit value, and each value stored in its register's entry image with the field setter.
// Baseline: the same codes and offsets, computed beforehand, placed into two Raw256 values that
// are copied into the two entry images.
//
// Run in a release build: build/<dir>/bench/egress_remarking_bench

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/Compare.h"
#include "corvane/hardware/CorvaneMetaInfo.h"
#include "corvane/qos/driver/QosEgressRemarkingDriver.h"

namespace {

using namespace Corvane;
constexpr int kBatch = 64;

std::vector<InitialNwkQosSelectKey> validKeys() {
  std::vector<InitialNwkQosSelectKey> keys;
  for (unsigned f = 0; f < qosVarTypeCount; ++f) {
    for (unsigned p = 0; p < qosVarTypeCount; ++p) {
      for (unsigned v = 0; v < ingressNwkQosValidCount; ++v) {
        keys.emplace_back(static_cast<QosVarType>(f), static_cast<QosVarType>(p),
                          static_cast<IngressNwkQosValid>(v));
      }
    }
  }
  return keys;
}

inline void place(Raw256& vector, unsigned offset, unsigned code) {
  vector.words[offset / 32] |= code << (offset % 32);
}

void BM_FinishedSelectImages(benchmark::State& state) {
  const auto driver =
      QosEgressRemarkingDriver::qosEgressRemarkingDriverFactory(Hardware::Sand::FapRevMajor(1));
  const std::vector<InitialNwkQosSelectKey> keys = validKeys();
  const bool named = state.range(0) != 0;

  alignas(8) std::array<U8, 32> selectBuf{}, plus1Buf{};
  Hardware::EtppAInitialNwkQosSelect selectReg(Hardware::BCM88690_B0, selectBuf.data(), 32, false,
                                               0);
  Hardware::EtppAInitialNwkQosSelectPlus1 plus1Reg(Hardware::BCM88690_B0, plus1Buf.data(), 32,
                                                   false, 0);

  // The baseline's codes and offsets, computed once.
  struct Placed {
    U8 offset, code;
  };
  std::vector<Placed> selectCodes, plus1Codes;
  for (const InitialNwkQosSelectKey& key : keys) {
    selectCodes.push_back({driver->initialNwkQosSelectOffset(key),
                           driver->hwInitialNwkQosSelectValue(driver->initialNwkQosSelect(key))});
    plus1Codes.push_back(
        {driver->initialNwkQosSelectPlus1Offset(key),
         driver->hwInitialNwkQosSelectValue(driver->initialNwkQosSelectPlus1(key, named))});
  }
  alignas(8) std::array<U8, 32> baseSelectBuf{}, basePlus1Buf{};

  const QosEgressRemarkingDriver* d = driver.get();
  benchmark::DoNotOptimize(d);
  Corvane::Bench::compare<kBatch>(
      state,
      [&](int) {
        Raw256 select{}, plus1{};
        for (const InitialNwkQosSelectKey& key : keys) {
          place(select, d->initialNwkQosSelectOffset(key),
                d->hwInitialNwkQosSelectValue(d->initialNwkQosSelect(key)));
          place(plus1, d->initialNwkQosSelectPlus1Offset(key),
                d->hwInitialNwkQosSelectValue(d->initialNwkQosSelectPlus1(key, named)));
        }
        selectReg.initialNwkQosSelectIs(select);
        plus1Reg.initialNwkQosSelectPlus1Is(plus1);
        benchmark::ClobberMemory();
      },
      [&](int) {
        Raw256 select{}, plus1{};
        for (const Placed& p : selectCodes) place(select, p.offset, p.code);
        for (const Placed& p : plus1Codes) place(plus1, p.offset, p.code);
        std::memcpy(baseSelectBuf.data(), select.words.data(), 32);
        std::memcpy(basePlus1Buf.data(), plus1.words.data(), 32);
        benchmark::ClobberMemory();
      });
  if (std::memcmp(selectBuf.data(), baseSelectBuf.data(), 32) != 0 ||
      std::memcmp(plus1Buf.data(), basePlus1Buf.data(), 32) != 0) {
    state.SkipWithError("the driver's images differ from the baseline's");
  }
}
BENCHMARK(BM_FinishedSelectImages)->Arg(0)->Arg(1)->ArgName("named");

// The factory's answer for a revision it already holds, against copying a handle.
void BM_FactoryCacheHit(benchmark::State& state) {
  Hardware::Sand::FapRevMajor revision(1);
  const auto held = QosEgressRemarkingDriver::qosEgressRemarkingDriverFactory(revision);
  Corvane::Bench::compare<kBatch>(
      state,
      [&](int) {
        benchmark::DoNotOptimize(revision);
        auto p = QosEgressRemarkingDriver::qosEgressRemarkingDriverFactory(revision);
        benchmark::DoNotOptimize(p);
      },
      [&](int) {
        auto p = held;
        benchmark::DoNotOptimize(p);
      });
}
BENCHMARK(BM_FactoryCacheHit);

}  // namespace

int main(int argc, char** argv) {
  // The figures are those of untraced operation.
  ::setenv("CORVANE_TRACE", "", 1);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
