// corvane-qos __complete -- WORD...: the candidates for the last WORD of a command line whose
// earlier words (after the tool's name) are the others, one per line. The bash completion script
// (completion.bash) asks it on every Tab, so completion offers exactly what this build of the
// tool and library accept: the registered subcommands and their options, the chips, the tables
// of the catalogue (on the chip when one is given), a table's fields as FIELD= (by accessor or
// hardware name), a table's variants, the types of the reflection and a type's settable
// attributes as ATTR=. Names complete from any letter case, as the tool takes chips and hardware
// field names; a table typed in another case completes to the spelling the tool takes.
//
// The command is hidden from the help and from the list of commands in error messages. It never
// fails on what it is given, options of the tool among the words included (--chip 10, --json,
// --help): a word it cannot place gets no candidates.

#include <algorithm>
#include <array>
#include <cctype>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Command.h"
#include "corvane/checked/Names.h"
#include "corvane/checked/Reflection.h"
#include "corvane/checked/Table.h"
#include "corvane/platform/ChipType.h"

namespace Corvane::Cli {
namespace {

// The options whose value is a chip name or number.
constexpr std::array<std::string_view, 2> kChipOptions = {"--chip", "--against"};

// What the words before the one being completed say.
struct Context {
  CLI::App* command = nullptr;                // the subcommand, once named
  std::vector<std::string> positionals;       // its positional arguments so far
  std::optional<Hardware::ChipType> chip;     // the first valid --chip
  std::optional<Hardware::ChipType> against;  // the first valid --against (diff)
  bool afterAgainst = false;   // --against came after --chip: a --variant now is the against-chip's
  std::optional<U32> variant;  // the first valid --variant
  CLI::Option* pending = nullptr;  // an option still taking values
};

bool startsWith(std::string_view text, std::string_view prefix, bool ignoreCase = false) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char a = text[i];
    char b = prefix[i];
    if (ignoreCase) {
      a = static_cast<char>(std::tolower(static_cast<unsigned char>(a)));
      b = static_cast<char>(std::tolower(static_cast<unsigned char>(b)));
    }
    if (a != b) return false;
  }
  return true;
}

bool isOptionWord(std::string_view word) { return word.size() > 1 && word[0] == '-'; }

bool takesValue(const CLI::Option& option) {
  return !option.get_positional() && option.get_type_size_max() > 0;
}

// Whether `word` is another value of an option that has taken `values`: one it needs, or one more
// that it allows as a separate word (whereis --image 0x1 0x2); never a word that starts an option.
bool takesAnother(const CLI::Option& option, int values, std::string_view word) {
  if (isOptionWord(word)) return false;
  return values < option.get_items_expected_min() ||
         (option.get_allow_extra_args() && values < option.get_items_expected_max());
}

// The option a word names ("--chip", "--chip=X", "-h"), or nullptr.
CLI::Option* optionOf(CLI::App& app, std::string_view word) {
  const std::string name(word.substr(0, word.find('=')));
  CLI::Option* option = app.get_option_no_throw(name);
  return option != nullptr && !option->get_positional() ? option : nullptr;
}

// Notes the values of the options whose value narrows later candidates.
void noteValue(Context& context, const CLI::Option& option, const std::string& value) {
  const std::string name = option.get_name();
  if (name == "--chip" || name == "--against") {
    std::optional<Hardware::ChipType>& slot = name == "--chip" ? context.chip : context.against;
    context.afterAgainst = name == "--against";
    if (slot) return;
    try {
      slot = Checked::chip(value);
    } catch (const Checked::Error&) {
    }
  } else if (name == "--variant" && !context.variant) {
    try {
      context.variant = static_cast<U32>(Checked::parseUnsigned(value, "variant", 255));
    } catch (const Checked::Error&) {
    }
  }
}

