#include "ReferenceData.h"

#include <algorithm>
#include <bit>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "corvane/checked/BitMap.h"
#include "corvane/checked/Entry.h"
#include "corvane/checked/Names.h"
#include "corvane/checked/Table.h"

namespace Corvane::Reference {
namespace {

using Json = nlohmann::ordered_json;

Json chipNames(U32 mask) {
  Json names = Json::array();
  for (Hardware::ChipType c : Hardware::kSupportedChipTypes) {
    if (Hardware::chipInMask(c, mask)) names.push_back(Hardware::chipTypeName(c));
  }
  return names;
}

Json distinct(const std::vector<U32>& values) {
  Json list = Json::array();
  for (U32 v : values) list.push_back(v);
  return list;
}

// The layout of a chip and variant: its width, fields, bit map and the names of its absent
// fields. The reasons for those name the chip, so they are added per chip group.
Json layout(const Checked::Entry& e) {
  // The width and fields as the tool's layout gives them.
  const Json tool = Json::parse(Checked::layoutJson(e));
  Json rows = Json::array();
  for (const Checked::BitMapRow& row : Checked::bitMapRows(e.shape().width, e.fields())) {
    rows.push_back({{"word", row.word}, {"first", row.firstOfWord}, {"cells", row.cells}});
  }
  Json absent = Json::array();
  for (const Checked::FieldInfo& f : e.absentFields()) {
    absent.push_back({{"name", f.name}, {"hwName", f.hwName}, {"id", f.id}});
  }
  return {{"width", tool.at("width")},
          {"fields", tool.at("fields")},
          {"rows", rows},
          {"absent", absent}};
}

// Where a chip and variant's entries lie: the entries, instances and array elements, the address
// of instance 0 (a table's base address), how far the next entry (a table) or array element (a
// register) lies from it, and every instance's address, aux and block.
Json places(const Checked::Entry& e) {
  const Checked::Shape& shape = e.shape();
  const bool isTable = e.table().isTable();
  Json addresses = Json::array();
  for (const Checked::Address& a : e.addresses(0, 0)) {
    addresses.push_back(Json::parse(Checked::toJson(a)));
  }

  // A register's extra identifier (instanceCount) addresses every instance at once.
  Json identifier = nullptr;
  if (const std::optional<Checked::Place> extra = e.tryPlace(shape.instanceCount, 0, 0);
      !isTable && extra) {
    const Checked::Address a = e.address(*extra);
    identifier = {{"identifier", shape.instanceCount}, {"address", Checked::hex(a.address)}};
  }
  const U32 first = e.address(e.place(0, 0, 0)).address;
  Json step = nullptr;
  const bool nextEntry = isTable && shape.entries > 1;
  if (nextEntry || shape.arrayElements > 1) {
    const U32 next = e.address(e.place(0, nextEntry ? 1 : 0, nextEntry ? 0 : 1)).address;
    step = {{"of", nextEntry ? "entry" : "array element"},
            {"value", static_cast<long long>(next) - static_cast<long long>(first)}};
  }
  return {{"chip", Hardware::chipTypeName(e.chip())},
          {"entries", isTable ? Json(shape.entries) : Json(nullptr)},
          {"instances", shape.instanceCount},
          {"arrayElements", shape.arrayElements},
          {"address", Checked::hex(first)},
          {"step", step},
          {"addresses", addresses},
          {"identifier", identifier}};
}

using Reasons = std::vector<std::pair<Hardware::ChipType, std::string>>;

// The reasons a group's chips give for lacking a field, as one text. A reason that names the chip
// itself ("BCM88860_A0 lacks it (it is on ...)") is said once for every chip that gives it
// ("BCM88860_A0, BCM88867_C0 lack it (it is on ...)"); the others read the same on every chip.
std::string groupReason(const Reasons& reasons) {
  struct Part {
    std::string rest;  // the whole text, or what follows "<chip> lacks it"
    U32 chips;         // the chips named, or 0
  };
  std::vector<Part> parts;
  for (const auto& [chip, text] : reasons) {
    const std::string own = std::string(Hardware::chipTypeName(chip)) + " lacks it";
    const bool namesChip = text.rfind(own, 0) == 0;
    const std::string rest = namesChip ? text.substr(own.size()) : text;
    auto it = std::find_if(parts.begin(), parts.end(), [&](const Part& p) {
      return p.rest == rest && (p.chips != 0) == namesChip;
    });
    if (it == parts.end()) it = parts.insert(parts.end(), Part{rest, 0});
    if (namesChip) it->chips |= U32{1} << chip;
  }
  std::string joined;
  for (const Part& p : parts) {
    std::string text = p.rest;
    if (p.chips != 0) {
      const std::string who = Checked::chipsPhrase(p.chips);
      const bool one = std::popcount(p.chips) == 1 || p.chips == Hardware::kChipSetAMask ||
                       p.chips == Hardware::kChipSetBMask;
      text = who + (one ? " lacks it" : " lack it") + p.rest;
    }
    joined += (joined.empty() ? "" : "; ") + text;
  }
  return joined;
}

}  // namespace

Json indexData() {
  Json list = Json::array();
  for (const Checked::Table& t : Checked::tables()) {
    const Checked::TableSummary s = Checked::summary(t);
    Json fieldNames = Json::array();
    for (U16 i = 0; i < t.fieldCount(); ++i) fieldNames.push_back(t.field(i).name);
    list.push_back({{"name", t.name()},
                    {"kind", t.kind()},
                    {"chips", Checked::chipsText(t.chips())},
                    {"chipsPhrase", Checked::chipsPhrase(t.chips())},
                    {"chipNames", chipNames(t.chips())},
                    {"variants", distinct(s.variantCounts)},
                    {"entries", t.isTable() ? distinct(s.entries) : Json(nullptr)},
                    {"width", distinct(s.widths)},
                    {"fields", t.fieldCount()},
                    {"fieldNames", fieldNames}});
  }
  return list;
}

Json classData(const Checked::Table& t) {
  // Chips whose layouts are alike in every variant form a group; where they lie stays per chip.
  struct Group {
    U32 chips = 0;
    std::vector<U8> variants;
    std::vector<Json> layouts;  // per variant
    std::vector<Json> places;   // per variant: one item per chip
    // Per variant, per absent field: the reason each chip of the group gives, in chip order.
    std::vector<std::map<U16, Reasons>> reasons;
  };
  std::vector<Group> groups;
  std::map<std::string, std::size_t> groupOfKey;

  for (Hardware::ChipType c : t.chipList()) {
    const std::vector<U8> variants = t.variantList(c);
    std::vector<Checked::Entry> entries;
    std::vector<Json> layouts;
    std::string key;
    for (U8 v : variants) {
      entries.emplace_back(t.name(), c, v);
      layouts.push_back(layout(entries.back()));
      key += std::to_string(v) + ':' + layouts.back().dump() + '\n';
    }
    auto [it, added] = groupOfKey.try_emplace(key, groups.size());
    if (added) {
      groups.push_back({0, variants, std::move(layouts),
                        std::vector<Json>(variants.size(), Json::array()),
                        std::vector<std::map<U16, Reasons>>(variants.size())});
    }
    Group& g = groups[it->second];
    g.chips |= U32{1} << c;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      g.places[i].push_back(places(entries[i]));
      for (const Checked::FieldInfo& f : entries[i].absentFields()) {
        const U16 index = *t.fieldIndex(f.name);
        g.reasons[i][index].emplace_back(c, entries[i].absence(index));
      }
    }
  }

  Json groupList = Json::array();
  for (Group& g : groups) {
    Json variants = Json::array();
    for (std::size_t i = 0; i < g.variants.size(); ++i) {
      Json& view = g.layouts[i];
      for (Json& f : view.at("absent")) {
        f["reason"] = groupReason(g.reasons[i].at(*t.fieldIndex(f.at("name").get<std::string>())));
      }
      view["chips"] = std::move(g.places[i]);
      Json item = {{"variant", g.variants[i]}};
      item.update(view);
      variants.push_back(std::move(item));
    }
    groupList.push_back({{"label", Checked::chipsPhrase(g.chips)},
                         {"chips", chipNames(g.chips)},
                         {"variants", std::move(variants)}});
  }
  return {{"name", t.name()},
          {"kind", t.kind()},
          {"chips", Checked::chipsPhrase(t.chips())},
          {"chipNames", chipNames(t.chips())},
          {"fields", t.fieldCount()},
          {"groups", std::move(groupList)}};
}

}  // namespace Corvane::Reference
