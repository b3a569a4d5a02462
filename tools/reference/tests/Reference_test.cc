// The layout reference agrees with the library: every page the build wrote is read back, and what
// it shows for every class on every chip and variant (shape, fields, bit map, addresses, absent
// fields) is checked against the catalogue and the table objects themselves, not against the
// checked layer that the generator reads. A reference from an older library, or a generator that
// drops, shifts or mislabels anything, fails here.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "Pages.h"
#include "corvane/hardware/TableCatalogue.h"
#include "corvane/platform/ChipType.h"

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

const fs::path kReferenceDir = CORVANE_REFERENCE_DIR;

// The JSON a page holds in its data script.
Json pageData(const std::string& html) {
  const std::string open = "<script type=\"application/json\" id=\"reference-data\">";
  const std::size_t begin = html.find(open);
  if (begin == std::string::npos) throw std::runtime_error("no data script");
  const std::size_t from = begin + open.size();
  const std::size_t end = html.find("</script>", from);
  if (end == std::string::npos) throw std::runtime_error("data script not closed");
  return Json::parse(html.substr(from, end - from));
}

Json readPage(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::stringstream text;
  text << in.rdbuf();
  return pageData(text.str());
}

U32 hexNumber(const Json& text) {
  const std::string s = text.get<std::string>();
  if (s.rfind("0x", 0) != 0) throw std::runtime_error("not hexadecimal: " + s);
  return static_cast<U32>(std::stoul(s.substr(2), nullptr, 16));
}

std::vector<Hardware::ChipType> chipsOf(const Hardware::TableRecord& t) {
  std::vector<Hardware::ChipType> chips;
  for (Hardware::ChipType c : Hardware::kSupportedChipTypes) {
    if (Hardware::chipInMask(c, t.chips())) chips.push_back(c);
  }
  return chips;
}

std::vector<U32> variantsOf(const Hardware::TableRecord& t, Hardware::ChipType chip) {
  std::vector<U32> variants;
  for (U32 v = 0; v < 32; ++v) {
    if (((t.variants(chip) >> v) & 1u) != 0) variants.push_back(v);
  }
  return variants;
}

// Where an operation leaves aux and block untouched, they keep this value.
constexpr U32 kUnwritten = 0xffffffffu;

struct SchanAddress {
  bool ok;
  U32 address, aux = kUnwritten, block = kUnwritten;
};

SchanAddress schan(const AsicUtils::AsicBase& object, U16 instance, U32 entry, U16 element) {
  SchanAddress a{};
  a.aux = a.block = kUnwritten;
  a.ok = object.getSchanAddress(a.address, a.aux, a.block, instance, entry, element);
  return a;
}

// The bit map's rows against the fields: every bit of a field carries its key in exactly one row
// of its word, no cell carries a key outside its field, and every word has rows, its first row
// marked first.
void expectBitMapMatchesFields(const Json& view) {
  const unsigned words = view.at("width").get<unsigned>();
  std::map<char, std::pair<unsigned, unsigned>> range;  // key: offset, end
  for (const Json& f : view.at("fields")) {
    const unsigned offset = f.at("offset").get<unsigned>();
    const unsigned width = f.at("width").get<unsigned>();
    range[f.at("key").get<std::string>().at(0)] = {offset, offset + width};
  }
  std::map<std::pair<char, unsigned>, int> seen;  // (key, bit): rows showing it
  std::vector<unsigned> rowsOfWord(words, 0);
  unsigned lastWord = 0;
  for (const Json& row : view.at("rows")) {
    const unsigned word = row.at("word").get<unsigned>();
    ASSERT_LT(word, words);
    ASSERT_GE(word, lastWord) << "rows out of word order";
    lastWord = word;
    EXPECT_EQ(row.at("first").get<bool>(), rowsOfWord[word] == 0) << "word " << word;
    ++rowsOfWord[word];
    const std::string cells = row.at("cells").get<std::string>();
    ASSERT_EQ(cells.size(), 32u);
    for (unsigned i = 0; i < 32; ++i) {
      if (cells[i] == '.') continue;
      const unsigned bit = 32 * word + 31 - i;
      ASSERT_TRUE(range.count(cells[i])) << "unknown key " << cells[i];
      const auto [begin, end] = range.at(cells[i]);
      EXPECT_TRUE(bit >= begin && bit < end) << "key " << cells[i] << " at bit " << bit;
      ++seen[{cells[i], bit}];
    }
  }
  for (unsigned w = 0; w < words; ++w) EXPECT_GT(rowsOfWord[w], 0u) << "word " << w;
  for (const auto& [key, r] : range) {
    for (unsigned bit = r.first; bit < r.second; ++bit) {
      EXPECT_EQ((seen[{key, bit}]), 1) << "key " << key << " bit " << bit;
    }
  }
}

