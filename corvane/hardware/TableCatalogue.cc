/*
 * Answers questions about one table class from its static description without ever stopping. Each
 * query looks up the layout for a chip and variant, or a field's placement, through detail
 * helpers. When no match exists it returns an empty optional, an empty span, zero, or a result
 * with every part refused. Layouts supply the shape, mask and addresses; the field list supplies
 * names, ids, types and placements.
 */
#include "corvane/hardware/TableCatalogue.h"

#include <algorithm>

namespace Hardware {

std::string_view valueTypeName(detail::ValueType type) noexcept { return detail::typeText(type); }

std::string_view TableRecord::name() const noexcept { return table->name; }
bool TableRecord::isTable() const noexcept { return table->isTable; }
U16 TableRecord::storageBytes() const noexcept { return table->storageBytes; }
U32 TableRecord::chips() const noexcept { return table->chips; }
U32 TableRecord::variants(U32 chipType) const noexcept {
  return detail::variantsOf(*table, chipType);
}

std::optional<TableShape> TableRecord::shape(U32 chipType, U32 variant) const noexcept {
  const detail::Layout* l = detail::findLayout(*table, chipType, variant);
  if (l == nullptr) return std::nullopt;
  // Only tables report entries; for other kinds entries is 0 whatever the layout holds.
  return TableShape{.entries = table->isTable ? l->entries : 0,
                    .width = l->width,
                    .fieldCount = l->fieldCount,
                    .arrayElements = l->arrayElements,
                    .address = l->address,
                    .addrStride = l->addrStride,
                    .maxIdentifier = l->maxIdentifier,
                    .instanceCount = l->instanceCount};
}

U16 TableRecord::fieldCount() const noexcept { return table->fieldCount; }

// The index is not range-checked here, unlike in placement(), so callers must keep it below
// fieldCount().
FieldInfo TableRecord::field(U16 index) const noexcept {
  const detail::Field& f = table->fields[index];
  return {.name = f.name,
          .hwName = f.hwName,
          .id = f.id,
          .typeName = detail::typeText(f.type),
          .typeBits = detail::typeBits(f.type)};
}

std::optional<U16> TableRecord::fieldIndex(std::string_view name) const noexcept {
  for (U16 i = 0; i < table->fieldCount; ++i) {
    if (table->fields[i].name == name) return i;
  }
  return std::nullopt;
}

std::optional<FieldPlacement> TableRecord::placement(U16 index, U32 chipType,
                                                     U32 variant) const noexcept {
  if (index >= table->fieldCount) return std::nullopt;
  const detail::Placement* p = detail::findPlacement(table->fields[index], chipType, variant);
  if (p == nullptr) return std::nullopt;
  return FieldPlacement{.offset = p->offset, .width = p->width};
}

detail::PlaceRefusal TableRecord::refusedPlace(U32 chipType, U32 variant, U64 identifier,
                                               U64 tableEntry, U64 arrayIndex) const noexcept {
  const detail::Layout* l = detail::findLayout(*table, chipType, variant);
  // With no layout for this chip and variant, every part of the place is refused.
  if (l == nullptr) return {.entry = true, .arrayIndex = true, .identifier = true};
  return detail::refusedPlace(*table, *l, tableEntry, arrayIndex, identifier);
}

// Returns how many addresses were written. It is capped by the shorter span and stops at the first
// refused entry. For example, 5 entries, 3 output slots and entry 1 refused return 1, with only
// out[0] written.
std::size_t TableRecord::entryAddresses(U32 chipType, U32 variant, U16 arrayIndex,
                                        std::span<const U64> entries,
                                        std::span<U32> out) const noexcept {
  const detail::Layout* l = detail::findLayout(*table, chipType, variant);
  if (l == nullptr) return 0;
  const std::size_t n = std::min(entries.size(), out.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (detail::entryRefused(*table, *l, entries[i])) return i;
    out[i] = detail::entryAddress(*table, *l, static_cast<U32>(entries[i]), arrayIndex);
  }
  return n;
}

std::span<const U32> TableRecord::allFieldsMask(U32 chipType, U32 variant) const noexcept {
  const detail::Layout* l = detail::findLayout(*table, chipType, variant);
  if (l == nullptr) return {};
  // The span holds width elements of the layout's mask.
  return {l->allFieldsMask, l->width};
}

}  // namespace Hardware
