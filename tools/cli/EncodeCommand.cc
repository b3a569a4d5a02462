// corvane-qos encode: the entry image of field values, and where an entry of it is written.

#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "Command.h"
#include "ImageRenderer.h"
#include "TableLookup.h"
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
  PlacedField field;
  Value value;
};

// Every FIELD=VALUE checked before any is written, so bad input leaves nothing half done.
std::vector<Assignment> parseAssignments(const TableOnChip& t,
                                         const std::vector<std::string>& texts) {
  std::vector<Assignment> assignments;
  for (const std::string& text : texts) {
    const std::size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 == text.size()) {
      throw UsageError("expected FIELD=VALUE, got '" + Quor::echoText(text) + "'");
    }
    const PlacedField field = findField(t, std::string_view(text).substr(0, eq));
    for (const Assignment& a : assignments) {
      if (a.field.index == field.index) {
        throw UsageError("field " + std::string(field.field.name) + " is given twice");
      }
    }
    const Value value =
        parseValue(std::string_view(text).substr(eq + 1), std::string(field.field.name));
    checkFits(field, value);
    assignments.push_back({field, value});
  }
  return assignments;
}

void runEncode(const EncodeOptions& options) {
  const TableOnChip t = options.table.open();
  const std::vector<Assignment> assignments = parseAssignments(t, options.assignments);
  const bool addressed = options.instance || options.entry || options.arrayIndex;
  const EntryPlace place = addressed
                               ? entryPlace(t, options.instance, options.entry, options.arrayIndex)
                               : EntryPlace{0, 0, 0};
  // In the order given: where fields share bits, the later one wins.
  for (const Assignment& a : assignments) writeField(t, a.field, a.value);
  const Hardware::EntryImage image = Hardware::entryImage(*t.object, place.entry, place.arrayIndex);
  // Where the instance asked for writes the entry (the instance is one of the object's).
  const Hardware::InstanceAddress* where =
      addressed ? &image.instances.at(place.instance) : nullptr;

  if (options.json) {
    nlohmann::ordered_json fields = nlohmann::ordered_json::array();
    for (const Assignment& a : assignments) {
      fields.push_back({{"name", a.field.field.name}, {"value", valueHex(a.value)}});
    }
    nlohmann::ordered_json out = {{"table", t.entry->name()},
                                  {"chip", Hardware::chipTypeName(t.chip)},
                                  {"variant", t.variant},
                                  {"fields", fields},
                                  {"image", wordsJson(image.words)}};
    if (where != nullptr) {
      out["address"] = instanceJson(image, *where, {.entry = true, .arrayIndex = true});
    }
    std::cout << out.dump(2) << '\n';
    return;
  }

  std::cout << t.describe() << '\n';
  for (const Assignment& a : assignments) {
    std::cout << "  " << a.field.field.name << " = " << valueHex(a.value) << '\n';
  }
  std::cout << '\n';
  printWords(std::cout, image.words);
  std::cout << '\n';
  printImageLine(std::cout, image.words);
  if (where != nullptr) {
    std::cout << '\n';
    printInstances(std::cout, image, {where, 1},
                   {.entry = true, .arrayIndex = t.object->arrayElements() != 1});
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
