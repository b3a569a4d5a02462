// corvane-qos encode: the entry image of field values, and where an entry of it is written.

#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "Command.h"
#include "ImageRenderer.h"
#include "TableOptions.h"
#include "corvane/platform/EchoText.h"

namespace Corvane::Cli {
namespace {

struct EncodeOptions {
  TableOptions table;
  std::vector<std::string> assignments;
  std::optional<std::string> instance;
  std::optional<std::string> entry;
  std::optional<std::string> arrayIndex;
  bool json = false;
};

struct Assignment {
  Checked::Field field;
  Checked::FieldValue value;
};

// Every FIELD=VALUE checked before any is written, so bad input leaves nothing half done.
std::vector<Assignment> parseAssignments(const Checked::Entry& entry,
                                         const std::vector<std::string>& texts) {
  std::vector<Assignment> assignments;
  for (const std::string& text : texts) {
    const std::size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 == text.size()) {
      throw UsageError("expected FIELD=VALUE, got '" + Quor::echoText(text) + "'");
    }
    const Checked::Field field = entry.field(std::string_view(text).substr(0, eq));
    for (const Assignment& a : assignments) {
      if (a.field.index == field.index) {
        throw UsageError("field " + std::string(field.info.name) + " is given twice");
      }
    }
    const Checked::FieldValue value =
        Checked::parseFieldValue(std::string_view(text).substr(eq + 1), field.info.name);
    Checked::Entry::checkFits(field, value);
    assignments.push_back({field, value});
  }
  return assignments;
}

void runEncode(const EncodeOptions& options) {
  Checked::Entry entry = options.table.open();
  const std::vector<Assignment> assignments = parseAssignments(entry, options.assignments);
  const bool addressed = options.instance || options.entry || options.arrayIndex;
  std::optional<Checked::Address> where;
  if (addressed) {
    where = entry.address(entry.place(optionNumber(options.instance, "instance", 0xffff),
                                      optionNumber(options.entry, "entry", 0xffffffff),
                                      optionNumber(options.arrayIndex, "array index", 0xffff)));
  }
  // In the order given: where fields share bits, the later one wins.
  for (const Assignment& a : assignments) entry.set(a.field, a.value);
  const std::vector<U32> words = entry.words();

  if (options.json) {
    nlohmann::ordered_json fields = nlohmann::ordered_json::array();
    for (const Assignment& a : assignments) {
      fields.push_back({{"name", a.field.info.name}, {"value", hex(a.value)}});
    }
    nlohmann::ordered_json out = {{"table", entry.table().name()},
                                  {"chip", Hardware::chipTypeName(entry.chip())},
                                  {"variant", entry.variant()},
                                  {"fields", fields},
                                  {"image", wordsJson(words)}};
    if (where) out["address"] = addressJson(*where);
    std::cout << out.dump(2) << '\n';
    return;
  }

  std::cout << entry.describe() << '\n';
  for (const Assignment& a : assignments) {
    std::cout << "  " << a.field.info.name << " = " << hex(a.value) << '\n';
  }
  std::cout << '\n';
  printWords(std::cout, words);
  std::cout << '\n';
  printImageLine(std::cout, words);
  if (where) {
    std::cout << '\n';
    printAddresses(std::cout, {&*where, 1},
                   {.entry = true, .arrayIndex = entry.shape().arrayElements != 1});
  }
}

void addEncodeCommand(CLI::App& app) {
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
  addJsonFlag(*sub, options->json);
  sub->callback([options] { runEncode(*options); });
}

const CommandRegistration registration("encode", &addEncodeCommand);

}  // namespace
}  // namespace Corvane::Cli
