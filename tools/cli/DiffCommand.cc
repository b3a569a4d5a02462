// corvane-qos diff: what changes in a table from one chip (and variant) to another: fields added,
// removed, moved or resized, and the entries, width, instances, address and address step.

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Command.h"
#include "TableOptions.h"
#include "corvane/checked/Diff.h"

namespace Corvane::Cli {
namespace {

// Shared through a shared_ptr between the option bindings and the callback, which fills
// variantOfAgainst from the parse order just before runDiff reads it.
struct DiffOptions {
  std::string table;
  std::optional<Hardware::ChipType> chip;
  std::optional<Hardware::ChipType> against;
  std::vector<std::string> variants;
  // Which of the two chips each --variant follows, in the order given.
  std::vector<bool> variantOfAgainst;
  bool exitCode = false;
  bool json = false;
};

// Formats a field's bit span high bit first, e.g. offset 4 and width 3 give "6..4 (3 bits)" and
// width 1 gives "N..N (1 bit)"; no offset means the field is absent on that side and prints "-".
// When offset is set, width must be set too.
std::string place(const std::optional<U16>& offset, const std::optional<U16>& width) {
  if (!offset) return "-";
  return std::to_string(*offset + *width - 1) + ".." + std::to_string(*offset) + " (" +
         std::to_string(*width) + (*width == 1 ? " bit)" : " bits)");
}

void runDiff(const DiffOptions& options) {
  // Each --variant goes to the from chip or the to chip according to variantOfAgainst; giving a
  // second one for the same chip is a usage error.
  std::optional<std::string> fromVariant, toVariant;
  for (std::size_t i = 0; i < options.variants.size(); ++i) {
    std::optional<std::string>& slot = options.variantOfAgainst[i] ? toVariant : fromVariant;
    if (slot) throw UsageError("--variant is given twice for one chip");
    slot = options.variants[i];
  }
  // The variant of each side is parsed by optionNumber with the noun "variant" and the limit 255.
  const Checked::Entry from(options.table, *options.chip,
                            optionNumber(fromVariant, "variant", 255));
  const Checked::Entry to(options.table, *options.against, optionNumber(toVariant, "variant", 255));
  const Checked::TableDiff d = Checked::diff(from, to);

  if (options.json) {
    std::cout << Checked::toJson(from, to, d) << '\n';
  } else {
    std::cout << from.describe() << " -> " << Hardware::chipTypeName(to.chip()) << " variant "
              << unsigned{to.variant()} << '\n';
    // The header line is still printed when nothing differs; each table below appears only when
    // its list of changes is non-empty.
    if (!d.differs()) std::cout << "\nno difference\n";
    if (!d.shape.empty()) {
      std::cout << '\n';
      TextTable table({{"SHAPE", TextTable::Align::left},
                       {"FROM", TextTable::Align::right},
                       {"TO", TextTable::Align::right}});
      for (const Checked::ShapeChange& c : d.shape) {
        // Only the address row of the shape table is shown in hex; entries, width, instances and
        // address step stay decimal.
        const bool address = c.what == "address";
        table.addRow({std::string(c.what), address ? hex(c.from) : std::to_string(c.from),
                      address ? hex(c.to) : std::to_string(c.to)});
      }
      table.print(std::cout);
    }
    if (!d.fields.empty()) {
      std::cout << '\n';
      TextTable table({{"FIELD", TextTable::Align::left},
                       {"CHANGE", TextTable::Align::left},
                       {"FROM", TextTable::Align::left},
                       {"TO", TextTable::Align::left}});
      for (const Checked::FieldChange& c : d.fields) {
        table.addRow({std::string(c.field.name), std::string(Checked::kindName(c.kind)),
                      place(c.fromOffset, c.fromWidth), place(c.toOffset, c.toWidth)});
      }
      table.print(std::cout);
    }
  }
  // The status is thrown only after the report has been printed, so --exit-code changes the exit
  // status without suppressing output.
  if (options.exitCode && d.differs()) throw ExitStatus(1);
}

void addDiffCommand(CLI::App& app) {
  auto options = std::make_shared<DiffOptions>();
  CLI::App* sub =
      app.add_subcommand("diff", "What changes in a table from one chip (and variant) to another");
  sub->add_option("TABLE", options->table, "table or register name (see 'tables')")->required();
  // The chip and against option pointers are kept so the callback can recognise them in
  // parse_order().
  CLI::Option* chip = addChipOption(*sub, options->chip, "the chip to compare from")->required();
  CLI::Option* against =
      sub->add_option_function<std::string>(
             "--against",
             [options](const std::string& text) { options->against = Checked::chip(text); },
             "the chip to compare with")
          ->type_name("NAME")
          ->required();
  // A --variant belongs to the chip given before it (--chip A --variant 1 --against B
  // --variant 0); CLI11 records the order in which options were given.
  sub->add_option("--variant", options->variants,
                  "the variant of the chip before it (default 0); give it after --chip, after "
                  "--against, or after each")
      ->type_name("N")
      ->allow_extra_args(false);
  sub->add_flag("--exit-code", options->exitCode,
                "exit with status 1 when the layouts differ, 0 when they do not");
  addJsonFlag(*sub, options->json);
  // Walks the options in the order given: a --variant counts for the against chip once --against
  // has been seen, until a later --chip switches back. For --chip A --variant 1 --against B
  // --variant 0 this gives [false, true].
  sub->callback([options, sub, chip, against] {
    // Cleared first so that a second run of the callback does not append to an earlier result.
    options->variantOfAgainst.clear();
    bool afterAgainst = false;
    for (const CLI::Option* o : sub->parse_order()) {
      if (o == against) afterAgainst = true;
      if (o == chip) afterAgainst = false;
      // --variant is recognised by name because no pointer to that option is kept.
      if (o->get_name() == "--variant") options->variantOfAgainst.push_back(afterAgainst);
    }
    runDiff(*options);
  });
}

const CommandRegistration diffRegistration("diff", &addDiffCommand);

}  // namespace
}  // namespace Corvane::Cli
