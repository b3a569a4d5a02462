#pragma once

// The table frame: every rule of the table-object contract, written once.
//
// A generated table class describes itself with the constant descriptors below (layouts per chip
// group and variant, field placements per chip group and variant) and forwards each operation to
// the functions of this header with its descriptor. The descriptors are compile-time constants, so
// an inlined accessor folds to a few chip-mask tests, the buffer and value checks and a masked
// read-modify-write; nothing allocates unless a trace level is on or an assertion fails.
//
// Check order of a field accessor: trace (level 8), chip, variant, buffer length, value.

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "corvane/hardware/AsicBase.h"
#include "corvane/hardware/BcmAsicBase.h"
#include "corvane/hardware/Bits.h"
#include "corvane/hardware/ChipAndVariant.h"
#include "corvane/hardware/EntrySpans.h"
#include "corvane/platform/ChipType.h"
#include "corvane/platform/Export.h"
#include "corvane/platform/TraceHandle.h"
#include "corvane/platform/Types.h"

namespace Hardware::detail {

// ---------------------------------------------------------------------------------------------
// Descriptors

// The C++ type of a field's value: U8..U32 by value, U64 and the raw strings by const reference.
enum class ValueType : U8 { U8, U16, U32, U64, Raw128, Raw256 };

constexpr bool isWide(ValueType type) noexcept {
  return type == ValueType::Raw128 || type == ValueType::Raw256;
}

constexpr std::string_view typeText(ValueType type) noexcept {
  constexpr std::string_view names[] = {"U8", "U16", "U32", "U64", "Raw128", "Raw256"};
  return names[static_cast<unsigned>(type)];
}

constexpr U16 typeBits(ValueType type) noexcept {
  constexpr U16 bits[] = {8, 16, 32, 64, 128, 256};
  return bits[static_cast<unsigned>(type)];
}

// The operations of a generated class that trace or assert, by which the frame names the check
// that failed. Their signature texts (kOpTexts, in this order) are generated from the
// generator's model of the members, which asserts this numbering.
enum class Op : U8 {
  Set,
  Get,
  Mask,
  IsValid,
  Len,
  Offset,
  ArrayGet,
  ArraySet,
  Construct,
  Entries,
  Width,
  TableWidth,
  IndexMin,
  RegWidth,
  ArrayElements,
  ArrayIndexMin,
  AddrStride,
  MaxIdentifier,
  FieldCount,
  InstanceCount,
  EntrySpans,
  HasIdentifier,
  AllFieldsMask,
  GetSchanAddress,
  GetAllFields,
  SetField64,
  StringField,
  StringFieldIs,
  FieldWidth,
  FieldOffset,
  IsFieldValid,
  Count
};

// A signature text `<before>Hardware::<Class>::<after>`, with placeholders filled from the
// class's descriptor: {T} the field's type, {P} its parameter spelling, {stem} and {Stem} its
// name, {class} the class name, {A} the getAllFields type.
struct OpText {
  std::string_view before;
  std::string_view after;
};
extern const OpText kOpTexts[static_cast<unsigned>(Op::Count)];

// Where a field lies on the chips of `chips` (bit n for chip type n) in the variants of
// `variants` (bit v for variant v).
struct Placement {
  U32 chips;
  U32 variants;
  U16 offset;
  U16 width;
};

struct Field {
  std::string_view name;    // accessor stem, e.g. remarkProfile
  std::string_view hwName;  // e.g. REMARK_PROFILE
  U32 id;                   // the field number shared by all classes
  ValueType type;
  U16 placementCount;
  const Placement* placements;
  std::string_view parameter;    // the setter's parameter spelling, e.g. U8 or const U64&
  std::string_view capitalised;  // the stem with a capital, e.g. RemarkProfile
};

// A run of numbered element fields reachable by index (dp0..dp15 through dp(U32)).
struct ArrayField {
  std::string_view name;
  ValueType type;
  U16 elementCount;
  const U16* elements;  // indices into Table::fields
  std::string_view parameter;
  std::string_view capitalised;
};

// The (aux, block) pair of one instance.
struct Instance {
  U32 aux;
  U32 block;
};

// Everything that is fixed for the chips of `chips` in the variants of `variants`.
struct Layout {
  U32 chips;
  U32 variants;
  U32 entries;  // memory tables only
  U16 width;    // 32-bit words
  U16 fieldCount;
  U32 arrayElements;
  U32 address;     // base address (tables) or register address
  U32 addrStride;  // registers only
  U32 maxIdentifier;
  bool arrayIndexMustBeZero;  // the array check reads "arrayIndex == 0" instead of "< n"
  U16 instanceCount;
  const Instance* instances;
  const U32* allFieldsMask;  // `width` words
  const AsicUtils::EntrySpan* spans;
  U32 spanCount;
};

struct Table {
  std::string_view name;
  bool isTable;  // memory table (true) or register (false)
  U16 storageBytes;
  U16 maxWidth;  // largest width over the chips, in words
  U32 chips;     // every chip the class supports
  U16 layoutCount;
  const Layout* layouts;
  U16 fieldCount;
  const Field* fields;
  U16 arrayCount;
  const ArrayField* arrays;
  std::string_view allFieldsType;  // the type getAllFields returns
};

// The zero-filled entry image of a WithStorage object. A base class placed before the table, so
// the bytes are zero before the table is constructed over them.
template <U16 N>
struct Storage {
  U8 storageBytes_[N] = {};
};

// ---------------------------------------------------------------------------------------------
// Lookups. None of these asserts or traces: tools use them to ask before they act.

constexpr U32 chipBit(U32 chipType) noexcept {
  return chipType <= Hardware::kMaxKnownChipType ? U32{1} << chipType : 0;
}
constexpr U32 variantBit(U32 variant) noexcept { return variant < 32 ? U32{1} << variant : 0; }

// Whether (chip, variant) lies in a rectangle. Chips above 28 and variants above 31 fall outside
// every mask; a rectangle of variant 0 alone (most of them) folds to one comparison.
constexpr bool inMasks(U32 chips, U32 variants, U32 chipType, U32 variant) noexcept {
  if (chipType > Hardware::kMaxKnownChipType || ((chips >> chipType) & 1) == 0) return false;
  if (variants == 1) return variant == 0;
  return variant < 32 && ((variants >> variant) & 1) != 0;
}

constexpr const Layout* findLayout(const Table& t, U32 chipType, U32 variant) noexcept {
  for (U16 i = 0; i < t.layoutCount; ++i) {
    if (inMasks(t.layouts[i].chips, t.layouts[i].variants, chipType, variant)) return &t.layouts[i];
  }
  return nullptr;
}

constexpr const Placement* findPlacement(const Field& f, U32 chipType, U32 variant) noexcept {
  for (U16 i = 0; i < f.placementCount; ++i) {
    if (inMasks(f.placements[i].chips, f.placements[i].variants, chipType, variant)) {
      return &f.placements[i];
    }
  }
  return nullptr;
}

// The variants of a chip as a mask (0 for an unsupported chip).
constexpr U32 variantsOf(const Table& t, U32 chipType) noexcept {
  const U32 c = chipBit(chipType);
  U32 variants = 0;
  for (U16 i = 0; i < t.layoutCount; ++i) {
    if ((t.layouts[i].chips & c) != 0) variants |= t.layouts[i].variants;
  }
  return variants;
}

constexpr U32 variantCount(const Table& t, U32 chipType) noexcept {
  return static_cast<U32>(std::popcount(variantsOf(t, chipType)));
}

constexpr const Field* findFieldById(const Table& t, U32 id) noexcept {
  for (U16 i = 0; i < t.fieldCount; ++i) {
    if (t.fields[i].id == id) return &t.fields[i];
  }
  return nullptr;
}

// `name`, known to be as long as `text`, spells it: a comparison of a constant number of bytes,
// which the compiler expands into a few word compares. string_view's == is a call to an
// out-of-line compare and memcmp wherever the inliner's budget runs out. For generated name
// dispatches, which switch on the length first.
template <std::size_t N>
inline bool spells(std::string_view name, const char (&text)[N]) noexcept {
  return std::memcmp(name.data(), text, N - 1) == 0;
}

constexpr const Field* findFieldByName(const Table& t, std::string_view name) noexcept {
  for (U16 i = 0; i < t.fieldCount; ++i) {
    if (t.fields[i].name == name) return &t.fields[i];
  }
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Diagnostics: the trace handle of the table classes and the slow paths, kept out of line.

// The operations whose entry is traced or whose checks can fail (enum class Op) and their
// signature texts come from the generator's model of the generic members.

// The handle "AsicUtilsCorvaneMetaInfo", made on first use (guarded one-time construction).
CORVANE_API const Quor::TraceHandle& metaInfoTrace();

// The handle once made, for the fast check below: one load of the pointer and one of the levels.
// Exported, so the library and every program that inlines an accessor share it.
CORVANE_API extern std::atomic<const Quor::TraceHandle*> metaInfoTraceHandle;

inline bool tracing(unsigned level) {
  const Quor::TraceHandle* handle = metaInfoTraceHandle.load(std::memory_order_acquire);
  if (handle == nullptr) [[unlikely]]
    handle = &metaInfoTrace();
  return handle->enabled(level);
}

// The signature text of an operation, e.g. "U8 Hardware::EgressEditingTable::remarkProfile()
// const"; `field` for field accessors, `array` for indexed accessors.
CORVANE_API std::string signature(const Table& t, Op op, const Field* field = nullptr,
                                  const ArrayField* array = nullptr);

[[gnu::cold]] CORVANE_API void traceFieldOp(const AsicUtils::AsicBase& obj, const Table& t, Op op,
                                            const Field* field);
[[gnu::cold]] CORVANE_API void traceStaticOp(const Table& t, Op op, U32 chipType, U32 variant);
[[gnu::cold]] CORVANE_API void traceHasIdentifier(const Table& t, U32 chipType, U32 variant,
                                                  U32 identifier);
[[gnu::cold]] CORVANE_API void traceSchanFailed(const Table& t, U32 chipType, U32 variant);
[[gnu::cold]] CORVANE_API void traceConstructed(const AsicUtils::AsicBase& obj, const Table& t);

[[noreturn]] [[gnu::cold]] CORVANE_API void constructFailed(const AsicUtils::AsicBase& obj,
                                                            const Table& t);
// The chip or the variant of the object lacks the field: "0" or "variant_ == <v>".
[[noreturn]] [[gnu::cold]] CORVANE_API void fieldMissing(const AsicUtils::AsicBase& obj,
                                                         const Table& t, Op op, const Field& field);
// The Len accessor of a field the object's chip and variant lack.
[[noreturn]] [[gnu::cold]] CORVANE_API void fieldLenMissing(const AsicUtils::AsicBase& obj,
                                                            const Table& t, const Field& field);
[[noreturn]] [[gnu::cold]] CORVANE_API void bufferTooShort(const Table& t, Op op,
                                                           const Field* field, unsigned need);
[[noreturn]] [[gnu::cold]] CORVANE_API void valueTooLarge(const Table& t, const Field& field,
                                                          U64 max);
[[noreturn]] [[gnu::cold]] CORVANE_API void arrayIndexTooLarge(const Table& t, Op op,
                                                               const ArrayField& array, U32 index);
// A static lookup for a chip or variant the class lacks: "0" or "variant == <v>"; with
// `member`, the object's variant is named ("variant_ == <v>").
[[noreturn]] [[gnu::cold]] CORVANE_API void layoutMissing(const Table& t, Op op, U32 chipType,
                                                          U32 variant, bool member);
// getSchanAddress: the entry, the array index or the identifier is out of range.
[[noreturn]] [[gnu::cold]] CORVANE_API void entryOutOfRange(const Table& t, const Layout& l);
[[noreturn]] [[gnu::cold]] CORVANE_API void arrayIndexOutOfRange(const Table& t, const Layout& l);
[[noreturn]] [[gnu::cold]] CORVANE_API void identifierOutOfRange(const Table& t);
// setField64 or fieldOffset of a number the class lacks, or of a field wider than 64 bits.
[[noreturn]] [[gnu::cold]] CORVANE_API void noSuchField(const Table& t, Op op);
// stringFieldIs of a name the class lacks.
[[noreturn]] [[gnu::cold]] CORVANE_API void noSuchFieldName(const Table& t, Op op);
// ---------------------------------------------------------------------------------------------
// Field accessors

constexpr bool isExactWidth(unsigned width) noexcept {
  return width == 8 || width == 16 || width == 32 || width == 64;
}

template <class T>
constexpr ValueType valueTypeOf() noexcept {
  if constexpr (std::is_same_v<T, U8>)
    return ValueType::U8;
  else if constexpr (std::is_same_v<T, U16>)
    return ValueType::U16;
  else if constexpr (std::is_same_v<T, U32>)
    return ValueType::U32;
  else if constexpr (std::is_same_v<T, U64>)
    return ValueType::U64;
  else if constexpr (std::is_same_v<T, Raw128>)
    return ValueType::Raw128;
  else
    return ValueType::Raw256;
}

// Steps 1 to 3: trace, chip, variant.
// `traced` is whether level 8 is on; a dispatcher that has asked already passes its answer.
inline const Placement& placementOf(const AsicUtils::AsicBase& obj, const Table& t,
                                    const Field& field, Op op, bool traced = tracing(8)) {
  if (traced) [[unlikely]]
    traceFieldOp(obj, t, op, &field);
  if (const Placement* p = findPlacement(field, obj.chipType(), obj.variant())) [[likely]] {
    return *p;
  }
  fieldMissing(obj, t, op, field);
}

// Steps 1 to 4: as above, then the buffer must hold every byte of the field.
inline const Placement& checkedPlacement(const AsicUtils::AsicBase& obj, const Table& t,
                                         const Field& field, Op op, bool traced = tracing(8)) {
  const Placement& p = placementOf(obj, t, field, op, traced);
  const unsigned need = (unsigned{p.offset} + p.width + 7u) / 8u;
  if (obj.len() < need) [[unlikely]]
    bufferTooShort(t, op, &field, need);
  return p;
}

template <class T>
inline void setField(AsicUtils::AsicBase& obj, const Table& t, const Field& field, const T& value,
                     bool traced = tracing(8)) {
  const Placement& p = checkedPlacement(obj, t, field, Op::Set, traced);
  if constexpr (std::is_integral_v<T>) {
    // Step 5: the bound follows the width on the object's chip; exact byte widths take any value.
    if (!isExactWidth(p.width) && static_cast<U64>(value) > Hardware::detail::lowMask(p.width))
        [[unlikely]] {
      valueTooLarge(t, field, Hardware::detail::lowMask(p.width));
    }
    Hardware::detail::insertBits(obj.buf(), p.offset, p.width, static_cast<U64>(value));
  } else {
    Hardware::detail::insertWords(obj.buf(), p.offset, p.width, value.words.data());
  }
}

template <class T>
inline T getField(const AsicUtils::AsicBase& obj, const Table& t, const Field& field) {
  const Placement& p = checkedPlacement(obj, t, field, Op::Get);
  if constexpr (std::is_integral_v<T>) {
    return static_cast<T>(Hardware::detail::extractBits(obj.buf(), p.offset, p.width));
  } else {
    T result{};
    Hardware::detail::extractWords(obj.buf(), p.offset, p.width, result.words.data());
    return result;
  }
}

// cppcheck-suppress constParameter ; writes the entry the object views
inline void maskField(AsicUtils::AsicBase& obj, const Table& t, const Field& field) {
  const Placement& p = checkedPlacement(obj, t, field, Op::Mask);
  if (p.width <= 64) {
    Hardware::detail::insertBits(obj.buf(), p.offset, p.width, ~U64{0});
  } else {
    Hardware::detail::setOnes(obj.buf(), p.offset, p.width);
  }
}

inline bool fieldValid(const AsicUtils::AsicBase& obj, const Table& t, const Field& field) {
  if (tracing(8)) [[unlikely]]
    traceFieldOp(obj, t, Op::IsValid, &field);
  return findPlacement(field, obj.chipType(), obj.variant()) != nullptr;
}

inline U16 fieldLen(const AsicUtils::AsicBase& obj, const Table& t, const Field& field) {
  if (tracing(8)) [[unlikely]]
    traceFieldOp(obj, t, Op::Len, &field);
  if (const Placement* p = findPlacement(field, obj.chipType(), obj.variant())) [[likely]] {
    return p->width;
  }
  fieldLenMissing(obj, t, field);
}

// Needs no buffer: metadata-only objects ask for offsets.
inline U16 fieldOffsetOf(const AsicUtils::AsicBase& obj, const Table& t, const Field& field) {
  return placementOf(obj, t, field, Op::Offset).offset;
}

template <class T>
inline T arrayGet(const AsicUtils::AsicBase& obj, const Table& t, const ArrayField& array,
                  U32 index) {
  if (index >= array.elementCount) [[unlikely]]
    arrayIndexTooLarge(t, Op::ArrayGet, array, index);
  return getField<T>(obj, t, t.fields[array.elements[index]]);
}

template <class T>
inline void arraySet(AsicUtils::AsicBase& obj, const Table& t, const ArrayField& array, U32 index,
                     const T& value) {
  if (index >= array.elementCount) [[unlikely]]
    arrayIndexTooLarge(t, Op::ArraySet, array, index);
  setField<T>(obj, t, t.fields[array.elements[index]], value);
}

// ---------------------------------------------------------------------------------------------
// Per-chip metadata

// `member`: the lookup is for the object's own chip and variant, and a failure names variant_.
inline const Layout& layoutOf(const Table& t, Op op, U32 chipType, U32 variant,
                              bool member = false) {
  if (const Layout* l = findLayout(t, chipType, variant)) [[likely]]
    return *l;
  layoutMissing(t, op, chipType, variant, member);
}

inline const Layout& tracedLayoutOf(const Table& t, Op op, U32 chipType, U32 variant) {
  if (tracing(8)) [[unlikely]]
    traceStaticOp(t, op, chipType, variant);
  return layoutOf(t, op, chipType, variant);
}

// A register accepts one identifier beyond its instances.
constexpr bool acceptsIdentifier(const Table& t, const Layout& l, U32 identifier) noexcept {
  return t.isTable ? identifier < l.instanceCount : identifier <= l.instanceCount;
}

// Which parts of a place (entry, array element, identifier) a layout refuses: the one rule of the
// address operation, which asserts on the first refused part in that order, and which the checked
// layer asks before it calls the operation. Every part is taken at full width, so a caller's
// number too large for the operation's parameter is refused, never cut.
struct PlaceRefusal {
  bool entry = false;
  bool arrayIndex = false;
  bool identifier = false;
  constexpr bool any() const noexcept { return entry || arrayIndex || identifier; }
};
// A table takes the entries below its count; a register only entry 0.
constexpr bool entryRefused(const Table& t, const Layout& l, U64 tableEntry) noexcept {
  return t.isTable ? tableEntry >= l.entries : tableEntry != 0;
}
constexpr PlaceRefusal refusedPlace(const Table& t, const Layout& l, U64 tableEntry, U64 arrayIndex,
                                    U64 identifier) noexcept {
  return {
      .entry = entryRefused(t, l, tableEntry),
      .arrayIndex = arrayIndex > 0xffffu || arrayIndex >= l.arrayElements,
      .identifier = identifier > 0xffffu || !acceptsIdentifier(t, l, static_cast<U32>(identifier))};
}

inline bool hasIdentifier(const Table& t, U32 chipType, U32 variant, U32 identifier) {
  if (tracing(8)) [[unlikely]]
    traceHasIdentifier(t, chipType, variant, identifier);
  return acceptsIdentifier(t, layoutOf(t, Op::HasIdentifier, chipType, variant), identifier);
}

inline AsicUtils::EntrySpans entrySpans(const Table& t, U32 chipType, U32 variant) {
  const Layout& l = tracedLayoutOf(t, Op::EntrySpans, chipType, variant);
  return {l.spans, l.spanCount};
}

CORVANE_API Raw8192 allFieldsMask(const Table& t, U32 chipType, U32 variant);

// Base + entry for a memory table; register address + array index x stride for a register.
constexpr U32 entryAddress(const Table& t, const Layout& l, U32 tableEntry,
                           U16 arrayIndex) noexcept {
  return t.isTable ? l.address + tableEntry : l.address + U32{arrayIndex} * l.addrStride;
}

// The complement of the levels of the tables' handle (bit n set: level n is off), which the
// handle keeps from its construction on; zero before it is made (and after it is gone).
CORVANE_API extern std::atomic<U32> metaInfoQuietLevels;
#if defined(CORVANE_BUILDING_LIBRARY)
// The same word under a hidden name (an alias, TableFrame.cc): the library reaches it with one
// load, where the exported name costs a load from the GOT first.
CORVANE_HIDDEN extern std::atomic<U32> metaInfoQuietLevelsInLibrary;
#endif

inline const std::atomic<U32>& quietLevels() noexcept {
#if defined(CORVANE_BUILDING_LIBRARY)
  return metaInfoQuietLevelsInLibrary;
#else
  return metaInfoQuietLevels;  // generated classes compiled into a program (the fixture's)
#endif
}

// Whether level 8 of the tables' handle is known to be off: false before the handle's first use
// (the caller then takes a path that makes it) and while the level is on. One load and no call,
// so a fast path that asks it needs no frame of its own.
inline bool untraced8() noexcept {
  return (quietLevels().load(std::memory_order_relaxed) >> 8 & 1u) != 0;
}

// The inputs of an S-channel address question, passed by value in two registers.
struct SchanRequest {
  U32 chipType;
  U32 variant;
  U32 tableEntry;
  U16 identifier;
  U16 arrayIndex;
};

// The S-channel address of an entry, every step in order: trace, chip and variant (false, outputs
// untouched, when the class lacks them), entry, array index, identifier. Out of line: one copy
// serves every class.
CORVANE_API bool checkedSchanAddress(const Table& t, SchanRequest request, U32& address, U32& aux,
                                     U32& block);

// The layouts of a class by variant and chip type (nullptr where the class lacks the pair): how
// the address operation finds its layout with one load instead of findLayout's mask tests.
// Derived from the class's layouts at compile time, so it is no second statement of them.
// Variants run from 0 to the highest variant of any layout (0 alone for most classes); chip types
// to 31, the width of the chip masks.
constexpr U32 variantSpan(const Table& t) noexcept {
  U32 variants = 0;
  for (U16 i = 0; i < t.layoutCount; ++i) variants |= t.layouts[i].variants;
  return static_cast<U32>(std::bit_width(variants));
}
template <U32 Variants>
struct LayoutIndex {
  static constexpr U32 kChips = 32;
  const Layout* byVariantChip[Variants][kChips];
};
template <U32 Variants>
constexpr LayoutIndex<Variants> layoutIndex(const Table& t) noexcept {
  LayoutIndex<Variants> out{};
  for (U32 v = 0; v < Variants; ++v) {
    for (U32 c = 0; c < LayoutIndex<Variants>::kChips; ++c) {
      out.byVariantChip[v][c] = findLayout(t, c, v);
    }
  }
  return out;
}
// One per class, made where its address operation is compiled; hidden in the library, so that
// it is reached without the GOT.
template <const Table& t>
inline constexpr auto kLayoutIndex = layoutIndex<variantSpan(t)>(t);

// The layout of a chip type and variant, or nullptr: findLayout by the index above.
template <const Table& t>
inline const Layout* indexedLayout(U32 chipType, U8 variant) noexcept {
  constexpr auto& index = kLayoutIndex<t>;
  constexpr U32 variants = variantSpan(t);
  if constexpr (variants == 1) {
    // Variant 0 and a chip type below 32, in one comparison (of one 16-bit load, for an object's).
    if ((U32{variant} << 8 | chipType) >= index.kChips) return nullptr;
    return index.byVariantChip[0][chipType];
  } else {
    if (chipType >= index.kChips || variant >= variants) return nullptr;
    return index.byVariantChip[variant][chipType];
  }
}

// The most array elements of any layout of a class.
constexpr U32 maxArrayElements(const Table& t) noexcept {
  U32 most = 0;
  for (U16 i = 0; i < t.layoutCount; ++i) most = std::max(most, t.layouts[i].arrayElements);
  return most;
}

// The S-channel address of an entry when the call needs none of the checked way's work: not
// traced, and an entry, array element and instance of a layout of the class, so that every check
// passes. Writes the outputs and returns true, or returns false having written nothing.
template <const Table& t>
inline bool quickSchanAddress(U32 chipType, U8 variant, U32& address, U32& aux, U32& block,
                              U16 identifier, U32 tableEntry, U16 arrayIndex) noexcept {
  // A class whose layouts all have one array element (every memory table) takes array index 0
  // alone: a test of the argument, with no load from the layout.
  constexpr bool oneElement = maxArrayElements(t) == 1;
  const Layout* l = indexedLayout<t>(chipType, variant);
  if (l == nullptr || !untraced8() || (t.isTable ? tableEntry >= l->entries : tableEntry != 0) ||
      (oneElement ? arrayIndex != 0 : arrayIndex >= l->arrayElements) ||
      identifier >= l->instanceCount) {
    return false;
  }
  address = entryAddress(t, *l, tableEntry, arrayIndex);
  aux = l->instances[identifier].aux;
  block = l->instances[identifier].block;
  return true;
}

// The checked way, one per class and form, each with the parameters of its form: the fast path
// below reaches it with a jump that moves no argument.
template <const Table& t>
CORVANE_OUT_OF_LINE bool checkedSchanAddressOf(U32 chipType, U8 variant, U32& address, U32& aux,
                                               U32& block, U16 identifier, U32 tableEntry,
                                               U16 arrayIndex) {
  return checkedSchanAddress(t, {chipType, variant, tableEntry, identifier, arrayIndex}, address,
                             aux, block);
}
template <const Table& t>
CORVANE_OUT_OF_LINE bool checkedSchanAddressOf(const AsicUtils::AsicBase& obj, U32& address,
                                               U32& aux, U32& block, U16 identifier, U32 tableEntry,
                                               U16 arrayIndex) {
  return checkedSchanAddress(t, {obj.chipType(), obj.variant(), tableEntry, identifier, arrayIndex},
                             address, aux, block);
}

// The S-channel address of an entry (static form, and member form for the object's chip and
// variant). Unsupported chip or variant: false, outputs untouched. The common call is answered
// inline from the layout; every other (traced, a check that fails, a register's extra
// identifier) goes the checked way.
template <const Table& t>
inline bool getSchanAddress(U32 chipType, U8 variant, U32& address, U32& aux, U32& block,
                            U16 identifier, U32 tableEntry, U16 arrayIndex) {
  if (quickSchanAddress<t>(chipType, variant, address, aux, block, identifier, tableEntry,
                           arrayIndex)) [[likely]] {
    return true;
  }
  return checkedSchanAddressOf<t>(chipType, variant, address, aux, block, identifier, tableEntry,
                                  arrayIndex);
}
template <const Table& t>
inline bool getSchanAddress(const AsicUtils::AsicBase& obj, U32& address, U32& aux, U32& block,
                            U16 identifier, U32 tableEntry, U16 arrayIndex) {
  if (quickSchanAddress<t>(obj.chipType(), obj.variant(), address, aux, block, identifier,
                           tableEntry, arrayIndex)) [[likely]] {
    return true;
  }
  return checkedSchanAddressOf<t>(obj, address, aux, block, identifier, tableEntry, arrayIndex);
}

// The getAllFields result from its 32-bit words.
template <class R>
inline R fromWords(const unsigned* words) {
  R result{};
  for (unsigned w = 0; w < R::kWords; ++w) result.words[w] = words[w];
  return result;
}
template <>
inline U32 fromWords<U32>(const unsigned* words) {
  return words[0];
}
template <>
inline U64 fromWords<U64>(const unsigned* words) {
  return U64{words[0]} | U64{words[1]} << 32;
}

// The entry image with every bit outside the fields cleared: U32, U64, Raw128 or Raw256 by the
// class's largest width.
template <class R>
inline R getAllFields(const AsicUtils::AsicBase& obj, const Table& t) {
  if (tracing(8)) [[unlikely]]
    traceFieldOp(obj, t, Op::GetAllFields, nullptr);
  const Layout* const l = &layoutOf(t, Op::GetAllFields, obj.chipType(), obj.variant(), true);
  if (obj.len() < 4u * l->width) [[unlikely]]
    bufferTooShort(t, Op::GetAllFields, nullptr, 4u * l->width);
  unsigned entry[8] = {};
  unsigned kept[8] = {};
  for (unsigned w = 0; w < l->width; ++w) {
    entry[w] = static_cast<unsigned>(Hardware::detail::extractBits(obj.buf(), 32 * w, 32));
  }
  static_assert(std::is_same_v<U32, unsigned>);
  Detail::maskBuf(entry, l->width, kept, l->width, l->allFieldsMask, l->width);
  return fromWords<R>(kept);
}

// ---------------------------------------------------------------------------------------------
// Generic field access by number and by name (out of line: one copy serves every class). The
// setters setField64 and stringFieldIs are generated per class as a switch over the fields, so
// that each case is the class's own folded setter.

CORVANE_API U64 stringField(const AsicUtils::AsicBase& obj, const Table& t, std::string_view name,
                            U16 index);
CORVANE_API bool isFieldValid(const AsicUtils::AsicBase& obj, const Table& t, U32 fieldId);
CORVANE_API U16 fieldWidth(const AsicUtils::AsicBase& obj, const Table& t, U32 fieldId);
CORVANE_API U16 fieldOffset(const AsicUtils::AsicBase& obj, const Table& t, U32 fieldId);

// Construction: accepts a supported chip with one of its variants and traces it.
inline void constructed(const AsicUtils::AsicBase& obj, const Table& t) {
  if (findLayout(t, obj.chipType(), obj.variant()) == nullptr) [[unlikely]]
    constructFailed(obj, t);
  if (tracing(8)) [[unlikely]]
    traceConstructed(obj, t);
}

}  // namespace Hardware::detail
