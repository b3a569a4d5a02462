#pragma once

// The pieces every corvane-qos command shares: registration of subcommands, the --chip and
// --json options, the error that reports bad input, and aligned text tables.
//
// A command lives in its own file and registers itself:
//
//   namespace {
//   void addTablesCommand(CLI::App& app) {
//     CLI::App* sub = app.add_subcommand("tables", "...");
//     ...
//     sub->callback([=] { ... });
//   }
//   const Corvane::Cli::CommandRegistration registration("tables", &addTablesCommand);
//   }  // namespace

#include <CLI/CLI.hpp>
#include <cstddef>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "corvane/checked/Computations.h"
#include "corvane/checked/Errors.h"
#include "corvane/checked/Names.h"
#include "corvane/platform/ChipType.h"
#include "corvane/platform/Types.h"

namespace Corvane::Cli {

// Bad input from the user, found after parsing: reported as one line, exit status 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Ends a command that has printed everything it had to say with another exit status than 0:
// diff --exit-code when the layouts differ (1), whereis --from when a line could not be placed and
// was already reported (2).
class ExitStatus : public std::exception {
 public:
  explicit ExitStatus(int status) noexcept : status_(status) {}
  int status() const noexcept { return status_; }
  const char* what() const noexcept override { return "exit status"; }

 private:
  int status_;
};

using CommandSetup = std::function<void(CLI::App& app)>;

// The hidden subcommand that answers the shell's completion (CompleteCommand.cc): not listed in
// the help nor among the commands an error message names.
inline constexpr std::string_view kCompleteCommand = "__complete";
// Answers `corvane-qos __complete [--] WORD...` for the application `root` whose commands are set
// up: every word is one to complete, none an option of __complete itself, so it never refuses.
void completeWords(CLI::App& root, std::vector<std::string> words);

// Registers a subcommand at static initialisation. Subcommands are added to the application in
// name order, so help output does not depend on link order.
class CommandRegistration {
 public:
  CommandRegistration(std::string_view name, void (*setup)(CLI::App& app));
};

struct RegisteredCommand {
  std::string_view name;
  CommandSetup setup;
};
// The registered commands and one command per computation of the library's list
// (ComputationCommands.cc), in name order.
std::vector<RegisteredCommand> registeredCommands();

// The text form of a computation's result: the one thing the tool adds to a computation of the
// library's list. A file per computation registers its renderer under the computation's name:
//
//   void renderFfc(const Checked::ComputationArguments& arguments, std::ostream& os) {
//     const FfcInstructionWords words = Checked::ffc(arguments.chip(), ...);
//     ...
//   }
//   const Corvane::Cli::TextRendererRegistration registration("ffc", &renderFfc);
using TextRenderer = void (*)(const Checked::ComputationArguments& arguments, std::ostream& os);
class TextRendererRegistration {
 public:
  TextRendererRegistration(std::string_view computation, TextRenderer render);
};
// The commands of the library's computations; a computation without a registered renderer is a
// fault of the build (std::logic_error).
std::vector<RegisteredCommand> computationCommands();

// The library's checked parsers and formatters, by their short names in the commands.
using Checked::hex;
using Checked::wordHex;

// The hint a refusal of the library's checked layer points to, as this tool's commands list the
// names: ": 'corvane-qos tables' lists them".
std::string hintText(const Checked::Error& error);

// Adds `--chip NAME` to a subcommand; the value is checked while parsing (exit status 2).
CLI::Option* addChipOption(CLI::App& sub, std::optional<Hardware::ChipType>& chip,
                           std::string_view description);
// Adds `--json`.
CLI::Option* addJsonFlag(CLI::App& sub, bool& json);

// A table printed with aligned columns: numeric columns right-aligned, others left-aligned,
// two spaces between columns, no trailing blanks.
class TextTable {
 public:
  enum class Align { left, right };
  struct Column {
    std::string heading;
    Align align;
  };
  explicit TextTable(std::vector<Column> columns) : columns_(std::move(columns)) {}
  // One cell per column.
  void addRow(std::vector<std::string> cells);
  void print(std::ostream& os) const;
  // Appends the table to `out`, each line after `indent`.
  void print(std::string& out, std::string_view indent) const;

 private:
  std::vector<Column> columns_;
  std::vector<std::vector<std::string>> rows_;
};

}  // namespace Corvane::Cli
