/*
 * Exposes catalogue records as small Table values, each holding a pointer to its record. tables,
 * findTable and table look classes up by name, and only table refuses a miss. summary walks each
 * chip of a class, or one chip when asked, and each of its variants. It gathers every shape with
 * the fields placed on it and folds the numbers into sorted distinct lists. tablesJson then writes
 * those summaries as the JSON of the tables listing.
 */
#include "corvane/checked/Table.h"

#include <algorithm>
#include <bit>
#include <nlohmann/json.hpp>

#include "corvane/checked/Names.h"
#include "corvane/platform/EchoText.h"

namespace Corvane::Checked {
namespace {

using Json = nlohmann::ordered_json;

// values must already be ascending and distinct, and lower_bound keeps them that way. For example,
// adding 4 to [3, 5] gives [3, 4, 5], while adding 5 changes nothing.
void addDistinct(std::vector<U32>& values, U32 value) {
  const auto at = std::lower_bound(values.begin(), values.end(), value);
  if (at == values.end() || *at != value) values.insert(at, value);
}

}  // namespace

std::string_view Table::kind() const noexcept { return isTable() ? "table" : "register"; }

// The list follows the order of kSupportedChipTypes, keeping only the chips whose bit is set in
// the class's mask.
std::vector<Hardware::ChipType> Table::chipList() const {
  std::vector<Hardware::ChipType> list;
  for (Hardware::ChipType c : Hardware::kSupportedChipTypes) {
    if (Hardware::chipInMask(c, chips())) list.push_back(c);
  }
  return list;
}

// Scans all 32 bits of the mask from low to high. For example, mask 0b101 gives [0, 2], and a chip
// without the class gives an empty list.
std::vector<U8> Table::variantList(Hardware::ChipType chip) const {
  std::vector<U8> list;
  const U32 mask = variants(chip);
  for (unsigned v = 0; v < 32; ++v) {
    if (((mask >> v) & 1u) != 0) list.push_back(static_cast<U8>(v));
  }
  return list;
}

// Builds one Table per catalogue record, in the catalogue's own order.
std::vector<Table> tables() {
  std::vector<Table> list;
  for (const Hardware::TableRecord& record : Hardware::tableCatalogue()) list.emplace_back(record);
  return list;
}

std::optional<Table> findTable(std::string_view name) noexcept {
  if (const Hardware::TableRecord* record = Hardware::findTable(name)) return Table(*record);
  return std::nullopt;
}

// Only on a miss does this gather every catalogue name for didYouMean. The unknown name is echoed
// through Quor::echoText, and Listing::tables goes with the error.
Table table(std::string_view name) {
  if (const std::optional<Table> found = findTable(name)) return *found;
  std::vector<std::string_view> names;
  for (const Hardware::TableRecord& record : Hardware::tableCatalogue()) {
    names.push_back(record.name());
  }
  throw UnknownName("unknown table '" + Quor::echoText(name) + "'" + didYouMean(name, names),
                    Listing::tables);
}

TableSummary summary(const Table& t, std::optional<Hardware::ChipType> only) {
  TableSummary s{t, {}, {}, {}, {}, {}, {}, {}, {}};
  std::vector<bool> present(t.fieldCount(), false);
  // With one chip asked, its variant count is pushed once before the loop, so a chip without the
  // class still gives [0] while chips stays empty.
  if (only) s.variantCounts.push_back(std::popcount(t.variants(*only)));
  for (Hardware::ChipType chip : t.chipList()) {
    if (only && chip != *only) continue;
    s.chips.push_back(chip);
    // Across all chips only the distinct counts are kept. For example, chips with 2, 2 and 3
    // variants give [2, 3].
    if (!only) addDistinct(s.variantCounts, std::popcount(t.variants(chip)));
    for (U8 v : t.variantList(chip)) {
      const std::optional<Shape> shape = t.shape(chip, v);
      // A variant with no shape is skipped entirely and adds nothing to any list.
      if (!shape) continue;
      ShapeOn on{chip, v, *shape, {}};
      for (U16 i = 0; i < t.fieldCount(); ++i) {
        // A field counts as present on this shape when it has a placement there. present collects
        // the union over all shapes.
        if (t.placement(i, chip, v)) {
          on.fields.push_back(i);
          present[i] = true;
        }
      }
      // Entries are recorded only for memory tables, so a register's entries list stays empty.
      if (t.isTable()) addDistinct(s.entries, shape->entries);
      addDistinct(s.widths, shape->width);
      addDistinct(s.instances, shape->instanceCount);
      addDistinct(s.fieldCounts, shape->fieldCount);
      s.shapes.push_back(std::move(on));
    }
  }
  // Reading present by index puts the union of fields in the class's own order.
  for (U16 i = 0; i < t.fieldCount(); ++i) {
    if (present[i]) s.fields.push_back(i);
  }
  return s;
}

std::string tablesJson(std::span<const TableSummary> summaries,
                       std::optional<Hardware::ChipType> chip) {
  Json list = Json::array();
  for (const TableSummary& s : summaries) {
    const Table& t = s.table;
    Json chips = Json::array();
    // The chips list is always the class's full chip list, even when the output is narrowed to one
    // chip.
    for (Hardware::ChipType c : t.chipList()) chips.push_back(Hardware::chipTypeName(c));
    Json item = {{"name", t.name()},
                 {"kind", t.kind()},
                 {"chips", chips},
                 {"storageBytes", t.storageBytes()},
                 {"fields", t.fieldCount()}};
    // Variant details appear only when a chip is given, taken from the summary's shapes. A
    // register's entries are written as null.
    if (chip) {
      Json variants = Json::array();
      for (const ShapeOn& on : s.shapes) {
        variants.push_back({{"variant", on.variant},
                            {"entries", t.isTable() ? Json(on.shape.entries) : Json(nullptr)},
                            {"width", on.shape.width},
                            {"instances", on.shape.instanceCount},
                            {"fields", on.shape.fieldCount}});
      }
      item["variants"] = variants;
    }
    list.push_back(item);
  }
  // The top-level "chip" is null when no chip was asked.
  const Json chipName = chip ? Json(Hardware::chipTypeName(*chip)) : Json(nullptr);
  return Json{{"chip", chipName}, {"tables", list}}.dump(2);
}

}  // namespace Corvane::Checked
