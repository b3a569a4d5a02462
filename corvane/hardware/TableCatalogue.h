#pragma once

// The catalogue of every generated table class: how the registry and tools reach a table and its
// fields by name alone.
//
// Each entry carries the class's constant descriptor (detail::Table: name, kind, layouts per chip
// and variant, fields with their placements) and a factory. With the lookups of TableFrame.h a
// tool can, without ever tripping an assertion:
//   - list the tables:              for (auto& e : tableCatalogue()) e.table->name, ->isTable
//   - list a chip's variants:       detail::variantCount(*e.table, chip), detail::variantsOf(...)
//   - get per-chip metadata:        detail::findLayout(*e.table, chip, variant) (nullptr if none)
//   - list the fields on a chip:    for each e.table->fields[i]: detail::findPlacement(field, chip,
//                                   variant) gives offset and width, or nullptr when absent
//   - create an object:             tryCreateTable(name, chip, variant) (nullptr if it cannot)
// and then call the virtual operations (stringFieldIs, stringField, setField64, getSchanAddress)
// on the object, after checking values against the field widths.

#include <memory>
#include <span>
#include <string_view>

#include "corvane/hardware/AsicBase.h"
#include "corvane/hardware/TableFrame.h"
#include "corvane/platform/ChipType.h"
#include "corvane/platform/Export.h"

namespace Hardware {

using TableFactory = std::shared_ptr<AsicUtils::AsicBase> (*)(ChipType chipType, U8 variant);

struct TableEntry {
  const detail::Table* table;
  TableFactory create;  // a new WithStorage object; asserts on an unsupported chip or variant
};

// Every class, in byte-wise order of the names.
CORVANE_API std::span<const TableEntry> tableCatalogue() noexcept;

// The entry of a class name (exact, case-sensitive), or nullptr.
CORVANE_API const TableEntry* findTable(std::string_view name) noexcept;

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
