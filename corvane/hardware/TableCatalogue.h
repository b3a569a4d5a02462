#pragma once

// The catalogue of every generated table class: how the registry and tools reach a table and its
// fields by name alone, without ever tripping an assertion.
//
//   - list the tables:           for (const TableRecord& e : tableCatalogue()) e.name(),
//   e.isTable()
//   - the chips and variants:    e.chips(), e.variants(chip) (bit n for chip type / variant n)
//   - per-chip shape:            e.shape(chip, variant) (std::nullopt where the class is absent)
//   - the fields:                e.fieldCount(), e.field(i), e.fieldIndex("remarkProfile")
//   - where a field lies:        e.placement(i, chip, variant) (std::nullopt where it is absent)
//   - create an object:          tryCreateTable(name, chip, variant) (nullptr if it cannot)
// and then call the virtual operations (stringFieldIs, stringField, setField64, getSchanAddress)
// on the object, after checking values against the field widths.

#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "corvane/hardware/AsicBase.h"
#include "corvane/hardware/TableFrame.h"
#include "corvane/platform/ChipType.h"
#include "corvane/platform/Export.h"

namespace Hardware {

using TableFactory = std::shared_ptr<AsicUtils::AsicBase> (*)(ChipType chipType, U8 variant);

// A field of a class: its names, number and value type.
struct FieldInfo {
  std::string_view name;    // accessor stem, e.g. remarkProfile
  std::string_view hwName;  // e.g. REMARK_PROFILE
  U32 id;
  std::string_view typeName;  // U8, U16, U32, U64, Raw128 or Raw256
  U16 typeBits;               // 8 ... 256
};

// Where a field lies on one chip and variant.
struct FieldPlacement {
  U16 offset;
  U16 width;
};

// What is fixed for one chip and variant.
struct TableShape {
  U32 entries;  // memory tables; 0 for a register
  U16 width;    // 32-bit words
  U16 fieldCount;
  U32 arrayElements;
  U32 address;  // base address (tables) or register address
  U32 addrStride;
  U32 maxIdentifier;
  U16 instanceCount;
};

// The catalogue's record of one generated class (not an entry of a table).
struct CORVANE_API TableRecord {
  const detail::Table* table;  // the class's descriptor (internal)
  TableFactory create;  // a new WithStorage object; asserts on an unsupported chip or variant

  std::string_view name() const noexcept;
  bool isTable() const noexcept;
  U16 storageBytes() const noexcept;
  U32 chips() const noexcept;
  U32 variants(U32 chipType) const noexcept;
  std::optional<TableShape> shape(U32 chipType, U32 variant) const noexcept;
  U16 fieldCount() const noexcept;
  FieldInfo field(U16 index) const noexcept;  // index < fieldCount()
  // The index of a field by accessor name (exact), or std::nullopt.
  std::optional<U16> fieldIndex(std::string_view name) const noexcept;
  std::optional<FieldPlacement> placement(U16 index, U32 chipType, U32 variant) const noexcept;
  // The parts of a place that the address operation refuses on a layout of the class (the
  // operation's own rule); every part refused where the class lacks the chip or variant.
  detail::PlaceRefusal refusedPlace(U32 chipType, U32 variant, U64 identifier, U64 tableEntry,
                                    U64 arrayIndex) const noexcept;
  // The bits that some field of the layout covers, shape().width words; empty where the class
  // lacks the chip or variant.
  std::span<const U32> allFieldsMask(U32 chipType, U32 variant) const noexcept;
  // The S-channel addresses of entries of one array element, by the address operation's own
  // formula, for an array element already checked: out[i] for entries[i] (out as long as
  // entries). Returns how many were placed: all of them, or the index of the first entry that
  // the operation refuses (out is written up to it).
  std::size_t entryAddresses(U32 chipType, U32 variant, U16 arrayIndex,
                             std::span<const U64> entries, std::span<U32> out) const noexcept;
};

// Every class, in byte-wise order of the names.
CORVANE_API std::span<const TableRecord> tableCatalogue() noexcept;

// The name of a field value type: "U8" ... "Raw256".
CORVANE_API std::string_view valueTypeName(detail::ValueType type) noexcept;

// The entry of a class name (exact, case-sensitive), or nullptr.
CORVANE_API const TableRecord* findTable(std::string_view name) noexcept;

// A new WithStorage object of the named class, or nullptr when the name is unknown or the chip
// or variant is not one of the class's.
CORVANE_API std::shared_ptr<AsicUtils::AsicBase> tryCreateTable(std::string_view name,
                                                                ChipType chipType, U8 variant);

namespace detail {
// One allocation for object and control block; the storage is zeroed before the table exists.
template <class T>
std::shared_ptr<AsicUtils::AsicBase> makeWithStorage(ChipType chipType, U8 variant) {
  return std::make_shared<typename T::WithStorage>(chipType, variant);
}
}  // namespace detail

}  // namespace Hardware
