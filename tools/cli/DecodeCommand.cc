// corvane-qos decode: the field values of an entry image.

#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "Command.h"
#include "ImageRenderer.h"
#include "TableLookup.h"

namespace Corvane::Cli {
namespace {

struct DecodeOptions {
  TableOptions table;
  std::vector<std::string> image;
  bool json = false;
};

void runDecode(const DecodeOptions& options) {
  const TableOnChip t = options.table.open();
  const std::vector<U32> words = parseImage(t, options.image);
  Hardware::entryWordsIs(*t.object, words);
  const std::vector<PlacedField> fields = placedFields(t);

  // Bits of the image that no field of this layout covers: usually a sign of a wrong table,
  // chip or variant.
  const Raw8192 mask = t.object->allFieldsMask();
  std::vector<U32> stray(words.size());
  bool anyStray = false;
  for (std::size_t w = 0; w < words.size(); ++w) {
    stray[w] = words[w] & ~mask.words[w];
    anyStray = anyStray || stray[w] != 0;
  }

  if (options.json) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const PlacedField& f : fields) {
      list.push_back({{"name", f.field->name},
                      {"hwName", f.field->hwName},
                      {"offset", f.offset},
                      {"width", f.width},
                      {"value", valueHex(readField(t, f))}});
    }
    std::cout << nlohmann::ordered_json{{"table", t.table->name},
                                        {"chip", Hardware::chipTypeName(t.chip)},
                                        {"variant", t.variant},
                                        {"image", wordsJson(words)},
                                        {"fields", list},
                                        {"bitsOutsideFields", wordsJson(stray)}}
                     .dump(2)
              << '\n';
    return;
  }

  std::cout << t.describe() << "\n\n";
  TextTable table({{"FIELD", TextTable::Align::left},
                   {"HW NAME", TextTable::Align::left},
                   {"OFFSET", TextTable::Align::right},
                   {"WIDTH", TextTable::Align::right},
                   {"DECIMAL", TextTable::Align::right},
                   {"VALUE", TextTable::Align::left}});
  for (const PlacedField& f : fields) {
    const Value value = readField(t, f);
    const std::optional<U64> number = f.width <= 64 ? valueU64(value) : std::nullopt;
    table.addRow({std::string(f.field->name), std::string(f.field->hwName),
                  std::to_string(f.offset), std::to_string(f.width),
                  number ? std::to_string(*number) : "-", valueHex(value)});
  }
  table.print(std::cout);
  if (anyStray) {
    std::string list;
    for (std::size_t w = 0; w < stray.size(); ++w) {
      if (stray[w] != 0) {
        list +=
            (list.empty() ? " word " : ", word ") + std::to_string(w) + ": " + wordHex(stray[w]);
      }
    }
    std::cout << "\nbits set outside every field:" << list << '\n';
  }
}

void addDecodeCommand(CLI::App& app) {
  auto options = std::make_shared<DecodeOptions>();
  CLI::App* sub = app.add_subcommand(
      "decode", "Show the field values of an entry image given as hex words, word 0 first");
  addTableOptions(*sub, options->table);
  sub->add_option("HEX", options->image,
                  "the entry's 32-bit words, word 0 first (as 'encode' prints them)")
      ->required();
  addJsonFlag(*sub, options->json);
  sub->callback([options] { runDecode(*options); });
}

const CommandRegistration registration("decode", &addDecodeCommand);

}  // namespace
}  // namespace Corvane::Cli
