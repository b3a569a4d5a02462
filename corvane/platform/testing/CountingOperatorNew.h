#pragma once

// Replaces the global operator new and delete of a test program with versions that count every
// allocation, so that a test can show a code path allocates nothing. Include this header in
// exactly one source file of the test program: it defines the replacements.

#include <atomic>
#include <cstdlib>
#include <new>

namespace Corvane::Testing {

inline std::atomic<long> allocationCounter{0};

// Allocations made so far by the whole program.
inline long allocationCount() { return allocationCounter.load(std::memory_order_relaxed); }

}  // namespace Corvane::Testing

void* operator new(std::size_t size) {
  Corvane::Testing::allocationCounter.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// Not inlined: GCC would otherwise see std::free of a pointer that operator new returned and
// report a mismatched pair (-Wmismatched-new-delete), though this operator new is malloc's.
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
