// corvane-qos decode: the field values of an entry image.

#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "Command.h"
#include "TableLookup.h"

namespace Corvane::Cli {
namespace {

struct DecodeOptions {
  std::string table;
  std::optional<Hardware::ChipType> chip;
  std::optional<std::string> variant;
  std::vector<std::string> image;
  bool json = false;
};

void runDecode(const DecodeOptions& options) {
  const TableOnChip t = openTable(options.table, *options.chip, options.variant);
  const std::vector<U32> words = parseImage(t, options.image);
  loadImage(t, words);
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
    nlohmann::ordered_json image = nlohmann::ordered_json::array();
    nlohmann::ordered_json outside = nlohmann::ordered_json::array();
    for (std::size_t w = 0; w < words.size(); ++w) {
      image.push_back(wordHex(words[w]));
      outside.push_back(wordHex(stray[w]));
    }
    std::cout << nlohmann::ordered_json{{"table", t.table->name},
                                        {"chip", Hardware::chipTypeName(t.chip)},
                                        {"variant", t.variant},
                                        {"image", image},
                                        {"fields", list},
                                        {"bitsOutsideFields", outside}}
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
  sub->add_option("TABLE", options->table, "table or register name (see 'tables')")->required();
  sub->add_option("HEX", options->image,
                  "the entry's 32-bit words, word 0 first (as 'encode' prints them)")
      ->required();
  addChipOption(*sub, options->chip, "the chip")->required();
  sub->add_option("--variant", options->variant, "table variant (default 0)")->type_name("N");
  addJsonFlag(*sub, options->json);
  sub->callback([options] { runDecode(*options); });
}

const CommandRegistration registration("decode", &addDecodeCommand);

}  // namespace
}  // namespace Corvane::Cli
