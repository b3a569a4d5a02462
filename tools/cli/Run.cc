#include "Run.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "Command.h"
#include "corvane/Version.h"

namespace Corvane::Cli {
namespace {

// Far longer than any message of ours, whose echoes of input are at most 80 characters each.
constexpr std::size_t kMaxLineChars = 1000;

// The pieces of the command line that CLI11 quotes in its messages: an argument, and the name and
// the value of `--name=value` and of `-nVALUE`. Only the pieces that an echo would change are
// kept; the others read the same either way.
std::vector<std::string_view> quotedPieces(int argc, const char* const* argv) {
  std::vector<std::string_view> pieces;
  const auto add = [&pieces](std::string_view piece) {
    if (!piece.empty() && Checked::echoText(piece) != piece) pieces.push_back(piece);
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument(argv[i]);
    add(argument);
    if (const auto equals = argument.find('='); equals != std::string_view::npos) {
      add(argument.substr(0, equals));
      add(argument.substr(equals + 1));
    }
    if (argument.size() > 2 && argument[0] == '-' && argument[1] != '-') add(argument.substr(2));
  }
  return pieces;
}

// CLI11's own messages quote the command line raw and whole. Every piece of it found in such a
// message is replaced by its echo, the longest where several start at one place, so that they
// follow the same escaping and cut as the echoes in our own messages; the rest is CLI11's words.
std::string echoCommandLine(std::string_view message, const std::vector<std::string_view>& pieces) {
  std::string out;
  std::size_t pos = 0;
  while (pos < message.size()) {
    const std::string_view rest = message.substr(pos);
    std::size_t longest = 0;
    for (std::string_view piece : pieces) {
      if (piece.size() > longest && rest.starts_with(piece)) longest = piece.size();
    }
    if (longest == 0) {
      out += rest.front();
      ++pos;
    } else {
      out += Checked::echoText(rest.substr(0, longest));
      pos += longest;
    }
  }
  return out;
}

// One line, whatever the message holds: its echoes of input are escaped and shortened where they
// are made, and what is left is escaped and bounded here.
void reportLine(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  std::cerr << "corvane-qos: " << Checked::oneLineText(text, kMaxLineChars) << '\n';
}

// The status of a command whose output could not all be written, whatever it would have been:
// a caller that reads the output must not take a cut one for a whole one.
constexpr int kOutputFailed = 3;

// The command's status, unless its output could not be written: then that is said, and the
// status is kOutputFailed.
int finish(int status) {
  std::cout.flush();
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  const int error = errno;
  if (std::cout && flushed && !std::ferror(stdout)) return status;
  reportLine(error != 0 ? "cannot write the output: " +
                              std::error_code(error, std::generic_category()).message()
                        : std::string("cannot write the output"));
  return kOutputFailed;
}

// Memory held back for an exhausted heap, in two halves. The JSON library's destructors, which
// must not throw, allocate a stack to free a tree of values: an allocation that fails there ends
// the process, and so would the exception that says so if it unwound through one with no room
// left. The first allocation that fails gives back the first half and is tried again, as it may
// be one of those destructors; the next gives back the second half and fails as it would have,
// so that the unwinding and the message find room. A half frees a tree of 32K values at once,
// more than any output of the tool holds.
class MemoryReserve {
 public:
  static constexpr std::size_t kHalfBytes = std::size_t{1} << 19;

  MemoryReserve() {
    void* block =
        ::mmap(nullptr, 2 * kHalfBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) return;
    halves_[0] = block;
    halves_[1] = static_cast<char*>(block) + kHalfBytes;
    previous_ = std::set_new_handler(&release);
    installed_ = true;
  }
  ~MemoryReserve() {
    if (!installed_) return;
    std::set_new_handler(previous_);
    for (void*& half : halves_) {
      if (half != nullptr) ::munmap(half, kHalfBytes);
      half = nullptr;
    }
  }
  MemoryReserve(const MemoryReserve&) = delete;
  MemoryReserve& operator=(const MemoryReserve&) = delete;

