#pragma once

// The table and register classes of the catalogue by name, and what a person asks of one: its
// kind, chips, variants, geometry per chip and variant, and fields.
//
//   const Corvane::Checked::Table t = Corvane::Checked::table("EgressEditingTable");
//   for (Hardware::ChipType chip : t.chipList()) {
//     for (U8 v : t.variantList(chip)) t.shape(chip, v)->entries;
//   }
//   const Corvane::Checked::TableSummary s = Corvane::Checked::summary(t, Hardware::BCM88690_B0);
//
// A Table is a small value naming one class; the shapes, fields and placements it gives are the
// catalogue's value types, re-exported here. Unknown names are Checked::UnknownName (Errors.h).

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "corvane/checked/Errors.h"
#include "corvane/hardware/TableCatalogue.h"
#include "corvane/platform/ChipType.h"
#include "corvane/platform/Export.h"
#include "corvane/platform/Types.h"

namespace Corvane::Checked {

// What is fixed for a class on one chip and variant: entries, width, instances, addresses.
using Shape = Hardware::TableShape;
// A field of a class: its names, number and value type.
using FieldInfo = Hardware::FieldInfo;
// Where a field lies on one chip and variant.
using FieldPlacement = Hardware::FieldPlacement;

class CORVANE_API Table {
 public:
  // The class of a catalogue record (the layer's own use; front ends name classes by text).
  explicit Table(const Hardware::TableRecord& record) noexcept : record_(&record) {}

  std::string_view name() const noexcept { return record_->name(); }
  bool isTable() const noexcept { return record_->isTable(); }
  // "table" for a memory table, "register" for a register.
  std::string_view kind() const noexcept;
  U16 storageBytes() const noexcept { return record_->storageBytes(); }

  // The chips that carry the class: bit n for chip type n; and as a list, by chip number.
  U32 chips() const noexcept { return record_->chips(); }
  std::vector<Hardware::ChipType> chipList() const;
  // The class's variants on a chip: bit n for variant n (0 for a chip without the class); and as
  // a list, ascending.
  U32 variants(Hardware::ChipType chip) const noexcept { return record_->variants(chip); }
  std::vector<U8> variantList(Hardware::ChipType chip) const;
  std::optional<Shape> shape(Hardware::ChipType chip, U32 variant) const noexcept {
    return record_->shape(chip, variant);
  }

  U16 fieldCount() const noexcept { return record_->fieldCount(); }
  FieldInfo field(U16 index) const noexcept { return record_->field(index); }  // < fieldCount()
  // A field's index by accessor name (exact), or nullopt.
  std::optional<U16> fieldIndex(std::string_view name) const noexcept {
    return record_->fieldIndex(name);
  }
  // Where field `index` lies on a chip and variant, or nullopt where it is absent.
  std::optional<FieldPlacement> placement(U16 index, Hardware::ChipType chip,
                                          U32 variant) const noexcept {
    return record_->placement(index, chip, variant);
  }

  bool operator==(const Table& other) const noexcept { return record_ == other.record_; }

 private:
  // The catalogue record, for the layer's own sources (internal/TableRecord.h).
  friend const Hardware::TableRecord& recordOf(const Table& table) noexcept;

  const Hardware::TableRecord* record_;
};

// Every class, in byte-wise order of the names.
CORVANE_API std::vector<Table> tables();
// The class of a name (exact spelling); UnknownName with a suggestion otherwise.
CORVANE_API Table table(std::string_view name);
// The class of a name (exact spelling), or nullopt: for completion, which refuses nothing.
CORVANE_API std::optional<Table> findTable(std::string_view name) noexcept;

// A class on one chip and variant.
struct ShapeOn {
  Hardware::ChipType chip;
  U8 variant;
  Shape shape;
  std::vector<U16> fields;  // the indexes of the fields present, in the class's order
};

// A class's geometry over its chips, or on one chip: what the tool's table list, the Python
// module's table list and the reference's index show. Every list of numbers holds distinct
// values, ascending.
struct TableSummary {
  Table table;
  std::vector<Hardware::ChipType> chips;  // the class's chips, or the one asked when it has it
  // The number of variants on each chip; on one chip asked, that chip's count (0 without it).
  std::vector<U32> variantCounts;
  std::vector<U32> entries;  // empty for a register
  std::vector<U32> widths;
  std::vector<U32> instances;
  std::vector<U32> fieldCounts;
  std::vector<ShapeOn> shapes;  // by chip, then variant
  std::vector<U16> fields;      // the fields present in some shape, in the class's order
};
CORVANE_API TableSummary summary(const Table& table,
                                 std::optional<Hardware::ChipType> chip = std::nullopt);

// The JSON of `corvane-qos tables [--chip C] --json`: {"chip", "tables": [{"name", "kind",
// "chips", "storageBytes", "fields"} and, on one chip, "variants": [{"variant", "entries",
// "width", "instances", "fields"}]]}.
CORVANE_API std::string tablesJson(std::span<const TableSummary> summaries,
                                   std::optional<Hardware::ChipType> chip);

}  // namespace Corvane::Checked
