// corvane-qos: inspect the chips, tables and QoS encodings of the Corvane library.
//
// Exit status: 0 on success, 2 for bad input (one line on standard error), 1 for any other
// failure, 3 when the output could not be written.

#include "Run.h"

int main(int argc, char** argv) { return Corvane::Cli::runCli(argc, argv); }
