#include "corvane/platform/Trace.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "corvane/platform/EchoText.h"
#include "corvane/platform/internal/TraceHandleNames.h"

namespace Quor {
namespace {

struct TraceConfig {
  std::unordered_map<std::string, U32> perHandle;
  std::optional<U32> everyHandle;

  U32 levelsFor(const std::string& name, bool enabledByDefault) const {
    U32 mask = 0;
    bool named = false;
    if (everyHandle) {
      mask |= *everyHandle;
      named = true;
    }
    if (auto it = perHandle.find(name); it != perHandle.end()) {
      mask |= it->second;
      named = true;
    }
    return named ? mask : (enabledByDefault ? ~U32{0} : 0);
  }
};

unsigned parseLevel(std::string_view text, std::string_view item) {
  unsigned value = 0;
  if (text.empty() || text.size() > 2) {
    throw std::invalid_argument("trace configuration: bad level in '" + echoText(item) + "'");
  }
  for (char c : text) {
    if (c < '0' || c > '9') {
      throw std::invalid_argument("trace configuration: bad level in '" + echoText(item) + "'");
    }
    value = value * 10 + unsigned(c - '0');
  }
  if (value > TraceHandle::kMaxLevel) {
    throw std::invalid_argument("trace configuration: level above 31 in '" + echoText(item) + "'");
  }
  return value;
}

U32 parseLevels(std::string_view text, std::string_view item) {
  if (auto dash = text.find('-'); dash != std::string_view::npos) {
    unsigned lo = parseLevel(text.substr(0, dash), item);
    unsigned hi = parseLevel(text.substr(dash + 1), item);
    if (lo > hi) {
      throw std::invalid_argument("trace configuration: empty range in '" + echoText(item) + "'");
    }
    U32 mask = 0;
    for (unsigned l = lo; l <= hi; ++l) mask |= 1u << l;
    return mask;
  }
  return 1u << parseLevel(text, item);
}

bool isLevelList(std::string_view text) {
  return !text.empty() && text.find('/') == std::string_view::npos &&
         text.find_first_not_of("0123456789-") == std::string_view::npos;
}

// Blanks and line ends around an item, and around the '/' in it, are layout, as in "A/8, B / 0"
// or a value written across lines: kept, they would become part of a handle name that no handle
// has, and the item would be taken without effect.
std::string_view trimBlanks(std::string_view text) {
  constexpr std::string_view kLayout = " \t\n\r\v\f";
  const auto first = text.find_first_not_of(kLayout);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kLayout) - first + 1);
}

TraceConfig parseConfig(std::string_view text) {
  TraceConfig config;
  std::vector<std::string_view> items;
  while (!text.empty()) {
    auto comma = text.find(',');
    items.push_back(trimBlanks(text.substr(0, comma)));
    text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
  }
  std::string current;
  bool haveCurrent = false;
  for (auto item : items) {
    if (item.empty()) continue;
    U32 mask;
    std::string name;
    if (auto slash = item.find('/'); slash != std::string_view::npos) {
      name = std::string(trimBlanks(item.substr(0, slash)));
      if (name.empty()) {
        throw std::invalid_argument("trace configuration: missing handle name in '" +
                                    echoText(item) + "'");
      }
      mask = parseLevels(trimBlanks(item.substr(slash + 1)), item);
      current = name;
      haveCurrent = true;
    } else if (haveCurrent && isLevelList(item)) {
      // "Handle/0,8": the list goes on with the handle named last.
      name = current;
      mask = parseLevels(item, item);
    } else {
      throw std::invalid_argument("trace configuration: expected Handle/levels, got '" +
                                  echoText(item) + "'");
    }
    if (name == "*") {
      config.everyHandle = config.everyHandle.value_or(0) | mask;
    } else {
      config.perHandle[name] |= mask;
    }
  }
  return config;
}

// At most this many unknown names are quoted in the one line that reports them; the count of the
// rest follows.
constexpr std::size_t kMaxUnknownNamesShown = 5;

