#pragma once

// Tracing: named handles with per-level switches, and records composed only when their level is
// on. A disabled level costs one relaxed load and one branch.
//
// Configuration, without recompiling:
//   CORVANE_TRACE='AsicUtilsCorvaneMetaInfo/8,CorvaneBasicTypes/0-8'   (read once, at first use)
//   Quor::traceConfigIs("*/0,8");                                      (in process, any time)
// An item is `Handle/levels`; levels are `8`, `0-8` or `0,8`-style lists (a list continues
// while the next item is a number); `*` names every handle. Blanks (spaces, tabs) around an item
// and around its '/' are ignored. A malformed CORVANE_TRACE is ignored, and handle names that
// none of the library's handles has are kept for a program's own handles; either is said on
// standard error in one line.
//
// Records go to standard error (or the sink set with traceSinkIs), one line each:
//   <handle> <level> <source path>:<line> <function>: <message>
// The source path is the module's ("Corvane/QosBasicTypes"), as in the fatal assertions, never
// a file name of the build machine.
//
// Use:
//   QUOR_TRACE(handle(), 8, "Corvane/CorvaneMetaInfo", "remarkProfileIs",
//              "U8 ... chipType: " << int(chip));

#include <sstream>
#include <string>
#include <string_view>

#include "corvane/platform/Export.h"
#include "corvane/platform/StreamText.h"
#include "corvane/platform/TraceHandle.h"
#include "corvane/platform/Types.h"

namespace Quor {

class TraceStream {
 public:
  template <class T>
  TraceStream& operator<<(const T& value) {
    detail::streamPiece(os_, value);
    return *this;
  }
  std::string str() const { return os_.str(); }

 private:
  std::ostringstream os_;
};

// One trace record: composed while the helper lives, emitted when it dies.
class CORVANE_API TraceHelper {
 public:
  // sourcePath must outlive the helper (a literal does).
  TraceHelper(const TraceHandle& handle, unsigned level, std::string_view sourcePath, unsigned line,
              const char* function);
  ~TraceHelper();
  TraceHelper(const TraceHelper&) = delete;
  TraceHelper& operator=(const TraceHelper&) = delete;
  TraceStream& stream() noexcept { return stream_; }

 private:
  const TraceHandle& handle_;
  unsigned level_;
  std::string_view sourcePath_;
  unsigned line_;
  const char* function_;
  TraceStream stream_;
};

}  // namespace Quor

#define QUOR_TRACE(handle, level, sourcePath, function, ...)                                       \
  do {                                                                                             \
    if ((handle).enabled(level)) [[unlikely]] {                                                    \
      ::Quor::TraceHelper quorTraceHelper_((handle), (level), (sourcePath), __LINE__, (function)); \
      quorTraceHelper_.stream() << __VA_ARGS__;                                                    \
    }                                                                                              \
  } while (0)
