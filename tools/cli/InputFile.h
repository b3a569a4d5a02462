#pragma once

// The file a command reads with --from: a path, or standard input for "-"; its name as messages
// show it ("standard input", or the path with its odd bytes escaped).

#include <fstream>
#include <iostream>
#include <istream>
#include <optional>
#include <string>

namespace Corvane::Cli {

class InputFile {
 public:
  // UsageError "cannot read 'PATH'" when the file cannot be opened.
  explicit InputFile(const std::string& path);
  std::istream& stream() noexcept { return standardInput_ ? *input_ : file_; }
  const std::string& name() const noexcept { return name_; }

 private:
  bool standardInput_;
  std::istream* input_;
  std::ifstream file_;
  std::string name_;
};

// Feeds every line of the input to `reader.read(line)` (a line reader of the library: WriteLog,
// Verifier, CsvTable, LogTable), reporting each error it returns as one line,
// "corvane-qos: NAME:LINE: message", and going on with the rest. Whether there was none.
template <class Reader>
bool readLines(InputFile& input, Reader& reader) {
  bool clean = true;
  for (std::string line; std::getline(input.stream(), line);) {
    if (const auto error = reader.read(line)) {
      std::cerr << "corvane-qos: " << input.name() << ':' << error->line << ": " << error->message
                << '\n';
      clean = false;
    }
  }
  return clean;
}

}  // namespace Corvane::Cli