// `view` is the chip group's layout in the variant, `place` the chip's own item in it.
void expectViewAgrees(const Hardware::TableRecord& t, Hardware::ChipType chip, U32 variant,
                      const Json& view, const Json& place) {
  const Hardware::TableShape shape = *t.shape(chip, variant);
  EXPECT_EQ(view.at("width"), shape.width);
  EXPECT_EQ(place.at("entries"), t.isTable() ? Json(shape.entries) : Json(nullptr));
  EXPECT_EQ(place.at("instances"), shape.instanceCount);
  EXPECT_EQ(place.at("arrayElements"), shape.arrayElements);

  // Fields: every field of the class is either shown where the catalogue places it, or listed
  // as absent with a reason.
  std::map<std::string, const Json*> shown, absent;
  for (const Json& f : view.at("fields")) shown[f.at("name")] = &f;
  for (const Json& f : view.at("absent")) absent[f.at("name")] = &f;
  EXPECT_EQ(shown.size() + absent.size(), t.fieldCount());
  for (U16 i = 0; i < t.fieldCount(); ++i) {
    const Hardware::FieldInfo info = t.field(i);
    const std::string name(info.name);
    SCOPED_TRACE("field " + name);
    const std::optional<Hardware::FieldPlacement> p = t.placement(i, chip, variant);
    const Json* f = p ? shown[name] : absent[name];
    ASSERT_NE(f, nullptr) << (p ? "missing from the fields" : "missing from the absent fields");
    EXPECT_EQ(f->at("hwName"), info.hwName);
    EXPECT_EQ(f->at("id"), info.id);
    if (p) {
      EXPECT_EQ(f->at("offset"), p->offset);
      EXPECT_EQ(f->at("width"), p->width);
      EXPECT_EQ(f->at("type"), info.typeName);
    } else {
      // The reason speaks of this chip: by name, by its chip set or by its variant.
      const std::string reason = f->at("reason");
      const std::string set =
          Hardware::chipInMask(chip, Hardware::kChipSetAMask) ? "chip set A" : "chip set B";
      const bool aboutChip =
          reason.find(Hardware::chipTypeName(chip)) != std::string::npos ||
          reason.find(set + " lacks it") != std::string::npos ||
          reason.find("variant " + std::to_string(variant) + " lacks it") != std::string::npos;
      EXPECT_TRUE(aboutChip) << reason;
    }
  }
  expectBitMapMatchesFields(view);

  // Addresses, asked of the table object itself.
  const std::shared_ptr<AsicUtils::AsicBase> object =
      Hardware::tryCreateTable(t.name(), chip, static_cast<U8>(variant));
  ASSERT_NE(object, nullptr);
  const Json& addresses = place.at("addresses");
  ASSERT_EQ(addresses.size(), shape.instanceCount);
  for (U16 i = 0; i < shape.instanceCount; ++i) {
    SCOPED_TRACE("instance " + std::to_string(i));
    const SchanAddress a = schan(*object, i, 0, 0);
    ASSERT_TRUE(a.ok);
    EXPECT_EQ(addresses[i].at("instance"), i);
    EXPECT_EQ(hexNumber(addresses[i].at("address")), a.address);
    EXPECT_EQ(addresses[i].at("aux"), a.aux == kUnwritten ? Json(nullptr) : Json(a.aux));
    EXPECT_EQ(addresses[i].at("block"), a.block == kUnwritten ? Json(nullptr) : Json(a.block));
  }
  EXPECT_EQ(hexNumber(place.at("address")), schan(*object, 0, 0, 0).address);

  const bool nextEntry = t.isTable() && shape.entries > 1;
  if (nextEntry || shape.arrayElements > 1) {
    const SchanAddress next = schan(*object, 0, nextEntry ? 1 : 0, nextEntry ? 0 : 1);
    ASSERT_TRUE(next.ok);
    EXPECT_EQ(place.at("step").at("of"), nextEntry ? "entry" : "array element");
    EXPECT_EQ(place.at("step").at("value").get<long long>(),
              static_cast<long long>(next.address) - schan(*object, 0, 0, 0).address);
  } else {
    EXPECT_TRUE(place.at("step").is_null());
  }
  if (!t.isTable() && object->hasIdentifier(shape.instanceCount)) {
    const SchanAddress all = schan(*object, shape.instanceCount, 0, 0);
    ASSERT_TRUE(all.ok);
    EXPECT_EQ(place.at("identifier").at("identifier"), shape.instanceCount);
    EXPECT_EQ(hexNumber(place.at("identifier").at("address")), all.address);
  } else {
    EXPECT_TRUE(place.at("identifier").is_null());
  }
}

