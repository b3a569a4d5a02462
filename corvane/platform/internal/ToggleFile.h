#pragma once

// The steps of getToggleState that read a toggle file, apart from the toggle store, so that they
// can be exercised directly: the text step by the toggle file fuzzer, the reading step by tests
// that stand in for a file that changes or waits while it is read. Not API: call getToggleState.

#include <poll.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "corvane/platform/Export.h"

namespace Quor::detail {

struct ToggleFileAnswer {
  // The toggle's state in the file, or nullopt (the caller's default).
  std::optional<bool> state;
  // Why the file cannot be used, for the one report on standard error; empty when it can. Any
  // input quoted here is escaped and shortened.
  std::string problem;
};

// The answer for `toggle` from the text of a toggle file (a JSON object of toggle names to true
// or false). Never throws for any text.
CORVANE_API ToggleFileAnswer parseToggleFile(std::string_view text, std::string_view toggle);

// The system calls that reading a toggle file makes, each as the system's own. A test derives
// from it to give a file that is rewritten or never answers while it is read, which no file on
// disk does on demand.
class CORVANE_API ToggleFileCalls {
 public:
  virtual ~ToggleFileCalls() = default;
  virtual int stat(const char* path, struct stat* info);
  virtual int lstat(const char* path, struct stat* info);
  virtual int open(const char* path, int flags);
  virtual int fstat(int fd, struct stat* info);
  virtual ssize_t read(int fd, void* buffer, std::size_t size);
  virtual int poll(struct pollfd* fds, nfds_t count, int milliseconds);
  virtual int close(int fd);
};

struct ToggleFileText {
  // The file's text; nullopt when there is no file or no usable text.
  std::optional<std::string> text;
  // Why there is no usable text, for the one report; empty when there is text or no file.
  std::string problem;
};

// The text of the toggle file at `path`, read through `calls`. Never waits for a writer nor
// longer than a bound in all; a file that changed during the read is read once more.
CORVANE_API ToggleFileText readToggleFile(const std::string& path, ToggleFileCalls& calls);

}  // namespace Quor::detail
