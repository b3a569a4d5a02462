// corvane-qos program and verify: the finished writes of every computation of the library's list
// for a chip, as one write log; and a write log or register dump checked against them, every
// difference told in the model's terms (corvane/checked/Verify.h). Both take the options of the
// computations (--variant, --app, --named-fwd-plus1-rewrite, --dei), made from the list.

#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Command.h"
#include "ReadLines.h"
#include "corvane/checked/Results.h"
#include "corvane/checked/Verify.h"

namespace Corvane::Cli {
namespace {

// Shared by program and verify; only verify sets `from`. The flags and numbers maps are keyed by
// option name, and the parser writes straight into their entries.
struct ProgramCommandOptions {
  std::optional<Hardware::ChipType> chip;
  // Each computation option by name: a flag's state, a number's texts.
  std::map<std::string, bool> flags;
  std::map<std::string, std::vector<std::string>> numbers;
  std::optional<std::string> from;
  bool json = false;
};

// Every option of every computation once (a name two computations share is one option).
void addComputationOptions(CLI::App& sub, ProgramCommandOptions& options) {
  // The first computation to declare a name supplies its kind and help, naming that computation.
  // Later computations with the same name reuse the option already added. Chip-kind options are
  // skipped because --chip is added separately.
  for (const Checked::Computation& c : Checked::computations()) {
    for (const Checked::ComputationOption& o : c.options) {
      const std::string name(o.name);
      if (o.kind == Checked::OptionKind::chip || sub.get_option_no_throw("--" + name) != nullptr) {
        continue;
      }
      const std::string help = std::string(o.help) + " (" + std::string(c.name) + ")";
      if (o.kind == Checked::OptionKind::flag) {
        // options.flags[name] creates the map entry here, and the parser keeps a reference to it;
        // std::map entries do not move when others are inserted.
        sub.add_flag("--" + name, options.flags[name], help);
      } else {
        // Each occurrence takes one to 255 values. The help states whether giving none means the
        // option's default or every value.
        sub.add_option("--" + name, options.numbers[name],
                       help + "; several values compute each, none " +
                           (o.fallback ? "the default" : "every value"))
            ->type_name(std::string(o.valueName))
            ->expected(1, 255);
      }
    }
  }
}

Checked::ProgramOptions programOptions(const ProgramCommandOptions& options) {
  Checked::ProgramOptions out;
  // Every flag has an entry from registration, but only flags that are on appear in the result,
  // each as {1}.
  for (const auto& [name, on] : options.flags) {
    if (on) out.values[name] = {1};
  }
  // For each number option, the first computation declaring that name parses all its texts, with
  // that option's noun in messages and its largest value as the bound. Later declarers are skipped
  // once the list is filled. For example, "--variant 0 --variant 2" gives values["variant"] = {0,
  // 2}, while an option not given leaves an empty list under its name.
  for (const auto& [name, texts] : options.numbers) {
    for (const Checked::Computation& c : Checked::computations()) {
      for (const Checked::ComputationOption& o : c.options) {
        if (o.name != name || !out.values[name].empty()) continue;
        for (const std::string& text : texts) {
          out.values[name].push_back(Checked::parseUnsigned(text, o.noun, o.largest));
        }
      }
    }
  }
  return out;
}

void runProgram(const ProgramCommandOptions& options) {
  const std::vector<Checked::ProgramGroup> groups =
      Checked::program(*options.chip, programOptions(options));
  // JSON gets a trailing newline added; the write log is printed exactly as programLog returns it.
  std::cout << (options.json ? Checked::programJson(*options.chip, groups) + "\n"
                             : Checked::programLog(*options.chip, groups));
}

std::string placeText(const Checked::FinishedWrite& w) {
  // Shape: "TABLE variant V instance I (ADDRESS aux A block B)", with the address in hexadecimal.
  return std::string(w.table) + " variant " + std::to_string(w.variant) + " instance " +
         std::to_string(w.instance) + " (" + hex(w.address) + " aux " + std::to_string(w.aux) +
         " block " + std::to_string(w.block) + ")";
}

void printVerification(const Checked::Verification& v) {
  // The heading states whether the toggle reads on or off when the command runs.
  std::cout << "Verification of " << Hardware::chipTypeName(v.chip) << " ("
            << kMplsExpNwkQosNormalizationOnIngressToggle << " "
            << (toggleMplsExpNwkQosNormalizationOnIngressEnabled() ? "on" : "off")
            << ", as read)\n";
  for (const std::string& note : v.notes) std::cout << "note: " << note << '\n';
  for (const Checked::CheckedWrite& c : v.matches) {
    std::cout << "matches: " << c.computation->name << ": " << placeText(c.expected) << ", line "
              << c.line << '\n';
  }
  for (const Checked::CheckedWrite& c : v.differences) {
    std::cout << "differs: " << c.computation->name << ": " << placeText(c.expected) << ", line "
              << c.line << '\n';
    for (const Checked::Discrepancy& d : c.differences) {
      std::string about;
      for (const auto& [key, value] : d.about) {
        about += (about.empty() ? "" : ", ") + key + "=" + value;
      }
      // Appends the meaning in parentheses only when there is one: 5 with no meaning prints "5",
      // and 5 with a meaning M prints "5 (M)".
      const auto value = [](U64 number, const std::string& meaning) {
        return std::to_string(number) + (meaning.empty() ? "" : " (" + meaning + ")");
      };
      std::cout << "  " << about << ": found " << value(d.found, d.foundMeaning) << ", computed "
                << value(d.expected, d.expectedMeaning) << '\n';
    }
  }
  for (const Checked::CheckedWrite& c : v.missing) {
    std::cout << "missing: " << c.computation->name << ": " << placeText(c.expected) << '\n';
  }
  // Counts only the words with no meaning, for the summary line; every word is still printed.
  unsigned unknown = 0;
  for (const Checked::WordFound& w : v.words) {
    std::cout << (w.meanings.empty() ? "unknown word: " : "word: ") << w.table << " instance "
              << w.instance << " entry " << w.entry << " " << w.field << " " << wordHex(w.word)
              << ", line " << w.line;
    for (const std::string& m : w.meanings) std::cout << "\n  " << m;
    std::cout << '\n';
    unknown += w.meanings.empty() ? 1 : 0;
  }
  std::cout << "not checked: " << v.notChecked << " writes to tables no computation fills\n"
            << (v.clean() ? "clean" : "not clean") << ": " << v.matches.size() << " matching, "
            << v.differences.size() << " differing, " << v.missing.size() << " missing, " << unknown
            << " unknown words\n";
}

void runVerify(const ProgramCommandOptions& options) {
  Checked::Verifier verifier(*options.chip, programOptions(options));
  Checked::LogFile input(*options.from);
  // A bad line does not stop verification: finish still runs and the result is printed before any
  // exit status is raised.
  const bool bad = !readLines(input, verifier);
  const Checked::Verification v = verifier.finish();
  if (options.json) {
    std::cout << Checked::toJson(v) << '\n';
  } else {
    printVerification(v);
  }
  // Bad input gives status 2 and takes precedence over an unclean result, which gives status 1.
  if (bad) throw ExitStatus(2);
  if (!v.clean()) throw ExitStatus(1);
}

void addProgramCommand(CLI::App& app) {
  auto options = std::make_shared<ProgramCommandOptions>();
  CLI::App* sub = app.add_subcommand(
      "program",
      "The finished writes of every computation for a chip, as one write log that whereis "
      "--from and verify read");
  // --chip is required, so runProgram and runVerify can dereference options.chip without checking
  // it.
  addChipOption(*sub, options->chip, "the chip")->required();
  addComputationOptions(*sub, *options);
  addJsonFlag(*sub, options->json);
  sub->callback([options] { runProgram(*options); });
}

void addVerifyCommand(CLI::App& app) {
  auto options = std::make_shared<ProgramCommandOptions>();
  CLI::App* sub = app.add_subcommand(
      "verify",
      "A write log or register dump checked against the finished writes of every computation: "
      "matches, differences in the model's terms, missing writes (exit 1 unless clean)");
  addChipOption(*sub, options->chip, "the chip")->required();
  // --from is required here, so runVerify dereferences it unchecked; "-" reads standard input.
  sub->add_option("--from", options->from,
                  "the log or dump: ADDRESS [AUX BLOCK] WORD... a line, - for standard input")
      ->type_name("FILE")
      ->required();
  addComputationOptions(*sub, *options);
  addJsonFlag(*sub, options->json);
  sub->callback([options] { runVerify(*options); });
}

// Namespace-scope objects, constructed before main runs, that hand both commands to
// CommandRegistration under their names.
const CommandRegistration programRegistration("program", &addProgramCommand);
const CommandRegistration verifyRegistration("verify", &addVerifyCommand);

}  // namespace
}  // namespace Corvane::Cli