// The one line that says which handle names of an environment's configuration no handle of the
// library has, or an empty text when it names only those. Such an item is kept: a program may
// make a handle of that name itself, but a misspelt name would otherwise leave tracing off
// without a word.
std::string unknownHandlesLine(const TraceConfig& config) {
  std::vector<std::string_view> unknown;
  for (const auto& [name, mask] : config.perHandle) {
    if (std::find(detail::kLibraryTraceNames.begin(), detail::kLibraryTraceNames.end(), name) ==
        detail::kLibraryTraceNames.end()) {
      unknown.push_back(name);
    }
  }
  if (unknown.empty()) return {};
  std::sort(unknown.begin(), unknown.end());
  std::string line = "corvane: CORVANE_TRACE names no trace handle of the library: ";
  for (std::size_t i = 0; i < unknown.size() && i < kMaxUnknownNamesShown; ++i) {
    line += (i == 0 ? "'" : ", '") + echoText(unknown[i]) + "'";
  }
  if (unknown.size() > kMaxUnknownNamesShown) {
    line += " and " + std::to_string(unknown.size() - kMaxUnknownNamesShown) + " more";
  }
  const char* separator = " (the library's handles: ";
  for (std::string_view name : detail::kLibraryTraceNames) {
    line += separator;
    line += name;
    separator = ", ";
  }
  return line + "; another name traces only a handle the program makes itself)\n";
}

struct TraceRegistry {
  std::mutex mutex;
  TraceConfig config;
  std::vector<TraceHandle*> handles;
  std::atomic<TraceSink> sink{nullptr};

  TraceRegistry() {
    if (const char* env = std::getenv("CORVANE_TRACE")) {
      try {
        config = parseConfig(env);
        const std::string unknown = unknownHandlesLine(config);
        std::fwrite(unknown.data(), 1, unknown.size(), stderr);
      } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "corvane: ignoring CORVANE_TRACE: %s\n", e.what());
      }
    }
  }
};

// Never destroyed: handles may be used by other static objects' destructors at exit.
TraceRegistry& registry() {
  static TraceRegistry* instance = new TraceRegistry;
  return *instance;
}

}  // namespace

TraceHandle::TraceHandle(std::string_view name, bool enabledByDefault,
                         std::atomic<U32>* quietLevels)
    : name_(name), enabledByDefault_(enabledByDefault), quietLevels_(quietLevels) {
  auto& reg = registry();
  std::lock_guard lock(reg.mutex);
  levels_.store(reg.config.levelsFor(name_, enabledByDefault_));
  quietLevelsSync();
  reg.handles.push_back(this);
}

TraceHandle::~TraceHandle() {
  auto& reg = registry();
  std::lock_guard lock(reg.mutex);
  std::erase(reg.handles, this);
  // Nothing is known of a handle that is gone.
  if (quietLevels_ != nullptr) quietLevels_->store(0);
}

void TraceHandle::levelIs(unsigned level, bool on) noexcept {
  U32 bit = 1u << (level & kMaxLevel);
  if (on) {
    levels_.fetch_or(bit);
  } else {
    levels_.fetch_and(~bit);
  }
  quietLevelsSync();
}

void TraceHandle::levelsIs(U32 mask) noexcept {
  levels_.store(mask);
  quietLevelsSync();
}

// Changes may come from several threads at once, each followed by its own sync. A sync stores the
// complement of the levels it read, then reads them again and repeats until they are unchanged.
// All of it sequentially consistent: a change after the last store's confirming read would be
// followed by a later store of its own, so the last store is of the final levels.
void TraceHandle::quietLevelsSync() noexcept {
  if (quietLevels_ == nullptr) return;
  for (U32 seen = levels_.load();;) {
    quietLevels_->store(~seen);
    const U32 now = levels_.load();
    if (now == seen) return;
    seen = now;
  }
}

void traceConfigIs(std::string_view text) {
  TraceConfig config = parseConfig(text);
  auto& reg = registry();
  std::lock_guard lock(reg.mutex);
  reg.config = std::move(config);
  for (TraceHandle* h : reg.handles)
    h->levelsIs(reg.config.levelsFor(h->name(), h->enabledByDefault()));
}

void traceSinkIs(TraceSink sink) noexcept { registry().sink.store(sink); }

TraceHelper::TraceHelper(const TraceHandle& handle, unsigned level, std::string_view sourcePath,
                         unsigned line, const char* function)
    : handle_(handle), level_(level), sourcePath_(sourcePath), line_(line), function_(function) {}

TraceHelper::~TraceHelper() {
  std::ostringstream record;
  record << handle_.name() << ' ' << level_ << ' ' << sourcePath_ << ':' << line_ << ' '
         << function_ << ": " << stream_.str();
  std::string text = record.str();
  if (TraceSink sink = registry().sink.load()) {
    sink(text);
  } else {
    text.push_back('\n');
    std::fwrite(text.data(), 1, text.size(), stderr);
  }
}

}  // namespace Quor
