// corvane-qos: inspect the chips, tables and QoS encodings of the Corvane library.
//
// Exit status: 0 on success, 2 for bad input (one line on standard error), 1 for any other
// failure, including output that could not be written.

#include <exception>
#include <iostream>
#include <string>

#include "Command.h"

namespace {

// One line, whatever the message holds.
void reportLine(const std::string& text) {
  std::string line = text;
  for (char& c : line) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  std::cerr << "corvane-qos: " << line << '\n';
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app("Inspect the chips, tables and QoS encodings of the Corvane library.",
               "corvane-qos");
  app.require_subcommand(1);
  app.fallthrough(false);
  for (const auto& command : Corvane::Cli::registeredCommands()) command.setup(app);

  // CLI11 would call an unknown command a missing one; name it instead.
  if (argc > 1 && argv[1][0] != '-') {
    std::string known;
    bool found = false;
    for (const auto& command : Corvane::Cli::registeredCommands()) {
      known += (known.empty() ? "" : ", ") + std::string(command.name);
      found = found || command.name == argv[1];
    }
    if (!found) {
      reportLine("unknown command '" + std::string(argv[1]) + "' (commands: " + known + ")");
      return 2;
    }
  }

  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {
    return app.exit(e);  // --help
  } catch (const CLI::ParseError& e) {
    reportLine(e.what());
    return 2;
  } catch (const Corvane::Cli::UsageError& e) {
    reportLine(e.what());
    return 2;
  } catch (const std::exception& e) {
    reportLine(std::string("error: ") + e.what());
    return 1;
  }
  std::cout.flush();
  if (!std::cout) {
    reportLine("error: cannot write the output");
    return 1;
  }
  return 0;
}
