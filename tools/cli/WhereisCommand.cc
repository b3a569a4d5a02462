// corvane-qos whereis: which table or register instance, entry and array element an S-channel
// address names (with aux and block when given), with the field layout there and, given an image,
// the field values; or, with --from, every write of a log or register dump placed and decoded.

#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "Command.h"
#include "ReadLines.h"
#include "corvane/checked/ModelReader.h"
#include "corvane/checked/Whereis.h"

namespace Corvane::Cli {
namespace {

struct WhereisOptions {
  std::optional<std::string> address;
  std::optional<std::string> aux;
  std::optional<std::string> block;
  std::optional<Hardware::ChipType> chip;
  std::vector<std::string> image;
  std::optional<std::string> from;
  bool model = false;
  bool json = false;
};

// The model's reading of a decoded image, below its fields: "  as egress-remarking reads it:"
// and a line a part.
void appendModel(std::string& text, const std::vector<Checked::ModelReading>& model) {
  for (const Checked::ModelReading& m : model) {
    text += "  as " + std::string(m.computation->name) +
            (m.arguments.empty() ? "" : " " + m.arguments) + " reads it:\n";
    for (const Checked::Reading& r : m.readings) {
      std::string about;
      for (const auto& [key, value] : r.about)
        about += (about.empty() ? "" : ", ") + key + "=" + value;
      text +=
          "    " + about + ": " +
          (r.about.size() == 1 && r.about[0].first == "field" ? wordHex(static_cast<U32>(r.value))
                                                              : std::to_string(r.value)) +
          (r.meaning.empty() ? "" : " (" + r.meaning + ")") + "\n";
    }
  }
}

// A place's heading and field table, indented under it, and with a reader the model's reading of
// its image; written out whole, once.
void printPlaced(const Checked::Placed& p, std::string_view prefix,
                 const Checked::ModelReader* reader) {
  const Checked::Location& l = p.location;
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
  std::string text(prefix);
  text += Checked::describe(l) + ": address " + hex(U64{l.address}) + ", aux " +
          std::to_string(l.aux) + ", block " + std::to_string(l.block) + '\n';
  table.print(text, "  ");
  if (reader != nullptr) appendModel(text, reader->read(p));
  std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
}

U32 number(const std::string& text, std::string_view what) {
  return static_cast<U32>(Checked::parseUnsigned(text, what, 0xffffffff));
}

void runOne(const WhereisOptions& options) {
  if (!options.address) throw UsageError("give an ADDRESS, or --from FILE");
  const U32 address = number(*options.address, "address");
  const std::optional<U32> aux =
      options.aux ? std::optional(number(*options.aux, "aux")) : std::nullopt;
  const std::optional<U32> block =
      options.block ? std::optional(number(*options.block, "block")) : std::nullopt;
  const std::vector<U32> words = Checked::parseWords(options.image);
  const std::vector<U32>* image = options.image.empty() ? nullptr : &words;
  if (options.json) {
    std::cout << Checked::whereisJson(address, aux, block, options.chip, image) << '\n';
    return;
  }
  bool first = true;
  std::map<Hardware::ChipType, Checked::ModelReader> readers;  // made for a decoded chip's place
  for (const Checked::Placed& p : Checked::placesAt(address, aux, block, options.chip, image)) {
    if (!first) std::cout << '\n';
    first = false;
    const Checked::ModelReader* reader =
        p.decoded ? &readers.try_emplace(p.location.chip, p.location.chip).first->second : nullptr;
    printPlaced(p, "", reader);
  }
}

void runFrom(const WhereisOptions& options) {
  if (!options.chip) throw UsageError("--from needs --chip");
  if (options.address || options.aux || options.block || !options.image.empty()) {
    throw UsageError("--from takes no ADDRESS, --aux, --block or --image");
  }
  // One write at a time, from reading to printing: nothing of a line is kept past it, so memory
  // does not grow with the log. A bad line is reported at once and counted.
  Checked::LogFile file(*options.from);
  Checked::WriteLog log(*options.chip);
  // The model's reading of each write, when asked: it is many lines a write.
  std::optional<Checked::ModelReader> reader;
  if (options.model) reader.emplace(*options.chip);
  std::optional<Checked::WriteLogJsonWriter> json;
  if (options.json) json.emplace(std::cout, *options.chip, options.model);
  bool anyError = false;
  bool first = true;
  while (const std::optional<std::string_view> line = file.nextLine()) {
    std::optional<std::variant<Checked::LogWrite, Checked::LogError>> read = log.read(*line);
    if (!read) continue;
    if (auto* error = std::get_if<Checked::LogError>(&*read)) {
      reportBadLine(file.name(), error->line, error->message);
      anyError = true;
      if (json) json->error(*error);
      continue;
    }
    const auto& write = std::get<Checked::LogWrite>(*read);
    if (json) {
      json->write(write);
    } else {
      for (const Checked::Placed& p : write.places) {
        printPlaced(p, (first ? "line " : "\nline ") + std::to_string(write.line) + ": ",
                    reader ? &*reader : nullptr);
        first = false;
      }
    }
    // Output that cannot be written ends the read: the rest would be lost as well.
    if (!std::cout) return;
  }
  if (json) json->finish();
  if (anyError) throw ExitStatus(2);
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
  // One word list a time (words separated by commas, or --image repeated), so that an ADDRESS
  // after it stays the address.
  sub->add_option("--image", options->image,
                  "the entry's 32-bit hex words, word 0 first, separated by commas (or --image "
                  "repeated): decode them at each place")
      ->type_name("WORDS")
      ->allow_extra_args(false);
  sub->add_option("--from", options->from,
                  "a write log or register dump ('-' for standard input): one write per line, "
                  "ADDRESS [AUX BLOCK] WORD..., blank lines and # comments allowed")
      ->type_name("FILE");
  sub->add_flag("--model", options->model,
                "with --from: below each write to a place a computation fills, its image read in "
                "the model's terms (as --image always shows it; many lines a write)");
  addJsonFlag(*sub, options->json);
  sub->callback([options] {
    if (options->model && !options->from) throw UsageError("--model goes with --from");
    if (options->from) {
      runFrom(*options);
    } else {
      runOne(*options);
    }
  });
}

const CommandRegistration whereisRegistration("whereis", &addWhereisCommand);

}  // namespace
}  // namespace Corvane::Cli
