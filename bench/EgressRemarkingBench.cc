// Egress remarking: the cost of the library's finished program of a chip (every key's selections,
// codes and offsets, both select registers' images and the address of every instance), against
// a hand-written baseline that builds the same value from precomputed key rows and addresses.
// Each benchmark times the subject and its baseline in alternating batches within one run and
// reports
//   subject_ns, baseline_ns   time per finished program (fastest batch)
//   ratio                     subject / baseline (fastest batches)
//   mean_ratio                the same over all batches
//
// Subject: egressRemarkingProgram, which computes with the driver's rules the selection, hardware
// code and offset of each of the 98 valid keys for both registers (no cache: every call computes
// every key), places each code in a 256-bit value, stores each value with its register's field
// setter and reads back the register's image and addresses.
// Target: within 2x of the baseline.
// Baseline: the same key rows, computed beforehand, copied; their codes placed into two Raw256
// values, which become the images; the addresses copied.
//
// Run in a release build: build/<dir>/bench/egress_remarking_bench

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <utility>

#include "bench/Compare.h"
#include "corvane/qos/driver/EgressRemarkingProgram.h"
#include "corvane/qos/driver/QosEgressRemarkingDriver.h"

namespace {

using namespace Corvane;
constexpr int kBatch = 64;

// The baseline's register: the vector and its words, with the reference's names and addresses.
SelectRegisterImage byHand(const SelectRegisterImage& reference, const Raw256& vector) {
  return {reference.name,
          reference.field,
          vector,
          {0, 0, {vector.words.begin(), vector.words.end()}, reference.image.instances}};
}

void BM_EgressRemarkingProgram(benchmark::State& state) {
  const Hardware::ChipType chip = Hardware::BCM88690_B0;
  const bool named = state.range(0) != 0;
  // The baseline's key rows and addresses, computed once.
  const EgressRemarkingProgram reference = egressRemarkingProgram(chip, named);

  EgressRemarkingProgram subject{}, baseline{};
  Corvane::Bench::compare<kBatch>(
      state,
      [&](int) {
        subject = egressRemarkingProgram(chip, named);
        benchmark::DoNotOptimize(subject);
        benchmark::ClobberMemory();
      },
      [&](int) {
        EgressRemarkingProgram p{
            chip, reference.mplsExpNwkQosNormalizationOnIngress, named, reference.keys, {}};
        Raw256 select{}, plus1{};
        for (const EgressRemarkingKey& k : p.keys) {
          select.words[k.fwd.offset / 32] |= U32{k.fwd.code} << (k.fwd.offset % 32);
          plus1.words[k.fwdPlus1.offset / 32] |= U32{k.fwdPlus1.code} << (k.fwdPlus1.offset % 32);
        }
        p.registers = {byHand(reference.registers[0], select),
                       byHand(reference.registers[1], plus1)};
        baseline = std::move(p);
        benchmark::DoNotOptimize(baseline);
        benchmark::ClobberMemory();
      });
  if (!(subject == baseline)) state.SkipWithError("the program differs from the baseline's");
}
BENCHMARK(BM_EgressRemarkingProgram)->Arg(0)->Arg(1)->ArgName("named");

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
