// FFC instruction words: the cost of FfcInstructions::ffcInstruction against a hand-written
// switch that returns the same words, precomputed for one chip and application. Each benchmark
// times the subject and its baseline in alternating batches within one run and reports
//   subject_ns, baseline_ns   time per word (fastest batch)
//   ratio                     subject / baseline (fastest batches)
//   mean_ratio                the same over all batches
//
// Subject: ffcInstruction for every handled selector of QoS application 1 and both slots, on
// BCM88690_B0 (FapType 3, so the cached toggle is consulted) and on BCM88870_A0 (FapType 4).
// Baseline: a function, not inlined, with a switch on the selector and the slot returning the
// chip's words as constants (application 1, no DEI, normalisation on), as someone writing the
// words of one chip by hand would. The words are checked equal before timing.
//
// Run in a release build: build/<dir>/bench/ffc_bench

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdlib>
#include <utility>
#include <vector>

#include "bench/Compare.h"
#include "corvane/platform/Toggle.h"
#include "corvane/qos/driver/FfcInstructionWords.h"
#include "corvane/qos/driver/QosToggles.h"

namespace {

using namespace Corvane;

// A word from its sub-fields at the chip's shift counts.
struct Shifts {
  unsigned fieldOffset, fieldSize, index;
};
constexpr U32 word(Shifts s, U32 index, U32 fieldOffset, U32 fieldSize, U32 keyOffset) {
  return index << s.index | fieldOffset << s.fieldOffset | fieldSize << s.fieldSize | keyOffset;
}

template <Shifts S>
[[gnu::noinline]] U32 handWritten(unsigned selector, unsigned slot) {
  const bool first = slot == 0;
  switch (selector) {
    case 3:
    case 12:
      return first ? word(S, 1, 1136, 0, 0) : word(S, 1, 1137, 0, 1);
    case 4:
      return first ? word(S, 0, 1037, 2, 0) : word(S, 0, 992, 1, 3);
    case 5:
      return first ? word(S, 0, 1037, 2, 0) : word(S, 0, 960, 1, 3);
    case 6:
    case 13:
      return first ? word(S, 1, 1140, 0, 0) : word(S, 1, 1141, 0, 1);
    case 7:
      return first ? word(S, 0, 1037, 2, 0) : word(S, 0, 996, 1, 3);
    case 8:
      return first ? word(S, 0, 1037, 2, 0) : word(S, 0, 964, 1, 3);
    case 9:
    case 10:
    case 11:
    case 14:
    case 17:
    case 24:
      return first ? word(S, 1, 1129, 0, 0) : word(S, 1, 1130, 1, 1);
    case 15:
    case 20:
    case 22:
    case 27:
      return first ? word(S, 1, 1136, 3, 0) : word(S, 1, 1140, 3, 4);
    case 16:
    case 21:
    case 23:
    case 28:
      return first ? word(S, 1, 1140, 3, 0) : word(S, 1, 1144, 3, 4);
    case 25:
      return first ? word(S, 0, 1136, 3, 0) : word(S, 0, 1140, 3, 4);
    case 26:
      return first ? word(S, 0, 1140, 3, 0) : word(S, 0, 1144, 3, 4);
    default:
      return 0;
  }
}

template <Shifts S>
void BM_FfcInstruction(benchmark::State& state, Hardware::ChipType chip) {
  if (!toggleMplsExpNwkQosNormalizationOnIngressEnabled()) {
    state.SkipWithError("the baseline's words are those of normalisation on");
    return;
  }
  const FfcInstructions instructions(static_cast<QosAppType>(1), chip);
  std::vector<std::pair<PacketSelectorTypes, FfcInstructions::Type>> calls;
  for (PacketSelectorTypes s : ffcHandledSelectors(static_cast<QosAppType>(1))) {
    calls.emplace_back(s, FfcInstructions::ffc0);
    calls.emplace_back(s, FfcInstructions::ffc1);
  }
  for (const auto& [selector, slot] : calls) {
    if (instructions.ffcInstruction(selector, slot, false) != handWritten<S>(selector, slot)) {
      state.SkipWithError("the hand-written words differ from ffcInstruction's");
      return;
    }
  }
  // Every (selector, slot) of application 1, eight times over: batches long enough for the
  // clock's resolution.
  constexpr int kBatch = 8 * 48;
  if (calls.size() != 48) {
    state.SkipWithError("application 1 no longer has 24 selectors");
    return;
  }
  for (std::size_t i = 48; i < kBatch; ++i) calls.push_back(calls[i % 48]);
  const FfcInstructions* f = &instructions;
  benchmark::DoNotOptimize(f);
  Corvane::Bench::compare<kBatch>(
      state,
      [&](int i) {
        benchmark::DoNotOptimize(f->ffcInstruction(calls[i].first, calls[i].second, false));
      },
      [&](int i) { benchmark::DoNotOptimize(handWritten<S>(calls[i].first, calls[i].second)); });
}

void BM_FfcInstructionFapType3(benchmark::State& state) {
  BM_FfcInstruction<Shifts{5, 3, 16}>(state, Hardware::BCM88690_B0);
}
void BM_FfcInstructionFapType4(benchmark::State& state) {
  BM_FfcInstruction<Shifts{7, 4, 18}>(state, Hardware::BCM88870_A0);
}
BENCHMARK(BM_FfcInstructionFapType3);
BENCHMARK(BM_FfcInstructionFapType4);

}  // namespace

int main(int argc, char** argv) {
  // The figures are those of untraced operation with the toggle at its default (on), whatever the
  // caller's environment holds; the toggle is set before its first read.
  ::setenv("CORVANE_TRACE", "", 1);
  Quor::setToggleState("MplsExpNwkQosNormalizationOnIngress", "Qos.json", true);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
