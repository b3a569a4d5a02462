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
  // every level on when the configuration does not name the handle.
  TraceHandle(std::string_view name, bool enabledByDefault);
  ~TraceHandle();
  TraceHandle(const TraceHandle&) = delete;
  TraceHandle& operator=(const TraceHandle&) = delete;

  bool enabled(unsigned level) const noexcept {
    return (levels_.load(std::memory_order_relaxed) >> (level & kMaxLevel)) & 1u;
  }
  void levelIs(unsigned level, bool on) noexcept;
  void levelsIs(U32 mask) noexcept { levels_.store(mask, std::memory_order_relaxed); }
  U32 levels() const noexcept { return levels_.load(std::memory_order_relaxed); }
  const std::string& name() const noexcept { return name_; }
  bool enabledByDefault() const noexcept { return enabledByDefault_; }

 private:
  std::string name_;
  bool enabledByDefault_;
  std::atomic<U32> levels_{0};
};

// Replaces the trace configuration (syntax above) and applies it to every live handle and to
// handles made later. An empty text turns every level of every handle off. Throws
// std::invalid_argument naming the offending item when the text is malformed.
CORVANE_API void traceConfigIs(std::string_view config);

// Where finished records go. nullptr restores the default, standard error.
using TraceSink = void (*)(std::string_view record);
CORVANE_API void traceSinkIs(TraceSink sink) noexcept;

}  // namespace Quor
