/*
 * Wraps one table or register, chosen by name, on a chip and variant, around a hardware object
 * created through the table's record, and checks every input before it reaches that object. The
 * constructor resolves the table and refuses a chip or variant without a layout. Field lookups
 * then resolve a name or index to the offset and width of its placement for that chip and variant.
 * Values are checked against that width before they are inserted into the object's buffer, and
 * whole images are read and written as words or bytes. Places are checked with the record's
 * refusedPlace rule before the object computes an address.
 */
#include "corvane/checked/Entry.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "corvane/checked/internal/TableRecord.h"
#include "corvane/hardware/AsicBase.h"
#include "corvane/hardware/Bits.h"
#include "corvane/hardware/EntryImage.h"
#include "corvane/platform/EchoText.h"

namespace Corvane::Checked {
namespace {

std::string chipName(Hardware::ChipType chip) { return std::string(Hardware::chipTypeName(chip)); }

// "(0-1)", "(0)": the valid numbers below a count.
std::string rangeBelow(U64 count) {
  // Example: count 4 gives "(0-3)" and count 1 gives "(0)".
  return count == 1 ? "(0)" : "(0-" + std::to_string(count - 1) + ")";
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

// The variants of `chip` in which field `index` of the class lies.
U32 variantsWithField(const Table& t, U16 index, Hardware::ChipType chip) {
  U32 found = 0;
  const U32 variants = t.variants(chip);
  // Bit v of the mask stands for variant v, so all 32 bits are tried, and the placement is asked
  // only for variants that exist.
  for (U32 v = 0; v < 32; ++v) {
    if (((variants >> v) & 1u) != 0 && t.placement(index, chip, v)) found |= U32{1} << v;
  }
  return found;
}

}  // namespace

Entry::Entry(std::string_view tableName, Hardware::ChipType chip, U64 variant)
    : table_(Checked::table(tableName)), chip_(chip), variant_(0), shape_{} {
  const U32 variants = table_.variants(chip);
  if (variants == 0) {
    throw BadInput(std::string(table_.name()) + " is not on " + chipName(chip) + " (it is on " +
                   chipsPhrase(table_.chips()) + ")");
  }
  // Only variants below 32 can be in the U32 mask, so larger values are refused before the cast
  // could wrap a huge variant onto a small one.
  const std::optional<Hardware::TableShape> s =
      variant < 32 ? table_.shape(chip, static_cast<U32>(variant)) : std::nullopt;
  if (!s) {
    throw BadInput(std::string(table_.name()) + " on " + chipName(chip) + " has no variant " +
                   std::to_string(variant) + " (its " +
                   (std::popcount(variants) == 1 ? "variant: " : "variants: ") +
                   variantsText(variants) + ")");
  }
  // The variant is below 32 here, so it fits in U8.
  variant_ = static_cast<U8>(variant);
  shape_ = *s;
  // The layout exists, so the constructor accepts the pair.
  object_ = recordOf(table_).create(chip, variant_);
}

// A new object is created rather than sharing other's shared_ptr, so a copy's writes never reach
// the original.
Entry::Entry(const Entry& other)
    : table_(other.table_),
      chip_(other.chip_),
      variant_(other.variant_),
      shape_(other.shape_),
      object_(recordOf(table_).create(chip_, variant_)) {
  // The new object has the same table, chip and variant as other, and other's buffer length in
  // bytes is copied into it.
  std::memcpy(object_->buf(), other.object_->buf(), other.object_->len());
}

Entry& Entry::operator=(const Entry& other) {
  // Builds a full copy first and then move-assigns it, so a throwing copy leaves *this unchanged.
  if (this != &other) *this = Entry(other);
  return *this;
}

Entry::~Entry() = default;

std::string Entry::describe() const {
  return std::string(table_.name()) + " on " + chipName(chip_) + " variant " +
         std::to_string(variant_);
}

std::vector<Field> Entry::fields() const {
  std::vector<Field> fields;
  for (U16 i = 0; i < table_.fieldCount(); ++i) {
    if (const auto p = table_.placement(i, chip_, variant_)) {
      fields.push_back({i, table_.field(i), p->offset, p->width});
    }
  }
  // Sorts by offset ascending and puts the wider field first on a tie; stable_sort keeps index
  // order among fields with equal offset and width. Example: fields at offset 0 with widths 8 and
  // 16 come out as 16, then 8.
  std::stable_sort(fields.begin(), fields.end(), [](const Field& a, const Field& b) {
    return a.offset != b.offset ? a.offset < b.offset : a.width > b.width;
  });
  return fields;
}

std::vector<FieldInfo> Entry::absentFields() const {
  std::vector<FieldInfo> fields;
  for (U16 i = 0; i < table_.fieldCount(); ++i) {
    if (!table_.placement(i, chip_, variant_)) fields.push_back(table_.field(i));
  }
  return fields;
}

std::string Entry::absence(U16 index) const {
  // Both an out-of-range index and a present field give the empty string.
  if (index >= table_.fieldCount() || table_.placement(index, chip_, variant_)) return {};
  // The first case is that another variant of the same chip holds the field, so only the variant
  // is blamed.
  if (const U32 variants = variantsWithField(table_, index, chip_); variants != 0) {
    return "variant " + std::to_string(variant_) + " lacks it (it is in " +
           (std::popcount(variants) == 1 ? "variant " : "variants ") + variantsText(variants) + ")";
  }
  // The chips where the field lies in some variant, and whether any is in this chip's set.
  U32 chips = 0;
  // Otherwise every supported chip whose variants hold the field is collected into a mask, one bit
  // per chip type.
  for (Hardware::ChipType c : Hardware::kSupportedChipTypes) {
    if (variantsWithField(table_, index, c) != 0) chips |= U32{1} << c;
  }
  // If some chip in this chip's own set has the field, only this chip is named as lacking it; if
  // none does, the whole set is named.
  const U32 ownSet = Hardware::chipInMask(chip_, Hardware::kChipSetAMask) ? Hardware::kChipSetAMask
                                                                          : Hardware::kChipSetBMask;
  const std::string lacking =
      (chips & ownSet) != 0 ? chipName(chip_) : std::string(chipSetName(chip_));
  return lacking + " lacks it (it is on " + chipsPhrase(chips) + ")";
}

Field Entry::field(std::string_view name) const {
  // An exact match through fieldIndex comes first; the case-insensitive hwName comparison is only
  // the fallback.
  std::optional<U16> index = table_.fieldIndex(name);
  for (U16 i = 0; !index && i < table_.fieldCount(); ++i) {
    if (equalIgnoringCase(table_.field(i).hwName, name)) index = i;
  }
  if (!index) {
    std::vector<std::string_view> names;
    // The suggestion is drawn from the accessor names only.
    for (U16 i = 0; i < table_.fieldCount(); ++i) names.push_back(table_.field(i).name);
    throw UnknownName("unknown field '" + Quor::echoText(name) + "' of " +
                          std::string(table_.name()) + didYouMean(name, names),
                      Listing::fields, std::string(table_.name()));
  }
  return field(*index);
}

Field Entry::field(U16 index) const {
  // Example: index 7 on a table with 5 fields is refused with the range "(0-4)".
  if (index >= table_.fieldCount()) {
    throw BadInput("field index " + std::to_string(index) +
                   " is out of range: " + std::string(table_.name()) + " has " +
                   plural(table_.fieldCount(), "field") + " " + rangeBelow(table_.fieldCount()));
  }
  const FieldInfo info = table_.field(index);
  const auto p = table_.placement(index, chip_, variant_);
  // A field that exists in the class but has no placement here is refused, and absence() supplies
  // the reason.
  if (!p) {
    throw BadInput("field " + std::string(info.name) + " is not in " + describe() + ": " +
                   absence(index));
  }
  return {index, info, p->offset, p->width};
}

namespace {

BadInput doesNotFit(const Field& f, std::string_view valueHex) {
  FieldValue max{};
  // Builds the largest value the field can hold as the bound in the message; width 5 gives 0x1f,
  // and width 40 sets all of word 0 and the low 8 bits of word 1.
  for (unsigned bit = 0; bit < f.width; ++bit) max[bit / 32] |= U32{1} << (bit % 32);
  return BadInput("value " + Quor::echoText(valueHex) + " does not fit field " +
                  std::string(f.info.name) + " (" + plural(f.width, "bit") + ", at most " +
                  hex(max) + ")");
}

}  // namespace

void Entry::checkFits(const Field& f, const FieldValue& value) {
  // bitLength is compared with the width, so leading zero bits never count against the value.
  if (bitLength(value) > f.width) throw doesNotFit(f, hex(value));
}

namespace {

// The bytes of a number without its most significant zero bytes.
std::span<const U8> significant(std::span<const U8> littleEndian) {
  std::size_t used = littleEndian.size();
  while (used > 0 && littleEndian[used - 1] == 0) --used;
  return littleEndian.first(used);
}

// A number given by its bytes, least significant first, in hexadecimal: "0x1ff".
std::string hexOfBytes(std::span<const U8> littleEndian) {
  static constexpr char kDigits[] = "0123456789abcdef";
  const std::span<const U8> bytes = significant(littleEndian);
  // Zero, having no significant bytes, is written as "0x0".
  if (bytes.empty()) return "0x0";
  std::string text = "0x";
  for (std::size_t i = bytes.size(); i-- > 0;) {
    // Only the most significant byte may drop its high digit, which avoids a leading zero: bytes
    // {0xff, 0x01} give "0x1ff".
    if (i + 1 != bytes.size() || bytes[i] >= 0x10) text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0xf];
  }
  return text;
}

}  // namespace

FieldValue Entry::fieldValue(const Field& f, std::span<const U8> littleEndian) {
  const std::span<const U8> bytes = significant(littleEndian);
  const std::size_t used = bytes.size();
  // A number with more significant bytes than FieldValue holds is refused before the packing loop,
  // which would otherwise index past the array.
  if (used > sizeof(FieldValue)) throw doesNotFit(f, hexOfBytes(bytes));
  FieldValue value{};
  // Byte i goes to word i/4 at bit 8*(i%4); bytes {0xff, 0x01} give word 0 = 0x1ff.
  for (std::size_t i = 0; i < used; ++i) value[i / 4] |= U32{bytes[i]} << (8 * (i % 4));
  checkFits(f, value);
  return value;
}

FieldValue Entry::get(const Field& f) const {
  FieldValue value{};
  // Reads width bits starting at bit offset of the buffer into the value's words, low bits first.
  Hardware::detail::extractWords(object_->buf(), f.offset, f.width, value.data());
  return value;
}

void Entry::set(const Field& f, const FieldValue& value) {
  // The width check runs before the insert, so an overwide value leaves the image untouched.
  checkFits(f, value);
  Hardware::detail::insertWords(object_->buf(), f.offset, f.width, value.data());
}

std::vector<U32> Entry::words() const { return Hardware::entryWords(*object_); }

void Entry::setWords(std::span<const U32> words) {
  // shape_.width counts 32-bit words.
  if (words.size() != shape_.width) {
    throw BadInput("the image of " + describe() + " is " + plural(shape_.width, "word") +
                   " (word 0 first), not " + std::to_string(words.size()));
  }
  Hardware::entryWordsIs(*object_, words);
}

std::vector<U8> Entry::bytes() const {
  std::vector<U8> bytes;
  for (U32 word : words()) {
    // Each word is split least significant byte first: 0x11223344 gives 44 33 22 11.
    for (unsigned k = 0; k < 4; ++k) bytes.push_back(static_cast<U8>(word >> (8 * k)));
  }
  return bytes;
}

void Entry::setBytes(std::span<const U8> bytes) {
  if (bytes.size() != 4u * shape_.width) {
    throw BadInput("the image of " + describe() + " is " + plural(4u * shape_.width, "byte") +
                   " (byte 0 first), not " + std::to_string(bytes.size()));
  }
  std::vector<U32> words(shape_.width);
  // The inverse of bytes(): four bytes per word, byte 0 in the low bits of word 0.
  for (std::size_t i = 0; i < bytes.size(); ++i) words[i / 4] |= U32{bytes[i]} << (8 * (i % 4));
  Hardware::entryWordsIs(*object_, words);
}

void Entry::setImageNumber(std::span<const U8> littleEndian) {
  const std::span<const U8> bytes = significant(littleEndian);
  const std::size_t size = 4u * shape_.width;
  // Only significant bytes are counted, so a number with extra zero bytes above the image still
  // fits.
  if (bytes.size() > size) {
    throw BadInput("value " + Quor::echoText(hexOfBytes(bytes)) + " does not fit the image of " +
                   describe() + " (" + plural(32u * shape_.width, "bit") + ")");
  }
  std::vector<U8> image(bytes.begin(), bytes.end());
  // Zero-pads up to the full image size so that setBytes accepts it. Example: width 2 needs 8
  // bytes, and 0x1ff (bytes ff 01) becomes ff 01 00 00 00 00 00 00.
  image.resize(size, 0);
  setBytes(image);
}

std::vector<U32> Entry::bitsOutsideFields() const {
  const std::span<const U32> inside = recordOf(table_).allFieldsMask(chip_, variant_);
  std::vector<U32> outside = words();
  // Clears every bit that the mask marks as belonging to some present field, word by word.
  for (std::size_t w = 0; w < outside.size(); ++w) outside[w] &= ~inside[w];
  return outside;
}

std::optional<Place> Entry::tryPlace(U64 instance, U64 entry, U64 arrayIndex) const noexcept {
  // The U64 values are cast to the narrower Place fields only after refusedPlace has accepted all
  // three.
  if (recordOf(table_).refusedPlace(chip_, variant_, instance, entry, arrayIndex).any()) {
    return std::nullopt;
  }
  return Place{static_cast<U16>(instance), static_cast<U32>(entry), static_cast<U16>(arrayIndex)};
}

Place Entry::place(U64 instance, U64 entry, U64 arrayIndex) const {
  // The address operation's own rule says which parts it refuses; the refusals below say why, in
  // the order a person reads a place (instance, entry, array element).
  const Hardware::detail::PlaceRefusal refused =
      recordOf(table_).refusedPlace(chip_, variant_, instance, entry, arrayIndex);
  // A register also answers for its extra identifier, instanceCount (hasIdentifier).
  const U16 instances = shape_.instanceCount;
  if (refused.identifier) {
    throw BadInput("instance " + std::to_string(instance) + " is out of range: " + describe() +
                   " has " + plural(instances, "instance") + " " +
                   (table_.isTable() ? rangeBelow(instances)
                                     : "(identifiers " + rangeBelow(U64{instances} + 1).substr(1)));
  }
  if (refused.entry && table_.isTable()) {
    throw BadInput("entry " + std::to_string(entry) + " is out of range: " + describe() + " has " +
                   std::to_string(shape_.entries) +
                   (shape_.entries == 1 ? " entry " : " entries ") + rangeBelow(shape_.entries));
  }
  // Reached for a register only, because a table's refused entry has already thrown.
  if (refused.entry) {
    throw BadInput("entry " + std::to_string(entry) + " is out of range: " +
                   std::string(table_.name()) + " is a register, its only entry is 0");
  }
  if (refused.arrayIndex) {
    throw BadInput("array index " + std::to_string(arrayIndex) + " is out of range: " + describe() +
                   " has " + plural(shape_.arrayElements, "array element") + " " +
                   rangeBelow(shape_.arrayElements));
  }
  return {static_cast<U16>(instance), static_cast<U32>(entry), static_cast<U16>(arrayIndex)};
}

Address Entry::address(const Place& p) const {
  // The operation writes aux and block only where the identifier has them; what it leaves
  // untouched stays at this marker, which no block or aux takes.
  constexpr U32 kUnwritten = 0xffffffffu;
  U32 address = 0, aux = kUnwritten, block = kUnwritten;
  // A place made by hand rather than by place() is checked as place() checks it, so that the
  // operation below answers true and never asserts.
  if (!tryPlace(p.instance, p.entry, p.arrayIndex)) place(p.instance, p.entry, p.arrayIndex);
  object_->getSchanAddress(address, aux, block, p.instance, p.entry, p.arrayIndex);
  Address a{p, address, std::nullopt, std::nullopt};
  // If either value was written, the place has its own aux and block and both are reported;
  // otherwise both stay nullopt.
  if (aux != kUnwritten || block != kUnwritten) {
    a.aux = aux;
    a.block = block;
  }
  return a;
}

std::vector<Address> Entry::addresses(U64 entry, U64 arrayIndex) const {
  std::vector<Address> all;
  // Covers instances 0 to instanceCount-1 only, so a register's extra identifier is not included;
  // an out-of-range entry or array index throws on instance 0.
  for (U16 i = 0; i < shape_.instanceCount; ++i)
    all.push_back(address(place(i, entry, arrayIndex)));
  return all;
}

std::vector<U32> parseImage(const Entry& entry, std::span<const std::string> texts) {
  const std::vector<U32> words = parseWords(texts);
  const unsigned width = entry.shape().width;
  // parseWords has already refused malformed words; this check adds only the count against the
  // entry's width in words.
  if (words.size() != width) {
    throw BadInput("the image of " + entry.describe() + " is " + plural(width, "word") +
                   " (word 0 first), not " + std::to_string(words.size()));
  }
  return words;
}

}  // namespace Corvane::Checked
