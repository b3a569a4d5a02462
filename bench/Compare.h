#pragma once

// The one measuring harness of the benchmarks: a subject beside its hand-written baseline in the
// same run, reported as times per call and their ratio.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

// Keeps a hand-written baseline opaque to its caller: GCC's noipa stops constant propagation of
// the caller's argument ranges into the function as well as inlining. Clang has no such attribute;
// noinline is the closest, and the figures that count come from the GCC release preset.
#if defined(__clang__)
#define CORVANE_BENCH_OPAQUE [[gnu::noinline]]
#else
#define CORVANE_BENCH_OPAQUE [[gnu::noipa]]
#endif

namespace Corvane::Bench {

// Runs `subject` and `baseline` Batch times each per benchmark iteration, alternating, and
// reports their times per call and the ratio. The per-call times are the fastest batch of each:
// on a shared machine a preempted batch only ever looks slower, so the minimum is the estimate
// least disturbed by other load (the means are reported beside them). `prepare` runs before each
// pair of batches, outside the timing: it makes the inputs that a batch uses up, such as values
// the subject takes by move.
template <int Batch, class Prepare, class Subject, class Baseline>
void comparePrepared(benchmark::State& state, Prepare prepare, Subject subject, Baseline baseline) {
  using Clock = std::chrono::steady_clock;
  double subjectSum = 0, baselineSum = 0;
  double subjectMin = 1e300, baselineMin = 1e300;
  for (auto _ : state) {
    prepare();
    auto t0 = Clock::now();
    for (int i = 0; i < Batch; ++i) baseline(i);
    auto t1 = Clock::now();
    for (int i = 0; i < Batch; ++i) subject(i);
    auto t2 = Clock::now();
    const double b = std::chrono::duration<double, std::nano>(t1 - t0).count();
    const double s = std::chrono::duration<double, std::nano>(t2 - t1).count();
    baselineSum += b;
    subjectSum += s;
    baselineMin = std::min(baselineMin, b);
    subjectMin = std::min(subjectMin, s);
  }
  const double calls = static_cast<double>(state.iterations()) * Batch;
  state.counters["subject_ns"] = subjectMin / Batch;
  state.counters["baseline_ns"] = baselineMin / Batch;
  state.counters["ratio"] = subjectMin / baselineMin;
  state.counters["mean_ratio"] = subjectSum / baselineSum;
  state.counters["mean_subject_ns"] = subjectSum / calls;
}

// As comparePrepared, with nothing to prepare.
template <int Batch, class Subject, class Baseline>
void compare(benchmark::State& state, Subject subject, Baseline baseline) {
  comparePrepared<Batch>(
      state, [] {}, subject, baseline);
}

}  // namespace Corvane::Bench
