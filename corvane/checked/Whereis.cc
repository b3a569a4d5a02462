#include "corvane/checked/Whereis.h"

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>

#include "corvane/checked/internal/Json.h"
#include "corvane/platform/EchoText.h"

namespace Corvane::Checked {
namespace {

// The addresses of one instance of a class on a chip in a variant: count places from `first`,
// `step` apart (a table's entries are 1 apart, a register's array elements addrStride apart).
struct Range {
  U32 first;
  U32 last;  // the last address of the range
  U32 step;
  U32 count;
  Table table;
  Hardware::ChipType chip;
  U8 variant;
  U16 instance;
  U32 aux;
  U32 block;
};

struct Index {
  std::vector<Range> ranges;  // by first address
  std::vector<U32> lastUpTo;  // lastUpTo[i]: the largest `last` among ranges[0..i]
};

Index buildIndex() {
  Index index;
  for (const Table& t : tables()) {
    for (Hardware::ChipType chip : t.chipList()) {
      for (U8 v : t.variantList(chip)) {
        if (!t.shape(chip, v)) continue;
        const Entry entry(t.name(), chip, v);
        const Hardware::TableShape& s = entry.shape();
        const U32 count = t.isTable() ? s.entries : s.arrayElements;
        const U32 step = t.isTable() ? 1 : std::max<U32>(s.addrStride, 1);
        if (count == 0) continue;
        for (const Address& a : entry.addresses(0, 0)) {
          index.ranges.push_back({a.address, a.address + (count - 1) * step, step, count, t, chip,
                                  v, a.place.instance, a.aux.value_or(0), a.block.value_or(0)});
        }
      }
    }
  }
  std::sort(index.ranges.begin(), index.ranges.end(),
            [](const Range& a, const Range& b) { return a.first < b.first; });
  U32 last = 0;
  for (const Range& r : index.ranges) {
    last = std::max(last, r.last);
    index.lastUpTo.push_back(last);
  }
  return index;
}

const Index& index() {
  static const Index built = buildIndex();
  return built;
}

}  // namespace

std::vector<Location> whereis(U32 address, std::optional<U32> aux, std::optional<U32> block,
                              std::optional<Hardware::ChipType> chip) {
  const Index& idx = index();
  std::vector<Location> found;
  // Ranges that start after the address cannot hold it; among the others, walk back while some
  // range so far reaches the address.
  auto end = std::upper_bound(idx.ranges.begin(), idx.ranges.end(), address,
                              [](U32 a, const Range& r) { return a < r.first; });
  for (auto i = static_cast<std::size_t>(end - idx.ranges.begin()); i-- > 0;) {
    if (idx.lastUpTo[i] < address) break;
    const Range& r = idx.ranges[i];
    if (address > r.last || (address - r.first) % r.step != 0) continue;
    if ((chip && r.chip != *chip) || (aux && r.aux != *aux) || (block && r.block != *block)) {
      continue;
    }
    const U32 k = (address - r.first) / r.step;
    const Place place =
        r.table.isTable() ? Place{r.instance, k, 0} : Place{r.instance, 0, static_cast<U16>(k)};
    found.push_back({r.table, r.chip, r.variant, place, address, r.aux, r.block});
  }
  std::sort(found.begin(), found.end(), [](const Location& a, const Location& b) {
    return std::tuple(unsigned{a.chip}, a.table.name(), a.variant, a.place.instance) <
           std::tuple(unsigned{b.chip}, b.table.name(), b.variant, b.place.instance);
  });
  return found;
}

std::string describe(const Location& l) {
  std::string text = std::string(l.table.name()) + " on " +
                     std::string(Hardware::chipTypeName(l.chip)) + " variant " +
                     std::to_string(l.variant) + " instance " + std::to_string(l.place.instance);
  if (l.table.isTable()) {
    text += " entry " + std::to_string(l.place.entry);
  } else if (l.table.shape(l.chip, l.variant)->arrayElements != 1) {
    text += " array index " + std::to_string(l.place.arrayIndex);
  }
  return text;
}

namespace {

using detail::Json;

Placed open(const Location& l, const std::vector<U32>* image) {
  Placed p{l, Entry(l.table.name(), l.chip, l.variant), image != nullptr};
  if (image != nullptr) p.entry.setWords(*image);
  return p;
}

std::string nothingAt(U32 address, std::optional<U32> aux, std::optional<U32> block,
                      std::optional<Hardware::ChipType> chip, const std::vector<U32>* image) {
  std::string text = "nothing lies at address " + hex(U64{address});
  if (aux) text += " aux " + std::to_string(*aux);
  if (block) text += " block " + std::to_string(*block);
  text += chip ? " on " + std::string(Hardware::chipTypeName(*chip)) : " on any chip";
  if (image != nullptr) {
    text += " with an entry of " + std::to_string(image->size()) +
            (image->size() == 1 ? " word" : " words");
  }
  return text;
}

// The places of an address whose entries are as wide as the image (any without one); maybe none.
std::vector<Placed> openAt(U32 address, std::optional<U32> aux, std::optional<U32> block,
                           std::optional<Hardware::ChipType> chip, const std::vector<U32>* image) {
  std::vector<Placed> placed;
  for (const Location& l : whereis(address, aux, block, chip)) {
    if (image == nullptr || l.table.shape(l.chip, l.variant)->width == image->size()) {
      placed.push_back(open(l, image));
    }
  }
  return placed;
}

Json placedJson(const Placed& p) {
  const Json fields = detail::decodedFieldsJson(p.entry, p.decoded);
  const Location& l = p.location;
  Json out = {{"table", l.table.name()},
              {"kind", l.table.kind()},
              {"chip", Hardware::chipTypeName(l.chip)},
              {"variant", l.variant},
              {"instance", l.place.instance},
              {"entry", l.place.entry},
              {"arrayIndex", l.place.arrayIndex},
              {"address", hex(U64{l.address})},
              {"aux", l.aux},
              {"block", l.block},
              {"fields", fields}};
  if (p.decoded) out["bitsOutsideFields"] = detail::wordsJson(p.entry.bitsOutsideFields());
  return out;
}

Json placesJson(const std::vector<Placed>& placed) {
  Json list = Json::array();
  for (const Placed& p : placed) list.push_back(placedJson(p));
  return list;
}

U32 logNumber(const std::string& text, std::string_view what) {
  return static_cast<U32>(parseUnsigned(text, what, 0xffffffff));
}

// A line is read with aux and block where that places it, else as words alone. An address that
// nothing on the chip lies at is reported as such: how many words the line holds says nothing
// then, and counting aux and block among them would misreport the line.
std::vector<Placed> placeWrite(const std::vector<std::string>& tokens, Hardware::ChipType chip) {
  const U32 address = logNumber(tokens[0], "address");
  std::optional<std::string> withAuxBlock;
  if (tokens.size() >= 4) {
    const U32 aux = logNumber(tokens[1], "aux");
    const U32 block = logNumber(tokens[2], "block");
    const std::vector<U32> words = parseWords(std::span(tokens).subspan(3));
    std::vector<Placed> placed = openAt(address, aux, block, chip, &words);
    if (!placed.empty()) return placed;
    withAuxBlock = nothingAt(address, aux, block, chip, &words);
  }
  const std::vector<U32> words = parseWords(std::span(tokens).subspan(1));
  if (words.empty()) throw BadInput("no image words after the address");
  if (whereis(address, {}, {}, chip).empty()) {
    throw BadInput(nothingAt(address, {}, {}, chip, nullptr));
  }
  std::vector<Placed> placed = openAt(address, {}, {}, chip, &words);
  if (placed.empty()) {
    // Neither reading places the line: both are said.
    const std::string asWords = "with an entry of " + std::to_string(words.size()) +
                                (words.size() == 1 ? " word" : " words");
    throw BadInput(withAuxBlock ? *withAuxBlock + ", nor " + asWords
                                : nothingAt(address, {}, {}, chip, &words));
  }
  return placed;
}

}  // namespace

std::vector<Placed> placesAt(U32 address, std::optional<U32> aux, std::optional<U32> block,
                             std::optional<Hardware::ChipType> chip,
                             const std::vector<U32>* image) {
  std::vector<Placed> placed = openAt(address, aux, block, chip, image);
  if (placed.empty()) throw BadInput(nothingAt(address, aux, block, chip, image));
  return placed;
}

std::string toJson(const Placed& placed) { return placedJson(placed).dump(2); }

std::string whereisJson(U32 address, std::optional<U32> aux, std::optional<U32> block,
                        std::optional<Hardware::ChipType> chip, const std::vector<U32>* image) {
  return Json{{"address", hex(U64{address})},
              {"places", placesJson(placesAt(address, aux, block, chip, image))}}
      .dump(2);
}

std::optional<std::variant<LogWrite, LogError>> WriteLog::read(std::string_view line) {
  const unsigned number = ++lines_;
  if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) {
    line = line.substr(0, hash);
  }
  std::istringstream split{std::string(line)};
  std::vector<std::string> tokens;
  for (std::string t; split >> t;) tokens.push_back(t);
  if (tokens.empty()) return std::nullopt;
  try {
    return LogWrite{number, placeWrite(tokens, chip_)};
  } catch (const Error& e) {
    return LogError{number, Quor::oneLineText(e.what(), 1000)};
  }
}

std::string writeLogJson(Hardware::ChipType chip, const std::vector<LogWrite>& writes,
                         const std::vector<LogError>& errors) {
  Json writeList = Json::array();
  for (const LogWrite& w : writes) {
    writeList.push_back({{"line", w.line}, {"places", placesJson(w.places)}});
  }
  Json errorList = Json::array();
  for (const LogError& e : errors) errorList.push_back({{"line", e.line}, {"message", e.message}});
  return Json{{"chip", Hardware::chipTypeName(chip)}, {"writes", writeList}, {"errors", errorList}}
      .dump(2);
}

}  // namespace Corvane::Checked