// Reads the words before the last as the tool's parser would, far enough for completion.
Context readWords(CLI::App& root, const std::vector<std::string>& words) {
  Context context;
  if (words.empty()) return context;
  CLI::App* app = &root;
  int values = 0;  // values the pending option has taken
  bool positionalOnly = false;
  for (std::size_t i = 0; i + 1 < words.size(); ++i) {
    const std::string& word = words[i];
    if (context.pending != nullptr) {
      if (takesAnother(*context.pending, values, word)) {
        noteValue(context, *context.pending, word);
        ++values;
        continue;
      }
      context.pending = nullptr;
    }
    if (!positionalOnly && word == "--") {
      positionalOnly = true;
    } else if (!positionalOnly && isOptionWord(word)) {
      CLI::Option* option = optionOf(*app, word);
      if (option == nullptr || !takesValue(*option)) continue;
      if (const std::size_t equals = word.find('='); equals != std::string::npos) {
        noteValue(context, *option, word.substr(equals + 1));
      } else {
        context.pending = option;
        values = 0;
      }
    } else if (context.command == nullptr) {
      for (CLI::App* sub : root.get_subcommands({})) {
        if (sub->get_name() == word) context.command = app = sub;
      }
    } else {
      context.positionals.push_back(word);
    }
  }
  if (context.pending != nullptr && !takesAnother(*context.pending, values, words.back())) {
    context.pending = nullptr;
  }
  return context;
}

// The positional option that the next positional argument of a command goes to, or nullptr.
const CLI::Option* nextPositional(const CLI::App& command, std::size_t given) {
  for (const CLI::Option* option : command.get_options()) {
    if (!option->get_positional()) continue;
    const auto takes = static_cast<std::size_t>(std::max(option->get_items_expected_max(), 1));
    if (given < takes) return option;
    given -= takes;
  }
  return nullptr;
}

class Candidates {
 public:
  explicit Candidates(std::string_view current) : current_(current) {}

  // Prints the candidate if it completes the current word; returns whether it did.
  bool add(std::string_view candidate, bool ignoreCase = false) {
    if (!startsWith(candidate, current_, ignoreCase)) return false;
    std::cout << candidate << '\n';
    return true;
  }
  // The candidates for the value of an option, each after `prefix` ("--chip=" or nothing).
  void addValues(const Context& context, const CLI::Option& option, std::string_view prefix);
  void addOptions(const CLI::App& app);
  void addSubcommands(const CLI::App& root);
  void addTables(const Context& context);
  void addFields(const Context& context);
  void addTypes();
  void addAttributes(const Context& context);

 private:
  std::string_view current_;
};

void Candidates::addValues(const Context& context, const CLI::Option& option,
                           std::string_view prefix) {
  const std::string name = option.get_name();
  const std::string text(prefix);
  if (std::find(kChipOptions.begin(), kChipOptions.end(), name) != kChipOptions.end()) {
    for (Hardware::ChipType chip : Hardware::kSupportedChipTypes) {
      // A chip is accepted in any letter case.
      add(text + std::string(Hardware::chipTypeName(chip)), /*ignoreCase=*/true);
    }
  } else if (name == "--variant" && !context.positionals.empty()) {
    // The variant of the chip given last: diff's --against chip after --against.
    const std::optional<Hardware::ChipType> chip =
        context.afterAgainst ? context.against : context.chip;
    const std::optional<Checked::Table> table = Checked::findTable(context.positionals.front());
    if (!table || !chip) return;
    for (U8 v : table->variantList(*chip)) add(text + std::to_string(v));
  } else if (name == "--set") {
    addAttributes(context);
  }
}

void Candidates::addOptions(const CLI::App& app) {
  for (const CLI::Option* option : app.get_options()) {
    if (option->get_positional() || option->get_group().empty()) continue;
    for (const std::string& name : option->get_lnames()) add("--" + name);
  }
}

void Candidates::addSubcommands(const CLI::App& root) {
  for (const CLI::App* sub : root.get_subcommands({})) {
    if (!sub->get_group().empty()) add(sub->get_name());
  }
}

// The tables, in their own spelling; typed in another letter case ("egressed"), the names that
// match regardless of case, which the completion then spells as the tool takes them.
void Candidates::addTables(const Context& context) {
  std::vector<std::string_view> names;
  for (const Checked::Table& table : Checked::tables()) {
    if (context.chip && !Hardware::chipInMask(*context.chip, table.chips())) continue;
    names.push_back(table.name());
  }
  bool any = false;
  for (std::string_view name : names) any = add(name) || any;
  if (any) return;
  for (std::string_view name : names) add(name, /*ignoreCase=*/true);
}

