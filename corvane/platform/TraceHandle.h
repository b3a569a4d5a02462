#pragma once

// A trace handle: a name and its per-level switches. Code on a hot path includes only this
// header: asking whether a level is on costs one relaxed load and one branch, and nothing of the
// record formatting (Trace.h) is compiled in.

#include <atomic>
#include <string>
#include <string_view>

#include "corvane/platform/Export.h"
#include "corvane/platform/Types.h"

namespace Quor {

class CORVANE_API TraceHandle {
 public:
  static constexpr unsigned kMaxLevel = 31;

  // Registers the handle and applies the configuration in force to it. `enabledByDefault` turns
  // every level on when the configuration does not name the handle. `quietLevels`, when given,
  // is a word that the handle keeps equal to the complement of its levels (bit n set: level n is
  // off) from its construction to its destruction, when it is set back to zero. A fast path that
  // must make the handle before its first use tests one bit of it with one load: a zero word
  // (static storage before the handle exists) says no level is known to be off, which sends the
  // caller the way that makes the handle.
  TraceHandle(std::string_view name, bool enabledByDefault,
              std::atomic<U32>* quietLevels = nullptr);
  ~TraceHandle();
  TraceHandle(const TraceHandle&) = delete;
  TraceHandle& operator=(const TraceHandle&) = delete;

  bool enabled(unsigned level) const noexcept {
    return (levels_.load(std::memory_order_relaxed) >> (level & kMaxLevel)) & 1u;
  }
  void levelIs(unsigned level, bool on) noexcept;
  void levelsIs(U32 mask) noexcept;
  U32 levels() const noexcept { return levels_.load(std::memory_order_relaxed); }
  const std::string& name() const noexcept { return name_; }
  bool enabledByDefault() const noexcept { return enabledByDefault_; }

 private:
  // Makes *quietLevels_ the complement of the levels after a change.
  void quietLevelsSync() noexcept;

  std::string name_;
  bool enabledByDefault_;
  std::atomic<U32> levels_{0};
  std::atomic<U32>* quietLevels_;
};

// Replaces the trace configuration (syntax above) and applies it to every live handle and to
// handles made later. An empty text turns every level of every handle off. Throws
// std::invalid_argument naming the offending item when the text is malformed.
CORVANE_API void traceConfigIs(std::string_view config);

// Where finished records go. nullptr restores the default, standard error.
using TraceSink = void (*)(std::string_view record);
CORVANE_API void traceSinkIs(TraceSink sink) noexcept;

}  // namespace Quor
