/*
 * Opens the input a command reads: "-" stays on standard input, and any other path is opened as a
 * file or fails with a UsageError.
 */
#include "InputFile.h"

#include <iostream>

#include "Command.h"

namespace Corvane::Cli {

InputFile::InputFile(const std::string& path)
    : standardInput_(path == "-"),
      input_(&std::cin),
      name_(standardInput_ ? "standard input" : Checked::echoText(path)) {
  if (standardInput_) return;
  file_.open(path);
  if (!file_) throw UsageError("cannot read '" + name_ + "'");
}

}  // namespace Corvane::Cli
