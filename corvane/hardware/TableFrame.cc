/*
 * The out-of-line slow paths of the table frame: trace records, assertion failures, the checked
 * S-channel address and generic field access by name or number. Each diagnostic names its
 * operation by a signature text. expand fills the placeholders of a kOpTexts entry from the Table,
 * Field or ArrayField, and signature joins the two halves around "Hardware::<class>::". The
 * failure helpers end in a noreturn call, so callers run past them only when a check passed. Trace
 * records go through the handle from metaInfoTrace, whose call also publishes the pointer that the
 * inline tracing check loads.
 */
#include "corvane/hardware/TableFrame.h"

#include <cstdio>
#include <string>

#include "corvane/platform/Assert.h"
#include "corvane/platform/Trace.h"

namespace Hardware::detail {
namespace {

// Assertions and trace records of the table classes name this source.
constexpr const char* kFrameSource = "Corvane/CorvaneMetaInfo";

// The signature text of an operation with its placeholders filled in.
std::string expand(std::string_view text, const Table& t, const Field* f, const ArrayField* a) {
  std::string out;
  while (!text.empty()) {
    // Text before each '{' is copied as is; once no '{' is left, the rest is copied and the loop
    // ends. For example "{T} {stem}() const" with a U8 field remarkProfile becomes "U8
    // remarkProfile() const".
    const auto open = text.find('{');
    out.append(text.substr(0, open));
    if (open == std::string_view::npos) break;
    const auto close = text.find('}', open);
    const std::string_view key = text.substr(open + 1, close - open - 1);
    text.remove_prefix(close + 1);
    // An array's type wins over a field's; with neither given, {T} expands to U8.
    const ValueType type = a != nullptr ? a->type : f != nullptr ? f->type : ValueType::U8;
    if (key == "T") {
      out += typeText(type);
    } else if (key == "P") {
      // {P}, {stem} and {Stem} read f when a is null, so a signature that uses them needs a field
      // or an array passed; unknown keys add nothing.
      out += a != nullptr ? a->parameter : f->parameter;
    } else if (key == "stem") {
      out += a != nullptr ? a->name : f->name;
    } else if (key == "Stem") {
      out += a != nullptr ? a->capitalised : f->capitalised;
    } else if (key == "class") {
      out += t.name;
    } else if (key == "A") {
      out += t.allFieldsType;
    }
  }
  return out;
}

// The short function name of a trace record: the operation's name.
std::string functionName(const Table& t, Op op, const Field* f, const ArrayField* a) {
  // The text up to the first '(', e.g. "remarkProfile() const" gives "remarkProfile"; with no '('
  // the whole text is kept.
  const std::string after = expand(kOpTexts[static_cast<unsigned>(op)].after, t, f, a);
  return after.substr(0, after.find('('));
}

void emit(unsigned level, const std::string& function, const std::string& message) {
  Quor::TraceHelper helper(metaInfoTrace(), level, kFrameSource, __LINE__, function.c_str());
  helper.stream() << message;
}

// The trailing numbers of a record, e.g. " chipType: 3 variant: 0".
std::string numbers(U32 chipType, U32 variant) {
  return " chipType: " + std::to_string(chipType) + " variant: " + std::to_string(variant);
}

AsicUtils::ChipAndVariant chipAndVariant(const AsicUtils::AsicBase& obj) {
  return {obj.chipType(), obj.variant()};
}

[[noreturn]] void fail(const Table& t, Op op, const Field* f, const ArrayField* a,
                       const std::string& expression, const std::string& message = {}) {
  Quor::assertionFailed(expression, kFrameSource, __LINE__, signature(t, op, f, a), message);
}

// "0", or "<name> == <v>" when the chip has the thing in exactly one variant.
std::string variantExpression(U32 variants, const char* name) {
  // A mask of 0b100 gives "variant_ == 2"; 0b110 (several variants) or 0 (none) gives "0".
  if (variants != 0 && std::has_single_bit(variants)) {
    return std::string(name) + " == " + std::to_string(std::countr_zero(variants));
  }
  return "0";
}

}  // namespace

// Null until metaInfoTrace first runs; tracing() then calls metaInfoTrace, which stores it.
std::atomic<const Quor::TraceHandle*> metaInfoTraceHandle{nullptr};
// The handle is given this word's address at construction and keeps it current; untraced8 reads
// bit 8 of it.
std::atomic<U32> metaInfoQuietLevels{0};
// The alias names the word by its symbol; a wrong name stops the build ("undefined symbol").
extern std::atomic<U32> metaInfoQuietLevelsInLibrary
    [[gnu::alias("_ZN8Hardware6detail19metaInfoQuietLevelsE")]];

const Quor::TraceHandle& metaInfoTrace() {
  // Constructed once; each call stores the pointer again with release order, which pairs with the
  // acquire load in tracing().
  static const Quor::TraceHandle handle("AsicUtilsCorvaneMetaInfo", false, &metaInfoQuietLevels);
  metaInfoTraceHandle.store(&handle, std::memory_order_release);
  return handle;
}

std::string signature(const Table& t, Op op, const Field* f, const ArrayField* a) {
  const OpText& text = kOpTexts[static_cast<unsigned>(op)];
  std::string out = expand(text.before, t, f, a);
  out.append("Hardware::").append(t.name).append("::");
  return out + expand(text.after, t, f, a);
}

void traceFieldOp(const AsicUtils::AsicBase& obj, const Table& t, Op op, const Field* field) {
  emit(8, functionName(t, op, field, nullptr),
       signature(t, op, field) + numbers(obj.chipType(), obj.variant()));
}

void traceStaticOp(const Table& t, Op op, U32 chipType, U32 variant) {
  emit(8, functionName(t, op, nullptr, nullptr), signature(t, op) + numbers(chipType, variant));
}

void traceHasIdentifier(const Table& t, U32 chipType, U32 variant, U32 identifier) {
  emit(8, "hasIdentifier",
       signature(t, Op::HasIdentifier) + numbers(chipType, variant) +
           " identifier: " + std::to_string(identifier));
}

void traceSchanFailed(const Table& t, U32 chipType, U32 variant) {
  emit(0, "getSchanAddress",
       signature(t, Op::GetSchanAddress) + numbers(chipType, variant) + " failed.");
}

void traceConstructed(const AsicUtils::AsicBase& obj, const Table& t) {
  const std::string function(t.name);  // the record keeps the pointer until it is emitted
  Quor::TraceHelper helper(metaInfoTrace(), 8, kFrameSource, __LINE__, function.c_str());
  helper.stream() << t.name << chipAndVariant(obj);
}

void constructFailed(const AsicUtils::AsicBase& obj, const Table& t) {
  Quor::SassertHelper helper("0");
  helper << chipAndVariant(obj) << " not in metainfo for " << t.name << "!";
  helper.fail(kFrameSource, __LINE__, signature(t, Op::Construct));
}

void fieldMissing(const AsicUtils::AsicBase& obj, const Table& t, Op op, const Field& field) {
  // Chip first: a chip without the field fails "0"; a chip that has it in other variants names
  // the one variant that has it, or fails "0" when several do.
  const U32 chip = chipBit(obj.chipType());
  U32 variants = 0;
  // Only placements that include the object's chip count: chip 3 with one placement of variants
  // 0b10 gives "variant_ == 1".
  for (U16 i = 0; i < field.placementCount; ++i) {
    if ((field.placements[i].chips & chip) != 0) variants |= field.placements[i].variants;
  }
  fail(t, op, &field, nullptr, variantExpression(variants, "variant_"));
}

void fieldLenMissing(const AsicUtils::AsicBase& obj, const Table& t, const Field& field) {
  Quor::SassertHelper helper("0");
  helper << chipAndVariant(obj) << " does not have field " << field.hwName;
  helper.fail(kFrameSource, __LINE__, signature(t, Op::Len, &field));
}

void bufferTooShort(const Table& t, Op op, const Field* field, unsigned need) {
  fail(t, op, field, nullptr, "len_ >= " + std::to_string(need));
}

void valueTooLarge(const Table& t, const Field& field, U64 max) {
  char text[32];
  // A 5-bit field gives "value <= 0x1f"; 32 bytes hold the prefix and the at most 16 hex digits of
  // a U64.
  std::snprintf(text, sizeof text, "value <= 0x%llx", static_cast<unsigned long long>(max));
  fail(t, Op::Set, &field, nullptr, text);
}

void arrayIndexTooLarge(const Table& t, Op op, const ArrayField& array, U32 index) {
  // The setter is named by the stem plus "Is", e.g. "dpIs"; the getter by the stem alone.
  const std::string accessor = std::string(array.name) + (op == Op::ArraySet ? "Is" : "");
  fail(t, op, nullptr, &array, "index < " + std::to_string(array.elementCount),
       "Array index " + std::to_string(index) + " out of range for " + accessor);
}

void layoutMissing(const Table& t, Op op, U32 chipType, U32 variant, bool member) {
  (void)variant;
  // The expression names only the variants that the chip has, from variantsOf; the requested
  // variant does not appear.
  fail(t, op, nullptr, nullptr,
       variantExpression(variantsOf(t, chipType), member ? "variant_" : "variant"));
}

void entryOutOfRange(const Table& t, const Layout& l) {
  // A register has only entry 0, so its expression ignores the layout's entry count.
  fail(t, Op::GetSchanAddress, nullptr, nullptr,
       t.isTable ? "tableEntry < " + std::to_string(l.entries) : std::string("tableEntry == 0"));
}

void arrayIndexOutOfRange(const Table& t, const Layout& l) {
  fail(t, Op::GetSchanAddress, nullptr, nullptr,
       l.arrayIndexMustBeZero ? std::string("arrayIndex == 0")
                              : "arrayIndex < " + std::to_string(l.arrayElements));
}

void identifierOutOfRange(const Table& t) {
  fail(t, Op::GetSchanAddress, nullptr, nullptr, "hasIdentifier( chipType, variant, identifier )");
}

void noSuchField(const Table& t, Op op) { fail(t, op, nullptr, nullptr, "false"); }

void noSuchFieldName(const Table& t, Op op) {
  fail(t, op, nullptr, nullptr, "false", "fieldName not found or is const.");
}

bool checkedSchanAddress(const Table& t, SchanRequest request, U32& address, U32& aux, U32& block) {
  const auto [chipType, variant, tableEntry, identifier, arrayIndex] = request;
  // Asked once and used for both trace records, so the getSchanAddress and hasIdentifier records
  // are emitted together or not at all.
  const bool traced = tracing(8);
  if (traced) [[unlikely]]
    traceStaticOp(t, Op::GetSchanAddress, chipType, variant);
  // A missing layout returns false, with no assertion and the outputs untouched; that failure is
  // traced at level 0.
  const Layout* l = findLayout(t, chipType, variant);
  if (l == nullptr) [[unlikely]] {
    if (tracing(0)) [[unlikely]]
      traceSchanFailed(t, chipType, variant);
    return false;
  }
  // The refusals are asserted in order entry, array index, identifier; each helper is noreturn, so
  // the address is computed only after the first two pass.
  const PlaceRefusal refused = refusedPlace(t, *l, tableEntry, arrayIndex, identifier);
  if (refused.entry) [[unlikely]]
    entryOutOfRange(t, *l);
  if (refused.arrayIndex) [[unlikely]]
    arrayIndexOutOfRange(t, *l);
  // Written before the identifier check, so a refused identifier asserts with the address already
  // stored.
  address = entryAddress(t, *l, tableEntry, arrayIndex);
  // The identifier check of hasIdentifier, on the layout already found (traced as that call).
  if (traced) [[unlikely]]
    traceHasIdentifier(t, chipType, variant, identifier);
  if (refused.identifier) [[unlikely]]
    identifierOutOfRange(t);
  // acceptsIdentifier lets a register take identifier == instanceCount. With one instance,
  // identifier 1 reads instance 0; with four, identifier 4 reaches no branch and aux and block
  // keep the caller's values.
  if (identifier < l->instanceCount) {
    aux = l->instances[identifier].aux;
    block = l->instances[identifier].block;
  } else if (l->instanceCount == 1) {
    // A single-instance register: the extra identifier names instance 0.
    aux = l->instances[0].aux;
    block = l->instances[0].block;
  }
  // A register's extra identifier on a chip with several instances yields the address only.
  return true;
}

Raw8192 allFieldsMask(const Table& t, U32 chipType, U32 variant) {
  const Layout& l = layoutOf(t, Op::AllFieldsMask, chipType, variant);
  // Words at or past l.width stay zero.
  Raw8192 mask{};
  for (unsigned w = 0; w < l.width; ++w) mask.words[w] = l.allFieldsMask[w];
  return mask;
}

U64 stringField(const AsicUtils::AsicBase& obj, const Table& t, std::string_view name, U16 index) {
  if (tracing(8)) [[unlikely]]
    traceFieldOp(obj, t, Op::StringField, nullptr);
  // Exact match on the accessor stem; an unknown name asserts with "fieldName not found.".
  const Field* f = findFieldByName(t, name);
  if (f == nullptr) [[unlikely]] {
    fail(t, Op::StringField, nullptr, nullptr, "false", "fieldName not found.");
  }
  // For a wide field, `index` picks a 64-bit word of the value; a word past the value reads as
  // zero rather than past the value.
  const auto word = [index](const auto& raw) -> U64 {
    // On a Raw128 (four words), index 1 reads words 2 and 3; index 2 has lo + 1 = 5, past the
    // words, so it gives 0. Fields of 64 bits or fewer ignore index.
    const unsigned lo = 2u * index;
    if (lo + 1 >= raw.words.size()) return 0;
    return U64{raw.words[lo]} | U64{raw.words[lo + 1]} << 32;
  };
  switch (f->type) {
    case ValueType::U8:
      return getField<U8>(obj, t, *f);
    case ValueType::U16:
      return getField<U16>(obj, t, *f);
    case ValueType::U32:
      return getField<U32>(obj, t, *f);
    case ValueType::U64:
      return getField<U64>(obj, t, *f);
    case ValueType::Raw128:
      return word(getField<Raw128>(obj, t, *f));
    case ValueType::Raw256:
      return word(getField<Raw256>(obj, t, *f));
  }
  // Reached only for a type value outside the enumerators.
  return 0;
}

bool isFieldValid(const AsicUtils::AsicBase& obj, const Table& t, U32 fieldId) {
  if (tracing(8)) [[unlikely]]
    traceFieldOp(obj, t, Op::IsFieldValid, nullptr);
  const Field* f = findFieldById(t, fieldId);
  // An unknown number answers false without an assertion.
  return f != nullptr && fieldValid(obj, t, *f);
}

U16 fieldWidth(const AsicUtils::AsicBase& obj, const Table& t, U32 fieldId) {
  if (tracing(8)) [[unlikely]]
    traceFieldOp(obj, t, Op::FieldWidth, nullptr);
  // Validity through the virtual slot, as a derived class may narrow it.
  if (!obj.isFieldValid(fieldId)) return 0;
  const Field* f = findFieldById(t, fieldId);
  // An unknown number gives width 0; a known one has a placement here, as validity was checked
  // just above.
  return f == nullptr ? 0 : fieldLen(obj, t, *f);
}

U16 fieldOffset(const AsicUtils::AsicBase& obj, const Table& t, U32 fieldId) {
  if (tracing(8)) [[unlikely]]
    traceFieldOp(obj, t, Op::FieldOffset, nullptr);
  const Field* f = findFieldById(t, fieldId);
  // Unlike isFieldValid and fieldWidth, an unknown number asserts here rather than answering a
  // default.
  if (f == nullptr) [[unlikely]]
    fail(t, Op::FieldOffset, nullptr, nullptr, "false");
  return fieldOffsetOf(obj, t, *f);
}

}  // namespace Hardware::detail
