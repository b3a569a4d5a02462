/*
 * Prints entry images as text. printWords gives a table of each 32-bit word with its bit range,
 * and printImageLine puts the same words on one line, word 0 first. printAddresses gives a table
 * of where an image is written. printInstances turns each instance of a finished image into an
 * address that shares the image's entry and array index, then prints the table with the instance
 * column alone.
 */
#include "ImageRenderer.h"

#include <string>

#include "Command.h"

namespace Corvane::Cli {

void printWords(std::ostream& os, const std::vector<U32>& words) {
  TextTable table({{"WORD", TextTable::Align::right},
                   {"BITS", TextTable::Align::left},
                   {"VALUE", TextTable::Align::left}});
  for (std::size_t w = 0; w < words.size(); ++w) {
    // Word w covers bits 32w+31 down to 32w, so word 1 prints as 63..32 and word 0 as 31..0.
    table.addRow({std::to_string(w), std::to_string(32 * w + 31) + ".." + std::to_string(32 * w),
                  wordHex(words[w])});
  }
  table.print(os);
}

void printImageLine(std::ostream& os, const std::vector<U32>& words) {
  os << "image (word 0 first):";
  for (U32 word : words) os << ' ' << wordHex(word);
  os << '\n';
}

void printAddresses(std::ostream& os, std::span<const Checked::Address> addresses,
                    ImagePlace place) {
  std::vector<TextTable::Column> columns = {{"INSTANCE", TextTable::Align::right}};
  if (place.entry) columns.push_back({"ENTRY", TextTable::Align::right});
  if (place.arrayIndex) columns.push_back({"ARRAY INDEX", TextTable::Align::right});
  // Address, aux and block always follow the optional place columns, so each row below pushes its
  // cells in the same order as these headings.
  for (const char* heading : {"ADDRESS", "AUX", "BLOCK"}) {
    columns.push_back({heading, TextTable::Align::right});
  }
  // An aux or block that is unset prints as "-", as happens for a register's extra identifier.
  const auto optional = [](const std::optional<U32>& v) {
    return v ? std::to_string(*v) : std::string("-");
  };
  TextTable table(std::move(columns));
  for (const Checked::Address& a : addresses) {
    std::vector<std::string> row = {std::to_string(a.place.instance)};
    if (place.entry) row.push_back(std::to_string(a.place.entry));
    if (place.arrayIndex) row.push_back(std::to_string(a.place.arrayIndex));
    row.push_back(hex(U64{a.address}));
    row.push_back(optional(a.aux));
    row.push_back(optional(a.block));
    table.addRow(std::move(row));
  }
  table.print(os);
}

void printInstances(std::ostream& os, const Hardware::EntryImage& image) {
  std::vector<Checked::Address> addresses;
  for (const Hardware::InstanceAddress& i : image.instances) {
    addresses.push_back({{i.instance, image.entry, image.arrayIndex}, i.address, i.aux, i.block});
  }
  // An empty ImagePlace leaves out the entry and array-index columns, since they are the same for
  // every instance of one image.
  printAddresses(os, addresses, {});
}

}  // namespace Corvane::Cli
