#include "corvane/platform/Toggle.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace Quor {
namespace {

// Toggle files are a few lines; anything much larger is not one.
constexpr std::size_t kMaxToggleFileBytes = 1 << 20;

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
  std::string line = "corvane: toggle file '" + path + "': " + problem + "; using defaults\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

// A file name stays inside the toggle directory when it is one plain path component.
bool isPlainFileName(std::string_view file) {
  return !file.empty() && file != "." && file != ".." &&
         file.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

// The text of the file, or nullopt when there is no file (silently) or it cannot be read
// (reported).
std::optional<std::string> readToggleFile(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    reportOnce(path, std::string("cannot read: ") + std::strerror(errno));
    return std::nullopt;
  }
  if (!S_ISREG(info.st_mode)) {
    reportOnce(path, "not a regular file");
    return std::nullopt;
  }
  if (static_cast<std::size_t>(info.st_size) > kMaxToggleFileBytes) {
    reportOnce(path, "larger than " + std::to_string(kMaxToggleFileBytes) + " bytes");
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    reportOnce(path, std::string("cannot open: ") + std::strerror(errno));
    return std::nullopt;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    reportOnce(path, "read error");
    return std::nullopt;
  }
  return text;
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

  std::optional<std::string> text = readToggleFile(path);
  if (!text) return std::nullopt;

  nlohmann::json document;
  try {
    document = nlohmann::json::parse(*text);
  } catch (const nlohmann::json::parse_error& e) {
    reportOnce(path, std::string("not valid JSON: ") + e.what());
    return std::nullopt;
  }
  if (!document.is_object()) {
    reportOnce(path, "not a JSON object");
    return std::nullopt;
  }
  auto entry = document.find(toggle);
  if (entry == document.end()) return std::nullopt;
  if (!entry->is_boolean()) {
    reportOnce(path, "the value of \"" + std::string(toggle) + "\" is not true or false");
    return std::nullopt;
  }
  return entry->get<bool>();
}

}  // namespace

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
