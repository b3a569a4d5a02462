#pragma once

// The whole of corvane-qos behind one call, so that main() and in-process callers (the argument
// fuzzer) run the same code. Prints to std::cout and reports bad input as one line on std::cerr.
//
// Returns the exit status: 0 on success, 2 for bad input, 1 for any other failure (out of memory
// too, said in one line whatever memory is left), 3 when the output could not all be written
// (said on std::cerr, whatever the command's status would have been).

namespace Corvane::Cli {

int runCli(int argc, const char* const* argv);

}  // namespace Corvane::Cli