  // Whether the reserve could be set aside: without it, an exhausted heap could end the process
  // without a word, so a run that cannot have it is out of memory before it starts.
  bool held() const noexcept { return installed_; }

 private:
  static void release() {
    if (halves_[0] != nullptr) {
      ::munmap(halves_[0], kHalfBytes);
      halves_[0] = nullptr;
      return;  // the failed allocation is tried again
    }
    if (halves_[1] != nullptr) ::munmap(halves_[1], kHalfBytes);
    halves_[1] = nullptr;
    std::set_new_handler(nullptr);
    throw std::bad_alloc();
  }

  // One tool run at a time per process (main, or the fuzzer's calls one after another).
  static inline void* halves_[2] = {nullptr, nullptr};
  std::new_handler previous_ = nullptr;
  bool installed_ = false;
};

int runCommand(int argc, const char* const* argv) {
  CLI::App app("Inspect the chips, tables and QoS encodings of the Corvane library.",
               "corvane-qos");
  app.require_subcommand(1);
  app.fallthrough(false);
  // "corvane-qos 0.1.0": the version of the library the tool runs with.
  app.set_version_flag("--version", "corvane-qos " + std::string(Corvane::version()),
                       "Print the version and exit");
  for (const auto& command : registeredCommands()) command.setup(app);

  // Completion takes every word as a word to complete, none as an option: the parser, which
  // would refuse the tool's options there, never sees them.
  if (argc > 1 && argv[1] == kCompleteCommand) {
    completeWords(app, std::vector<std::string>(argv + 2, argv + argc));
    return finish(0);
  }

  std::string known;
  bool found = false;
  for (const auto& command : registeredCommands()) {
    found = found || (argc > 1 && command.name == argv[1]);
    if (command.name == kCompleteCommand) continue;
    known += (known.empty() ? "" : ", ") + std::string(command.name);
  }
  // Without arguments: the help, for a first look, and the status of a command line that names no
  // command.
  if (argc <= 1) {
    std::cout << app.help() << std::flush;
    reportLine("a command is required (commands: " + known + ")");
    return finish(2);
  }
  // CLI11 would call an unknown command a missing one; name it instead.
  if (argv[1][0] != '-' && !found) {
    reportLine("unknown command '" + Checked::echoText(argv[1]) + "' (commands: " + known + ")");
    return finish(2);
  }

  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {
    return finish(app.exit(e));  // --help, --version
  } catch (const CLI::ValidationError& e) {
    // A check of ours (the --chip check) failed: CLI11 puts the option's name before our
    // message, whose echo is made already.
    reportLine(e.what());
    return finish(2);
  } catch (const CLI::ParseError& e) {
    reportLine(echoCommandLine(e.what(), quotedPieces(argc, argv)));
    return finish(2);
  } catch (const ExitStatus& e) {
    return finish(e.status());
  } catch (const UsageError& e) {
    reportLine(e.what());
    return finish(2);
  } catch (const Checked::Error& e) {
    reportLine(e.what() + hintText(e));
    return finish(2);
  } catch (const std::bad_alloc&) {
    throw;  // said by runCli, without allocating
  } catch (const std::exception& e) {
    reportLine(std::string("error: ") + e.what());
    return finish(1);
  }
  return finish(0);
}

// Out of memory, said whatever memory is left: a fixed text, written without the streams'
// buffers.
int outOfMemory() {
  static constexpr char kMessage[] = "corvane-qos: error: out of memory\n";
  std::fflush(stdout);
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
  return 1;
}

}  // namespace

int runCli(int argc, const char* const* argv) {
  const MemoryReserve reserve;
  if (!reserve.held()) return outOfMemory();
  try {
    return runCommand(argc, argv);
  } catch (const std::bad_alloc&) {
    return outOfMemory();
  }
}

}  // namespace Corvane::Cli
