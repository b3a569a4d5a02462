#pragma once

// Per-class allocation bookkeeping: every heap object of a tracked class is counted, with its
// size, in the class's own `memAllocationTracker_` when it is allocated and when it is released.
//
// A class opts in by deriving from TrackedAllocation<Self> and declaring its tracker, which its
// .cc defines:
//
//   class CORVANE_API Driver : public Pelago::Node, public Corvane::TrackedAllocation<Driver> {
//    public:
//     static Corvane::AllocationTracker memAllocationTracker_;
//   };
//
// A tracked class derived from another tracked class counts its objects apart from its base's:
// it derives from TrackedAllocation<Self> too and names its own operators, so that they hide the
// base's:
//
//   class CORVANE_API Special final : public Driver, public Corvane::TrackedAllocation<Special> {
//    public:
//     using Corvane::TrackedAllocation<Special>::operator new;
//     using Corvane::TrackedAllocation<Special>::operator delete;
//     static Corvane::AllocationTracker memAllocationTracker_;
//   };
//
// Objects built on the stack or inside another object are not counted. Tracked objects are made
// one at a time: array new is deleted.

#include <atomic>
#include <cstddef>
#include <new>

#include "corvane/platform/Export.h"
#include "corvane/platform/Types.h"

namespace Corvane {

// Counts the allocations and releases of the objects of one class. The counts are exact once no
// allocation or release of the class is running on another thread.
class CORVANE_API AllocationTracker {
 public:
  void allocated(std::size_t bytes) noexcept {
    allocations_.fetch_add(1, std::memory_order_relaxed);
    liveBytes_.fetch_add(bytes, std::memory_order_relaxed);
  }
  void released(std::size_t bytes) noexcept {
    releases_.fetch_add(1, std::memory_order_relaxed);
    liveBytes_.fetch_sub(bytes, std::memory_order_relaxed);
  }

  U64 allocations() const noexcept { return allocations_.load(std::memory_order_relaxed); }
  U64 releases() const noexcept { return releases_.load(std::memory_order_relaxed); }
  // Objects allocated and not yet released.
  U64 live() const noexcept { return allocations() - releases(); }
  // Bytes held by those objects.
  U64 liveBytes() const noexcept { return liveBytes_.load(std::memory_order_relaxed); }

 private:
  std::atomic<U64> allocations_{0};
  std::atomic<U64> releases_{0};
  std::atomic<U64> liveBytes_{0};
};

// The class-specific allocation functions of a tracked class: they count in
// Derived::memAllocationTracker_. An empty base, so it adds nothing to the object. The release is
// counted whenever the memory goes back, whether the last handle went or a constructor threw.
template <class Derived>
class TrackedAllocation {
 public:
  static void* operator new(std::size_t size) {
    void* memory = ::operator new(size);
    Derived::memAllocationTracker_.allocated(size);
    return memory;
  }
  static void operator delete(void* memory, std::size_t size) noexcept {
    Derived::memAllocationTracker_.released(size);
    ::operator delete(memory);
  }
  static void* operator new[](std::size_t) = delete;

 protected:
  TrackedAllocation() noexcept = default;
  ~TrackedAllocation() = default;
};

}  // namespace Corvane