TEST(ReferenceAgreement, StartPageListsEveryClassWithItsGeometry) {
  const Json list = readPage(kReferenceDir / "index.html");
  const auto catalogue = Hardware::tableCatalogue();
  ASSERT_EQ(list.size(), catalogue.size());
  for (std::size_t n = 0; n < catalogue.size(); ++n) {
    const Hardware::TableRecord& t = catalogue[n];
    const Json& item = list[n];
    SCOPED_TRACE(std::string(t.name()));
    EXPECT_EQ(item.at("name"), t.name());
    EXPECT_EQ(item.at("kind"), t.isTable() ? "table" : "register");
    EXPECT_EQ(item.at("fields"), t.fieldCount());
    std::vector<std::string> chipNames;
    std::set<U32> variantCounts, entries, widths;
    for (Hardware::ChipType c : chipsOf(t)) {
      chipNames.emplace_back(Hardware::chipTypeName(c));
      variantCounts.insert(static_cast<U32>(variantsOf(t, c).size()));
      for (U32 v : variantsOf(t, c)) {
        entries.insert(t.shape(c, v)->entries);
        widths.insert(t.shape(c, v)->width);
      }
    }
    EXPECT_EQ(item.at("chipNames"), Json(chipNames));
    EXPECT_EQ(item.at("variants"), Json(variantCounts));
    EXPECT_EQ(item.at("entries"), t.isTable() ? Json(entries) : Json(nullptr));
    EXPECT_EQ(item.at("width"), Json(widths));
    ASSERT_EQ(item.at("fieldNames").size(), t.fieldCount());
    for (U16 i = 0; i < t.fieldCount(); ++i) EXPECT_EQ(item.at("fieldNames")[i], t.field(i).name);
  }
}

TEST(ReferenceAgreement, EveryClassOnEveryChipAndVariant) {
  std::set<std::string> expectedPages = {"index.html"};
  std::size_t views = 0;
  for (const Hardware::TableRecord& t : Hardware::tableCatalogue()) {
    const std::string name(t.name());
    SCOPED_TRACE(name);
    expectedPages.insert(name + ".html");
    const Json page = readPage(kReferenceDir / (name + ".html"));
    EXPECT_EQ(page.at("name"), name);

    // Each chip of the class is in exactly one group; no group holds a chip the class lacks.
    std::map<std::string, const Json*> groupOfChip;
    for (const Json& g : page.at("groups")) {
      ASSERT_FALSE(g.at("chips").empty());
      for (const Json& chip : g.at("chips")) {
        EXPECT_TRUE(groupOfChip.emplace(chip.get<std::string>(), &g).second) << chip;
      }
    }
    EXPECT_EQ(groupOfChip.size(), chipsOf(t).size());
    for (Hardware::ChipType chip : chipsOf(t)) {
      const std::string chipName(Hardware::chipTypeName(chip));
      const Json* group = groupOfChip[chipName];
      ASSERT_NE(group, nullptr) << chipName << " is in no chip group";
      const std::vector<U32> variants = variantsOf(t, chip);
      ASSERT_EQ(group->at("variants").size(), variants.size()) << chipName;
      for (std::size_t i = 0; i < variants.size(); ++i) {
        SCOPED_TRACE(chipName + " variant " + std::to_string(variants[i]));
        const Json& view = group->at("variants")[i];
        ASSERT_EQ(view.at("variant"), variants[i]);
        // The group's chips, each once, in the group's order.
        ASSERT_EQ(view.at("chips").size(), group->at("chips").size());
        const Json* place = nullptr;
        for (std::size_t n = 0; n < view.at("chips").size(); ++n) {
          EXPECT_EQ(view.at("chips")[n].at("chip"), group->at("chips")[n]);
          if (view.at("chips")[n].at("chip") == chipName) place = &view.at("chips")[n];
        }
        ASSERT_NE(place, nullptr);
        expectViewAgrees(t, chip, variants[i], view, *place);
        ++views;
      }
    }
  }
  EXPECT_GT(views, Hardware::tableCatalogue().size());
  // No page is left of a class the catalogue no longer holds.
  std::set<std::string> pages;
  for (const auto& item : fs::directory_iterator(kReferenceDir)) {
    if (item.path().extension() == ".html") pages.insert(item.path().filename().string());
  }
  EXPECT_EQ(pages, expectedPages);
}

// Data holding text that would end the script or open a comment in HTML still reads back whole,
// and the title is escaped.
TEST(ReferencePage, DataAndTitleCannotBreakOutOfThePage) {
  const nlohmann::ordered_json data = {{"text", "</script><!-- <b>&amp; 'q' \"d\" -->"},
                                       {"list", {1, "</SCRIPT >"}}};
  const std::string html = Corvane::Reference::page("<A & B>", "class", data);
  EXPECT_EQ(pageData(html), Json(data));
  EXPECT_NE(html.find("<title>&lt;A &amp; B&gt;</title>"), std::string::npos);
  // The data script's own end and the shared script's: nothing inside the data closes a tag.
  std::size_t closers = 0;
  for (std::size_t at = html.find("</"); at != std::string::npos; at = html.find("</", at + 1)) {
    if (html.compare(at, 8, "</script") == 0 || html.compare(at, 8, "</SCRIPT") == 0) ++closers;
  }
  EXPECT_EQ(closers, 2u);
  EXPECT_EQ(html.find("<!--"), std::string::npos);
}

}  // namespace
