// corvane-qos decode: the field values of an entry image.

#include <algorithm>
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

// Filled by CLI11 while the command line is parsed and read only by the callback; image holds the
// positional HEX words, and a set from switches runDecode to the write-log path.
struct DecodeOptions {
  TableOptions table;
  std::vector<std::string> image;
  std::optional<std::string> from;
  bool json = false;
};

// A write log of the table's entries as CSV, written only when every line is good.
void runDecodeFrom(const DecodeOptions& options) {
  // The log supplies both the entry images and the output form, so mixing it with positional words
  // or --json is refused as a usage error instead of one input being silently ignored.
  if (!options.image.empty() || options.json) {
    throw UsageError("--from takes no HEX words or --json: the log gives them");
  }
  Checked::LogTable log(options.table.open());
  Checked::LogFile input(*options.from);
  // A bad log line stops the command with exit status 2 before any CSV reaches stdout.
  if (!readLines(input, log)) throw ExitStatus(2);
  std::cout << log.csv();
}

void runDecode(const DecodeOptions& options) {
  if (options.from) {
    runDecodeFrom(options);
    return;
  }
  // Without --from the positional words are the only input, so at least one is required.
  if (options.image.empty()) throw UsageError("give the entry's HEX words, or --from LOG");
  Checked::Entry entry = options.table.open();
  // The words are parsed against the opened entry and then stored in it, so fields(), get() and
  // bitsOutsideFields() below all read this image.
  const std::vector<U32> words = Checked::parseImage(entry, options.image);
  entry.setWords(words);
  const std::vector<Checked::Field> fields = entry.fields();
  // Bits of the image that no field of this layout covers: usually a sign of a wrong table,
  // chip or variant.
  const std::vector<U32> stray = entry.bitsOutsideFields();

  // The JSON form returns here, so the stray-bit note further down appears only in the text form.
  if (options.json) {
    std::cout << Checked::decodeJson(entry) << '\n';
    return;
  }

  std::cout << entry.describe() << "\n\n";
  TextTable table({{"FIELD", TextTable::Align::left},
                   {"HW NAME", TextTable::Align::left},
                   {"OFFSET", TextTable::Align::right},
                   {"WIDTH", TextTable::Align::right},
                   {"DECIMAL", TextTable::Align::right},
                   {"VALUE", TextTable::Align::left}});
  for (const Checked::Field& f : fields) {
    const Checked::FieldValue value = entry.get(f);
    // DECIMAL is filled only for fields of at most 64 bits, and only when valueU64 yields a
    // number; an 80-bit field shows "-" there, while VALUE always carries the hex form.
    const std::optional<U64> number = f.width <= 64 ? Checked::valueU64(value) : std::nullopt;
    table.addRow({std::string(f.info.name), std::string(f.info.hwName), std::to_string(f.offset),
                  std::to_string(f.width), number ? std::to_string(*number) : "-", hex(value)});
  }
  table.print(std::cout);
  // The note appears only when at least one stray word is nonzero, and it lists just those words,
  // e.g. " word 0: ..., word 2: ...".
  if (std::any_of(stray.begin(), stray.end(), [](U32 w) { return w != 0; })) {
    std::string list;
    for (std::size_t w = 0; w < stray.size(); ++w) {
      if (stray[w] != 0) {
        // The first listed word gets a leading " word " and each later one ", word ", so the list
        // reads as a single comma-separated line after the colon.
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
                  "the entry's 32-bit words, word 0 first (as 'encode' prints them)");
  sub->add_option("--from", options->from,
                  "a write log of the table's entries (ADDRESS [AUX BLOCK] WORD... a line), "
                  "written as CSV: entry and every field of at most 64 bits")
      ->type_name("FILE");
  addJsonFlag(*sub, options->json);
  sub->callback([options] { runDecode(*options); });
}

// A namespace-scope object, so the "decode" command is registered during static initialisation,
// before main parses anything.
const CommandRegistration decodeRegistration("decode", &addDecodeCommand);

}  // namespace
}  // namespace Corvane::Cli
