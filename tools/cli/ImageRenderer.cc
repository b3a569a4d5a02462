#include "ImageRenderer.h"

#include <string>

#include "Command.h"
#include "TableLookup.h"

namespace Corvane::Cli {

void printWords(std::ostream& os, const std::vector<U32>& words) {
  TextTable table({{"WORD", TextTable::Align::right},
                   {"BITS", TextTable::Align::left},
                   {"VALUE", TextTable::Align::left}});
  for (std::size_t w = 0; w < words.size(); ++w) {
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

void printInstances(std::ostream& os, const Hardware::EntryImage& image,
                    std::span<const Hardware::InstanceAddress> instances, ImagePlace place) {
  std::vector<TextTable::Column> columns = {{"INSTANCE", TextTable::Align::right}};
  if (place.entry) columns.push_back({"ENTRY", TextTable::Align::right});
  if (place.arrayIndex) columns.push_back({"ARRAY INDEX", TextTable::Align::right});
  for (const char* heading : {"ADDRESS", "AUX", "BLOCK"}) {
    columns.push_back({heading, TextTable::Align::right});
  }
  TextTable table(std::move(columns));
  for (const Hardware::InstanceAddress& i : instances) {
    std::vector<std::string> row = {std::to_string(i.instance)};
    if (place.entry) row.push_back(std::to_string(image.entry));
    if (place.arrayIndex) row.push_back(std::to_string(image.arrayIndex));
    row.push_back(hex(i.address));
    row.push_back(std::to_string(i.aux));
    row.push_back(std::to_string(i.block));
    table.addRow(std::move(row));
  }
  table.print(os);
}

nlohmann::ordered_json wordsJson(const std::vector<U32>& words) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (U32 word : words) list.push_back(wordHex(word));
  return list;
}

nlohmann::ordered_json instanceJson(const Hardware::EntryImage& image,
                                    const Hardware::InstanceAddress& instance, ImagePlace place) {
  nlohmann::ordered_json out = {{"instance", instance.instance}};
  if (place.entry) out["entry"] = image.entry;
  if (place.arrayIndex) out["arrayIndex"] = image.arrayIndex;
  out["address"] = hex(instance.address);
  out["aux"] = instance.aux;
  out["block"] = instance.block;
  return out;
}

nlohmann::ordered_json instancesJson(const Hardware::EntryImage& image, ImagePlace place) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const Hardware::InstanceAddress& i : image.instances) {
    list.push_back(instanceJson(image, i, place));
  }
  return list;
}

}  // namespace Corvane::Cli