// FIELD= for the fields of the table named first, those present on the chip and variant when a
// chip is given: the accessor names that the word starts; else the hardware names, which the
// tool takes in any letter case, in the case of the word ("remark_p" gives remark_profile=);
// else the accessor names in another letter case.
void Candidates::addFields(const Context& context) {
  if (context.positionals.empty() || current_.find('=') != std::string_view::npos) return;
  const std::optional<Checked::Table> table = Checked::findTable(context.positionals.front());
  if (!table) return;
  std::vector<U16> present;
  for (U16 i = 0; i < table->fieldCount(); ++i) {
    if (!context.chip || table->placement(i, *context.chip, context.variant.value_or(0))) {
      present.push_back(i);
    }
  }
  bool any = false;
  for (U16 i : present) any = add(std::string(table->field(i).name) + "=") || any;
  if (any || current_.empty()) return;
  const bool lowerCase = std::none_of(current_.begin(), current_.end(), [](char c) {
    return std::isupper(static_cast<unsigned char>(c)) != 0;
  });
  for (U16 i : present) {
    std::string hwName(table->field(i).hwName);
    if (lowerCase) {
      for (char& c : hwName) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    any = add(hwName + "=", /*ignoreCase=*/true) || any;
  }
  if (any) return;
  for (U16 i : present) add(std::string(table->field(i).name) + "=", /*ignoreCase=*/true);
}

void Candidates::addTypes() {
  for (const Quor::TypeModule* module : Checked::modules()) {
    for (const Quor::TypeInfo& type : module->types()) add(type.name());
  }
}

// ATTR= for the settable attributes of the type named first.
void Candidates::addAttributes(const Context& context) {
  if (context.positionals.empty() || current_.find('=') != std::string_view::npos) return;
  const Quor::TypeInfo* type = Checked::findType(context.positionals.front());
  if (type == nullptr) return;
  for (const Quor::AttributeInfo& attribute : type->attributes()) {
    if (attribute.settable()) add(attribute.name() + "=");
  }
}

void complete(CLI::App& root, const std::vector<std::string>& words) {
  const std::string current = words.empty() ? std::string() : words.back();
  const Context context = readWords(root, words);
  CLI::App& app = context.command != nullptr ? *context.command : root;
  Candidates candidates(current);
  if (context.pending != nullptr) {
    candidates.addValues(context, *context.pending, "");
  } else if (startsWith(current, "--") && current.find('=') != std::string::npos) {
    const CLI::Option* option = optionOf(app, current);
    if (option != nullptr && takesValue(*option)) {
      candidates.addValues(context, *option, current.substr(0, current.find('=') + 1));
    }
  } else if (startsWith(current, "-")) {
    candidates.addOptions(app);
  } else if (context.command == nullptr) {
    candidates.addSubcommands(root);
  } else if (const CLI::Option* positional =
                 nextPositional(*context.command, context.positionals.size())) {
    const std::string name = positional->get_name();
    if (name == "TABLE") {
      candidates.addTables(context);
    } else if (name == "FIELD=VALUE") {
      candidates.addFields(context);
    } else if (name == "TYPE") {
      candidates.addTypes();
    }
  }
}

void addCompleteCommand(CLI::App& app) {
  CLI::App* sub = app.add_subcommand(std::string(kCompleteCommand),
                                     "The completion candidates for the last word, one per line");
  sub->group("");  // hidden from the help
  // Answered by runCli before the parser sees the words (completeWords): this entry only names
  // the command.
  sub->allow_extras();
}

}  // namespace

void completeWords(CLI::App& root, std::vector<std::string> words) {
  // The completion script passes the words after "--".
  if (!words.empty() && words.front() == "--") words.erase(words.begin());
  complete(root, words);
}

namespace {

const CommandRegistration completeRegistration(kCompleteCommand, &addCompleteCommand);

}  // namespace
}  // namespace Corvane::Cli
