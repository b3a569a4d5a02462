#pragma once

// The instruction sets the bulk pack and unpack have loops for, for the layer's own tests and
// benchmarks: Checked::pack and unpack take the widest the processor has; these run one by name, so
// that every loop is tested on a machine that has them all and measured against the same baseline.

#include <span>

#include "corvane/checked/Bulk.h"

namespace Corvane::Checked::detail {

enum class Isa : unsigned char {
  baseline,  // the target's own (16-byte vectors on x86-64)
  avx2,      // 32-byte vectors and BMI2's shifts, x86-64 processors with AVX2 and BMI2
};

// Whether this processor runs the loops of `isa`; the widest it runs.
CORVANE_API bool runs(Isa isa) noexcept;
CORVANE_API Isa widestIsa() noexcept;

// Checked::pack and Checked::unpack with the loops of `isa`, which the processor must run.
CORVANE_API void pack(const Entry& layout, std::span<const Column> columns, std::span<U32> words,
                      Isa isa);
CORVANE_API void unpack(const Entry& layout, std::span<const U32> words,
                        std::span<const ColumnOut> columns, Isa isa);

}  // namespace Corvane::Checked::detail
