#include "Run.h"

#include <cstddef>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>

#include "Command.h"
#include "corvane/platform/EchoText.h"

namespace Corvane::Cli {
namespace {

// Far longer than any message of ours, whose echoes of input are at most 80 characters each.
constexpr std::size_t kMaxLineChars = 1000;

// One line, whatever the message holds: its echoes of input are escaped and shortened where they
// are made, and what is left (CLI11's own messages quote arguments raw, and whole) is escaped and
// bounded here.
void reportLine(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  std::cerr << "corvane-qos: " << Quor::oneLineText(text, kMaxLineChars) << '\n';
}

}  // namespace

int runCli(int argc, const char* const* argv) {
  CLI::App app("Inspect the chips, tables and QoS encodings of the Corvane library.",
               "corvane-qos");
  app.require_subcommand(1);
  app.fallthrough(false);
  for (const auto& command : registeredCommands()) command.setup(app);

  // CLI11 would call an unknown command a missing one; name it instead.
  if (argc > 1 && argv[1][0] != '-') {
    std::string known;
    bool found = false;
    for (const auto& command : registeredCommands()) {
      known += (known.empty() ? "" : ", ") + std::string(command.name);
      found = found || command.name == argv[1];
    }
    if (!found) {
      reportLine("unknown command '" + Quor::echoText(argv[1]) + "' (commands: " + known + ")");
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
  } catch (const ExitStatus& e) {
    std::cout.flush();
    return e.status();
  } catch (const UsageError& e) {
    reportLine(e.what());
    return 2;
  } catch (const Checked::Error& e) {
    reportLine(e.what() + hintText(e));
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

}  // namespace Corvane::Cli
