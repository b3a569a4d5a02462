#pragma once

// Tracing: named handles with per-level switches, and records composed only when their level is
// on. A disabled level costs one relaxed load and one branch.
//
// Configuration, without recompiling:
//   CORVANE_TRACE='AsicUtilsCorvaneMetaInfo/8,CorvaneBasicTypes/0-8'   (read once, at first use)
//   Quor::traceConfigIs("*/0,8");                                      (in process, any time)
// An item is `Handle/levels`; levels are `8`, `0-8` or `0,8`-style lists (a list continues
// while the next item is a number); `*` names every handle.
//
// Records go to standard error (or the sink set with traceSinkIs), one line each:
//   <handle> <level> <file>:<line> <function>: <message>
//
// Use:
//   QUOR_TRACE(handle(), 8, "remarkProfileIs", "U8 ... chipType: " << int(chip));

#include <atomic>
#include <sstream>
#include <string>
#include <string_view>

#include "corvane/platform/Export.h"
#include "corvane/platform/StreamText.h"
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

class TraceStream {
 public:
  template <class T>
  TraceStream& operator<<(const T& value) {
    Detail::streamPiece(os_, value);
    return *this;
  }
  std::string str() const { return os_.str(); }

 private:
  std::ostringstream os_;
};

// One trace record: composed while the helper lives, emitted when it dies.
class CORVANE_API TraceHelper {
 public:
  TraceHelper(const TraceHandle& handle, unsigned level, const char* file, unsigned line,
              const char* function);
  ~TraceHelper();
  TraceHelper(const TraceHelper&) = delete;
  TraceHelper& operator=(const TraceHelper&) = delete;
  TraceStream& stream() noexcept { return stream_; }

 private:
  const TraceHandle& handle_;
  unsigned level_;
  const char* file_;
  unsigned line_;
  const char* function_;
  TraceStream stream_;
};

}  // namespace Quor

#define QUOR_TRACE(handle, level, function, ...)                                     \
  do {                                                                               \
    if ((handle).enabled(level)) [[unlikely]] {                                      \
      ::Quor::TraceHelper quorTraceHelper_((handle), (level), __FILE__, __LINE__, (function)); \
      quorTraceHelper_.stream() << __VA_ARGS__;                                      \
    }                                                                                \
  } while (0)
