// Fuzzes the write-log reader and placement, in process: the input's first byte picks the chip and
// the rest is a log, read line by line by LogFile from a file in memory and placed by WriteLog,
// each write and error written by WriteLogJsonWriter. Whatever the bytes, the reader must hand
// back the lines a plain split at newlines gives (each cut past the line limit), a line must
// become a write, an error of one printable line or nothing, every place found must lie at the
// line's address on the chip, and the JSON must parse with a write and an error for each one
// read. An abort, a sanitizer report or an exception that escapes is a finding.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "corvane/checked/Whereis.h"
#include "corvane/platform/ChipType.h"

namespace {

[[noreturn]] void failWith(const char* what, std::string_view detail) {
  std::fprintf(stderr, "write_log_fuzz: %s: %.*s\n", what, static_cast<int>(detail.size()),
               detail.data());
  std::abort();
}

// The lines of `text` as the reader must give them.
std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t newline = text.find('\n');
    const std::string_view line = text.substr(0, newline);
    lines.emplace_back(line.substr(0, Corvane::Checked::kLogLineMaxChars + 1));
    if (newline == std::string_view::npos) break;
    text.remove_prefix(newline + 1);
  }
  return lines;
}

// A file descriptor in memory holding `text`, named by its /proc path.
struct MemoryFile {
  explicit MemoryFile(std::string_view text) : fd(::memfd_create("write-log", MFD_CLOEXEC)) {
    if (fd < 0) failWith("memfd_create", "");
    for (std::size_t done = 0; done < text.size();) {
      const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
      if (n <= 0) failWith("write to memfd", "");
      done += static_cast<std::size_t>(n);
    }
    if (::lseek(fd, 0, SEEK_SET) != 0) failWith("lseek", "");
  }
  ~MemoryFile() { ::close(fd); }
  std::string path() const { return "/proc/self/fd/" + std::to_string(fd); }
  int fd;
};

void checkPlaces(const Corvane::Checked::LogWrite& write, std::string_view line,
                 Hardware::ChipType chip) {
  if (write.places.empty()) failWith("a write without a place", line);
  for (const Corvane::Checked::Placed& p : write.places) {
    if (p.location.chip != chip) failWith("a place on another chip", line);
    if (p.location.address != write.places.front().location.address) {
      failWith("places of one write at two addresses", line);
    }
    if (!p.decoded) failWith("a write's place without its image", line);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const Hardware::ChipType chip =
      Hardware::kSupportedChipTypes[data[0] % Hardware::kSupportedChipTypes.size()];
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::vector<std::string> expected = splitLines(text);

  const MemoryFile memory(text);
  Corvane::Checked::LogFile file(memory.path());
  Corvane::Checked::WriteLog log(chip);
  std::ostringstream json;
  Corvane::Checked::WriteLogJsonWriter writer(json, chip);
  std::size_t index = 0;
  std::size_t writes = 0;
  std::size_t errors = 0;
  while (const std::optional<std::string_view> line = file.nextLine()) {
    if (index >= expected.size() || *line != expected[index]) {
      failWith("the reader gave another line than the split", *line);
    }
    ++index;
    const auto read = log.read(*line);
    if (!read) continue;
    if (const auto* error = std::get_if<Corvane::Checked::LogError>(&*read)) {
      if (error->line != index) failWith("an error with another line number", error->message);
      if (error->message.empty() || error->message.size() > 1000) {
        failWith("an empty or overlong message", error->message);
      }
      for (const char c : error->message) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) failWith("a control byte in a message", error->message);
      }
      writer.error(*error);
      ++errors;
    } else {
      const auto& write = std::get<Corvane::Checked::LogWrite>(*read);
      if (write.line != index) failWith("a write with another line number", *line);
      checkPlaces(write, *line, chip);
      writer.write(write);
      ++writes;
    }
  }
  if (index != expected.size()) failWith("the reader stopped early", "");
  writer.finish();
  const nlohmann::json parsed = nlohmann::json::parse(json.str(), nullptr, false);
  if (parsed.is_discarded()) failWith("JSON that does not parse", json.str());
  if (parsed["writes"].size() != writes || parsed["errors"].size() != errors) {
    failWith("JSON with another number of writes or errors", json.str());
  }
  return 0;
}
