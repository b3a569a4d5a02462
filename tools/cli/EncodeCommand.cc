// corvane-qos encode: the entry image of field values, and where an entry of it is written.

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Command.h"
#include "ImageRenderer.h"
#include "ReadLines.h"
#include "TableOptions.h"
#include "corvane/checked/Csv.h"

namespace Corvane::Cli {
namespace {

// Everything encode reads from its arguments. Numbers stay text until optionNumber parses each one
// against its own limit, and a missing one takes the default 0 given in the help.
struct EncodeOptions {
  TableOptions table;
  std::vector<std::string> assignments;
  std::optional<std::string> instance;
  std::optional<std::string> entry;
  std::optional<std::string> arrayIndex;
  std::optional<std::string> from;
  bool json = false;
};

// A whole table from a CSV: the write log of its rows to one instance, written only when every
// row is good.
void runEncodeFrom(const EncodeOptions& options) {
  // In --from mode the CSV header and rows supply the fields and entries, so assignments, --entry
  // or --json are refused with a UsageError rather than quietly ignored.
  if (!options.assignments.empty() || options.entry || options.json) {
    throw UsageError("--from takes no FIELD=VALUE, --entry or --json: the CSV gives them");
  }
  Checked::CsvTable csv(options.table.open());
  Checked::LogFile input(*options.from);
  // readLines reports every bad line and goes on. Any error exits with status 2 before anything is
  // printed, so the log appears only for a wholly good CSV.
  if (!readLines(input, csv)) throw ExitStatus(2);
  // Every row of the CSV is logged as a write to this one instance and array index, each limited
  // to 0xffff.
  std::cout << csv.writeLog(optionNumber(options.instance, "instance", 0xffff),
                            optionNumber(options.arrayIndex, "array index", 0xffff));
}

void runEncode(const EncodeOptions& options) {
  if (options.from) {
    runEncodeFrom(options);
    return;
  }
  Checked::Entry entry = options.table.open();
  const std::vector<Checked::FieldAssignment> assignments =
      Checked::parseAssignments(entry, options.assignments);
  // Any one of the three options asks for an address. The missing ones fall back to their
  // defaults, with entry limited to 0xffffffff and the others to 0xffff.
  const bool addressed = options.instance || options.entry || options.arrayIndex;
  std::optional<Checked::Address> where;
  if (addressed) {
    where = entry.address(entry.place(optionNumber(options.instance, "instance", 0xffff),
                                      optionNumber(options.entry, "entry", 0xffffffff),
                                      optionNumber(options.arrayIndex, "array index", 0xffff)));
  }
  // In the order given: where fields share bits, the later one wins.
  for (const Checked::FieldAssignment& a : assignments) entry.set(a.field, a.value);
  // The words are read only after every assignment is applied, so bits shared by several fields
  // hold the last value given.
  const std::vector<U32> words = entry.words();

  if (options.json) {
    // The JSON form replaces all of the text below. It gets the parsed assignments and the address
    // only when one was asked for.
    std::cout << Checked::encodeJson(entry, assignments, where) << '\n';
    return;
  }

  std::cout << entry.describe() << '\n';
  for (const Checked::FieldAssignment& a : assignments) {
    std::cout << "  " << a.field.info.name << " = " << hex(a.value) << '\n';
  }
  std::cout << '\n';
  printWords(std::cout, words);
  std::cout << '\n';
  printImageLine(std::cout, words);
  if (where) {
    std::cout << '\n';
    // Only this one address is shown. The array-index column appears only when the table's shape
    // has other than one array element.
    printAddresses(std::cout, {&*where, 1},
                   {.entry = true, .arrayIndex = entry.shape().arrayElements != 1});
  }
}

void addEncodeCommand(CLI::App& app) {
  // The options sit in a shared_ptr because the callback runs after parsing, once this function
  // has returned; the lambda's copy keeps them alive until then.
  auto options = std::make_shared<EncodeOptions>();
  CLI::App* sub = app.add_subcommand(
      "encode",
      "Build the entry image of field values, and with --instance or --entry its address");
  addTableOptions(*sub, options->table);
  sub->add_option("FIELD=VALUE", options->assignments,
                  "field (accessor or hardware name) = decimal or 0x hex value, applied in order; "
                  "other bits stay zero");
  sub->add_option("--instance", options->instance, "instance for the address (default 0)")
      ->type_name("I");
  sub->add_option("--entry", options->entry, "entry for the address (default 0)")->type_name("N");
  sub->add_option("--array-index", options->arrayIndex,
                  "array element of an arrayed register (default 0)")
      ->type_name("A");
  sub->add_option("--from", options->from,
                  "a CSV of the whole table (header: entry and field names; a row an entry), "
                  "written as the log of its writes to --instance: ADDRESS AUX BLOCK WORD...")
      ->type_name("FILE");
  addJsonFlag(*sub, options->json);
  sub->callback([options] { runEncode(*options); });
}

const CommandRegistration encodeRegistration("encode", &addEncodeCommand);

}  // namespace
}  // namespace Corvane::Cli
