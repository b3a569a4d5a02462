#include "corvane/platform/Toggle.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "corvane/platform/EchoText.h"
#include "corvane/platform/internal/ToggleFile.h"

namespace Quor {
namespace {

// Toggle files are a few lines; anything much larger is not one.
constexpr std::size_t kMaxToggleFileBytes = 1 << 20;
// A report names the file by its whole path (which the file name ends), escaped, cut only past
// the longest path the system opens.
constexpr std::size_t kMaxShownPathChars = PATH_MAX;
// The JSON parser's message: its own words, then an excerpt of the text.
constexpr std::size_t kMaxParserMessageChars = 240;

struct ToggleStore {
  std::mutex mutex;
  // (file, toggle) -> state set in process.
  std::map<std::pair<std::string, std::string>, bool> inProcess;
  // Files already reported as unusable.
  std::set<std::string, std::less<>> reported;
};

// Never destroyed: toggles may be read by other static objects' destructors at exit.
ToggleStore& store() {
  static ToggleStore* instance = new ToggleStore;
  return *instance;
}

void reportOnce(const std::string& path, const std::string& problem) {
  {
    auto& s = store();
    std::lock_guard lock(s.mutex);
    if (!s.reported.insert(path).second) return;
  }
  std::string line = "corvane: toggle file '" + echoText(path, kMaxShownPathChars) +
                     "': " + problem + "; using defaults\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

// A file name stays inside the toggle directory when it is one plain path component.
bool isPlainFileName(std::string_view file) {
  return !file.empty() && file != "." && file != ".." &&
         file.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

// Closes a descriptor on every way out.
struct FileDescriptor {
  detail::ToggleFileCalls& calls;
  int fd;
  ~FileDescriptor() {
    if (fd >= 0) calls.close(fd);
  }
};

// A toggle file is a few lines on a local disk, read in well under a millisecond. A file that has
// not answered in this time is no toggle file (a link to /proc/kmsg waits for the kernel's next
// message), and the process must not wait for it, nor its start be held up noticeably.
constexpr int kMaxToggleReadMilliseconds = 250;

// Whether two looks at a file see the same contents: same file, size and modification time.
bool sameLook(const struct stat& a, const struct stat& b) {
  return a.st_ino == b.st_ino && a.st_dev == b.st_dev && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

struct FileText {
  detail::ToggleFileText read;
  bool changedWhileRead = false;
};

FileText failure(std::string problem) { return {{std::nullopt, std::move(problem)}}; }

// The text of the file, or none when there is no file (no problem given) or it cannot be read
// (the problem given). Only a regular file is opened at all: opening a FIFO for reading waits for
// a writer, forever if none comes, and opening a device can act on it. The file is looked at
// first, then opened without blocking and looked at again through the descriptor, so that a FIFO
// put in its place between the two steps is still refused without a wait. The reads stay
// non-blocking and wait for data at most kMaxToggleReadMilliseconds in all: a file that looks
// regular may still wait (a link to /proc/kmsg). Any failure of the read is an answer (the
// default and one report), never an exception, and the size cap holds on the bytes actually
// read, as files such as those of /proc announce a size of 0. A file whose size or modification
// time changed during the read is said to have changed, for the caller to read it again.
FileText readToggleFileOnce(const std::string& path, detail::ToggleFileCalls& calls) {
  struct stat info {};
  if (calls.stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) {
      // A link whose target is missing is a mistake in the host's set-up, not an absent file.
      struct stat link {};
      if (calls.lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        return failure("a symbolic link to a file that does not exist");
      }
      return {};
    }
    return failure(std::string("cannot open: ") + std::strerror(errno));
  }
  if (!S_ISREG(info.st_mode)) return failure("not a regular file");
  const FileDescriptor file{calls,
                            calls.open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
  if (file.fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return {};
    return failure(std::string("cannot open: ") + std::strerror(errno));
  }
  if (calls.fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    return failure("not a regular file");
  }
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kMaxToggleReadMilliseconds);
  std::string text;
  char chunk[4096];
  for (;;) {
    const ssize_t n = calls.read(file.fd, chunk, sizeof chunk);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        struct pollfd ready {
          file.fd, POLLIN, 0
        };
        if (left.count() > 0 && calls.poll(&ready, 1, static_cast<int>(left.count())) >= 0 &&
            std::chrono::steady_clock::now() < deadline) {
          continue;
        }
        return failure("no answer within " + std::to_string(kMaxToggleReadMilliseconds) +
                       " ms: not a file that can be read");
      }
      return failure(std::string("read error: ") + std::strerror(errno));
    }
    if (text.size() + static_cast<std::size_t>(n) > kMaxToggleFileBytes) {
      return failure("larger than " + std::to_string(kMaxToggleFileBytes) + " bytes");
    }
    text.append(chunk, static_cast<std::size_t>(n));
  }
  struct stat after {};
  const bool changed = calls.fstat(file.fd, &after) != 0 || !sameLook(info, after);
  return {{std::move(text), {}}, changed};
}

std::optional<bool> stateFromFile(std::string_view toggle, std::string_view file) {
  const char* dir = std::getenv("CORVANE_TOGGLE_DIR");
  if (dir == nullptr || *dir == '\0') return std::nullopt;
  std::string path(dir);
  if (path.back() != '/') path.push_back('/');
  path.append(file);
  if (!isPlainFileName(file)) {
    reportOnce(path, "the file name must not contain '/' or be '.' or '..'");
    return std::nullopt;
  }

  detail::ToggleFileCalls systemCalls;
  const detail::ToggleFileText read = detail::readToggleFile(path, systemCalls);
  if (!read.text) {
    if (!read.problem.empty()) reportOnce(path, read.problem);
    return std::nullopt;
  }

  detail::ToggleFileAnswer answer = detail::parseToggleFile(*read.text, toggle);
  if (!answer.problem.empty()) reportOnce(path, answer.problem);
  return answer.state;
}

}  // namespace

namespace detail {

int ToggleFileCalls::stat(const char* path, struct stat* info) { return ::stat(path, info); }
int ToggleFileCalls::lstat(const char* path, struct stat* info) { return ::lstat(path, info); }
int ToggleFileCalls::open(const char* path, int flags) { return ::open(path, flags); }
int ToggleFileCalls::fstat(int fd, struct stat* info) { return ::fstat(fd, info); }
ssize_t ToggleFileCalls::read(int fd, void* buffer, std::size_t size) {
  return ::read(fd, buffer, size);
}
int ToggleFileCalls::poll(struct pollfd* fds, nfds_t count, int milliseconds) {
  return ::poll(fds, count, milliseconds);
}
int ToggleFileCalls::close(int fd) { return ::close(fd); }

// A host that rewrites the file in place may be caught half way: a file that changed while it
// was read is read once more, and if it changes again it is not used.
ToggleFileText readToggleFile(const std::string& path, ToggleFileCalls& calls) {
  FileText first = readToggleFileOnce(path, calls);
  if (!first.read.text || !first.changedWhileRead) return std::move(first.read);
  FileText second = readToggleFileOnce(path, calls);
  if (second.read.text && second.changedWhileRead) {
    return {std::nullopt,
            "changed while it was read, twice (replace it by renaming a new file over it)"};
  }
  return std::move(second.read);
}

ToggleFileAnswer parseToggleFile(std::string_view text, std::string_view toggle) {
  // The parser takes a NUL byte for the end of the text and would ignore whatever follows the
  // object; JSON text has no NUL byte anywhere, so one makes the file unusable.
  if (const auto nul = text.find('\0'); nul != std::string_view::npos) {
    return {std::nullopt, "not valid JSON: a NUL byte at offset " + std::to_string(nul)};
  }
  // The parser keeps the last of two members with the same name; other readers keep the first or
  // refuse the file. A file that two readers can read differently is not used: the first name
  // found twice, in any object of the file, is reported and the default applies.
  std::vector<std::set<std::string, std::less<>>> openObjects;
  std::optional<std::string> repeatedName;
  const nlohmann::json::parser_callback_t noteRepeatedNames =
      [&](int /*depth*/, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        using Event = nlohmann::json::parse_event_t;
        if (event == Event::object_start) {
          openObjects.emplace_back();
        } else if (event == Event::object_end) {
          openObjects.pop_back();
        } else if (event == Event::key && !openObjects.empty()) {
          const auto& name = parsed.get_ref<const std::string&>();
          if (!openObjects.back().insert(name).second && !repeatedName) repeatedName = name;
        }
        return true;
      };
  nlohmann::json document;
  try {
    document = nlohmann::json::parse(text, noteRepeatedNames);
  } catch (const nlohmann::json::parse_error& e) {
    // The parser's message quotes the text it last read, raw and unbounded.
    return {std::nullopt, "not valid JSON: " + oneLineText(e.what(), kMaxParserMessageChars)};
  } catch (const nlohmann::json::exception& e) {
    // Valid JSON the parser still refuses, such as a number beyond the range of a double.
    return {std::nullopt, "cannot be read: " + oneLineText(e.what(), kMaxParserMessageChars)};
  }
  if (repeatedName) {
    return {std::nullopt, "the name \"" + echoText(*repeatedName) + "\" is given twice"};
  }
  if (!document.is_object()) return {std::nullopt, "not a JSON object"};
  auto entry = document.find(toggle);
  if (entry == document.end()) return {};
  if (!entry->is_boolean()) {
    return {std::nullopt, "the value of \"" + echoText(toggle) + "\" is not true or false"};
  }
  return {entry->get<bool>(), {}};
}

}  // namespace detail

bool getToggleState(std::string_view toggle, std::string_view file, bool defaultState) {
  {
    auto& s = store();
    std::lock_guard lock(s.mutex);
    auto it = s.inProcess.find(std::pair<std::string, std::string>(file, toggle));
    if (it != s.inProcess.end()) return it->second;
  }
  return stateFromFile(toggle, file).value_or(defaultState);
}

void setToggleState(std::string_view toggle, std::string_view file, bool state) {
  auto& s = store();
  std::lock_guard lock(s.mutex);
  s.inProcess.insert_or_assign(std::pair<std::string, std::string>(file, toggle), state);
}

void clearToggleState(std::string_view toggle, std::string_view file) {
  auto& s = store();
  std::lock_guard lock(s.mutex);
  auto it = s.inProcess.find(std::pair<std::string, std::string>(file, toggle));
  if (it != s.inProcess.end()) s.inProcess.erase(it);
}

}  // namespace Quor
