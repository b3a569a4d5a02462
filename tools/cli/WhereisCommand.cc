// corvane-qos whereis: which table or register instance, entry and array element an S-channel
// address names (with aux and block when given), with the field layout there and, given an image,
// the field values; or, with --from, every write of a log or register dump placed and decoded.

#include <fstream>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Command.h"
#include "ImageRenderer.h"
#include "TableOptions.h"
#include "corvane/checked/Whereis.h"
#include "corvane/platform/EchoText.h"

namespace Corvane::Cli {
namespace {

using Json = nlohmann::ordered_json;

struct WhereisOptions {
  std::optional<std::string> address;
  std::optional<std::string> aux;
  std::optional<std::string> block;
  std::optional<Hardware::ChipType> chip;
  std::vector<std::string> image;
  std::optional<std::string> from;
  bool json = false;
};

// A place found, as an entry of its table holding the image when one was given.
struct Placed {
  Checked::Location location;
  Checked::Entry entry;
  bool decoded;
};

Placed open(const Checked::Location& l, const std::vector<U32>* words) {
  Placed p{l, Checked::Entry(l.table->name(), l.chip, l.variant), words != nullptr};
  if (words != nullptr) p.entry.setWords(*words);
  return p;
}

Json placedJson(const Placed& p) {
  Json fields = Json::array();
  for (const Checked::Field& f : p.entry.fields()) {
    Json field = {
        {"name", f.info.name}, {"hwName", f.info.hwName}, {"offset", f.offset}, {"width", f.width}};
    if (p.decoded) field["value"] = hex(p.entry.get(f));
    fields.push_back(field);
  }
  const Checked::Location& l = p.location;
  Json out = {{"table", l.table->name()},
              {"kind", l.table->isTable() ? "table" : "register"},
              {"chip", Hardware::chipTypeName(l.chip)},
              {"variant", l.variant},
              {"instance", l.place.instance},
              {"entry", l.place.entry},
              {"arrayIndex", l.place.arrayIndex},
              {"address", hex(U64{l.address})},
              {"aux", l.aux},
              {"block", l.block},
              {"fields", fields}};
  if (p.decoded) out["bitsOutsideFields"] = wordsJson(p.entry.bitsOutsideFields());
  return out;
}

void printPlaced(const Placed& p) {
  const Checked::Location& l = p.location;
  std::cout << Checked::describe(l) << ": address " << hex(U64{l.address}) << ", aux " << l.aux
            << ", block " << l.block << '\n';
  std::vector<TextTable::Column> columns = {{"FIELD", TextTable::Align::left},
                                            {"HW NAME", TextTable::Align::left},
                                            {"OFFSET", TextTable::Align::right},
                                            {"WIDTH", TextTable::Align::right}};
  if (p.decoded) columns.push_back({"VALUE", TextTable::Align::left});
  TextTable table(std::move(columns));
  for (const Checked::Field& f : p.entry.fields()) {
    std::vector<std::string> row = {std::string(f.info.name), std::string(f.info.hwName),
                                    std::to_string(f.offset), std::to_string(f.width)};
    if (p.decoded) row.push_back(hex(p.entry.get(f)));
    table.addRow(std::move(row));
  }
  std::ostringstream text;
  table.print(text);
  std::istringstream lines(text.str());
  for (std::string line; std::getline(lines, line);) std::cout << "  " << line << '\n';
}

std::vector<U32> parseWords(const std::vector<std::string>& tokens) {
  return Checked::parseWords(tokens);
}

U32 number(const std::string& text, std::string_view what) {
  return static_cast<U32>(Checked::parseUnsigned(text, what, 0xffffffff));
}

// The places of an address whose entries are as wide as the image (any width without one).
std::vector<Checked::Location> placesFor(U32 address, std::optional<U32> aux,
                                         std::optional<U32> block,
                                         std::optional<Hardware::ChipType> chip,
                                         const std::vector<U32>* words) {
  std::vector<Checked::Location> places;
  for (const Checked::Location& l : Checked::whereis(address, aux, block, chip)) {
    if (words == nullptr || l.table->shape(l.chip, l.variant)->width == words->size()) {
      places.push_back(l);
    }
  }
  return places;
}

std::string nothingAt(U32 address, std::optional<U32> aux, std::optional<U32> block,
                      std::optional<Hardware::ChipType> chip, const std::vector<U32>* words) {
  std::string text = "nothing lies at address " + hex(U64{address});
  if (aux) text += " aux " + std::to_string(*aux);
  if (block) text += " block " + std::to_string(*block);
  text += chip ? " on " + std::string(Hardware::chipTypeName(*chip)) : " on any chip";
  if (words != nullptr) {
    text += " with an entry of " + std::to_string(words->size()) +
            (words->size() == 1 ? " word" : " words");
  }
  return text;
}

void runOne(const WhereisOptions& options) {
  if (!options.address) throw UsageError("give an ADDRESS, or --from FILE");
  const U32 address = number(*options.address, "address");
  const std::optional<U32> aux =
      options.aux ? std::optional(number(*options.aux, "aux")) : std::nullopt;
  const std::optional<U32> block =
      options.block ? std::optional(number(*options.block, "block")) : std::nullopt;
  const std::vector<U32> words = parseWords(options.image);
  const std::vector<U32>* image = options.image.empty() ? nullptr : &words;
  const std::vector<Checked::Location> places = placesFor(address, aux, block, options.chip, image);
  if (places.empty()) throw UsageError(nothingAt(address, aux, block, options.chip, image));

  if (options.json) {
    Json list = Json::array();
    for (const Checked::Location& l : places) list.push_back(placedJson(open(l, image)));
    std::cout << Json{{"address", hex(U64{address})}, {"places", list}}.dump(2) << '\n';
    return;
  }
  bool first = true;
  for (const Checked::Location& l : places) {
    if (!first) std::cout << '\n';
    first = false;
    printPlaced(open(l, image));
  }
}

// One write of a log: ADDRESS [AUX BLOCK] WORD..., read with aux and block where that places it,
// else as words alone.
std::vector<Placed> placeLine(const std::vector<std::string>& tokens, Hardware::ChipType chip) {
  const U32 address = number(tokens[0], "address");
  if (tokens.size() >= 4) {
    const U32 aux = number(tokens[1], "aux");
    const U32 block = number(tokens[2], "block");
    const std::vector<U32> words = parseWords({tokens.begin() + 3, tokens.end()});
    std::vector<Placed> placed;
    for (const Checked::Location& l : placesFor(address, aux, block, chip, &words)) {
      placed.push_back(open(l, &words));
    }
    if (!placed.empty()) return placed;
  }
  const std::vector<U32> words = parseWords({tokens.begin() + 1, tokens.end()});
  if (words.empty()) throw UsageError("no image words after the address");
  std::vector<Placed> placed;
  for (const Checked::Location& l : placesFor(address, {}, {}, chip, &words)) {
    placed.push_back(open(l, &words));
  }
  if (placed.empty()) throw UsageError(nothingAt(address, {}, {}, chip, &words));
  return placed;
}

void runFrom(const WhereisOptions& options) {
  if (!options.chip) throw UsageError("--from needs --chip");
  if (options.address || options.aux || options.block || !options.image.empty()) {
    throw UsageError("--from takes no ADDRESS, --aux, --block or --image");
  }
  const std::string& path = *options.from;
  std::ifstream file;
  if (path != "-") {
    file.open(path);
    if (!file) throw UsageError("cannot read '" + Quor::echoText(path) + "'");
  }
  std::istream& in = path == "-" ? std::cin : file;
  const std::string name = path == "-" ? "standard input" : Quor::echoText(path);

  Json writes = Json::array();
  Json errors = Json::array();
  unsigned lineNumber = 0, bad = 0;
  bool first = true;
  for (std::string line; std::getline(in, line);) {
    ++lineNumber;
    if (const std::size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream split(line);
    std::vector<std::string> tokens;
    for (std::string t; split >> t;) tokens.push_back(t);
    if (tokens.empty()) continue;
    try {
      const std::vector<Placed> placed = placeLine(tokens, *options.chip);
      if (options.json) {
        Json list = Json::array();
        for (const Placed& p : placed) list.push_back(placedJson(p));
        writes.push_back({{"line", lineNumber}, {"places", list}});
        continue;
      }
      for (const Placed& p : placed) {
        if (!first) std::cout << '\n';
        first = false;
        std::cout << "line " << lineNumber << ": ";
        printPlaced(p);
      }
    } catch (const std::exception& e) {
      // Bad input of this line (the layer's refusal or the tool's): reported, the rest goes on.
      const Checked::Error* checked = dynamic_cast<const Checked::Error*>(&e);
      if (checked == nullptr && dynamic_cast<const UsageError*>(&e) == nullptr) throw;
      ++bad;
      const std::string message = Quor::oneLineText(e.what(), 1000);
      std::cerr << "corvane-qos: " << name << ':' << lineNumber << ": " << message << '\n';
      errors.push_back({{"line", lineNumber}, {"message", message}});
    }
  }
  if (options.json) {
    std::cout << Json{{"chip", Hardware::chipTypeName(*options.chip)},
                      {"writes", writes},
                      {"errors", errors}}
                     .dump(2)
              << '\n';
  }
  if (bad != 0) throw ExitStatus(2);
}

void addWhereisCommand(CLI::App& app) {
  auto options = std::make_shared<WhereisOptions>();
  CLI::App* sub = app.add_subcommand(
      "whereis",
      "Which table or register instance, entry and array element lies at an S-channel address; "
      "with --from, every write of a log or dump placed and decoded");
  sub->add_option("ADDRESS", options->address, "the S-channel address (decimal or 0x hex)");
  sub->add_option("--aux", options->aux, "only places with this aux")->type_name("A");
  sub->add_option("--block", options->block, "only places with this block")->type_name("B");
  addChipOption(*sub, options->chip, "only this chip (default: every chip)");
  sub->add_option("--image", options->image,
                  "the entry's 32-bit hex words, word 0 first: decode them at each place")
      ->type_name("WORDS")
      ->allow_extra_args(true);
  sub->add_option("--from", options->from,
                  "a write log or register dump ('-' for standard input): one write per line, "
                  "ADDRESS [AUX BLOCK] WORD..., blank lines and # comments allowed")
      ->type_name("FILE");
  addJsonFlag(*sub, options->json);
  sub->callback([options] {
    if (options->from) {
      runFrom(*options);
    } else {
      runOne(*options);
    }
  });
}

const CommandRegistration registration("whereis", &addWhereisCommand);

}  // namespace
}  // namespace Corvane::Cli
