/*
 * Turns a table name, chip and optional variant from the command line into a TableOnChip, which
 * holds the library's object for that layout, and reads and writes that object's fields and image
 * by name. openTable and findTableEntry check each argument against the catalogue and throw
 * UsageError, listing the valid alternatives. placedFields, findField and entryPlace read the
 * catalogue's placements for that chip and variant. Field values travel as a Value of 32-bit
 * words, least significant first: parseValue builds one, checkFits bounds it by the field's width,
 * and writeField and readField move it into and out of the object.
 */
#include "TableLookup.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdio>
#include <stdexcept>

#include "Command.h"
#include "corvane/hardware/EntryImage.h"
#include "corvane/platform/EchoText.h"

namespace Corvane::Cli {
namespace detail {

// Places the low `width` bits of `value` at bit `offset` of the words (bit i of the entry is bit
// i mod 32 of word i / 32); the other bits keep their values.
void insertValue(std::vector<U32>& words, unsigned offset, unsigned width, const Value& value) {
  for (unsigned i = 0; i < width; ++i) {
    const unsigned to = offset + i;
    // Bit i of the value is read from word i / 32 in the same way as the entry's bits. Example:
    // offset 30 and width 4 write value bits 0-1 to bits 30-31 of word 0, and bits 2-3 to bits 0-1
    // of word 1.
    const U32 bit = (value[i / 32] >> (i % 32)) & 1u;
    // The target bit is cleared before the new bit is ORed in, so a 0 in the value overwrites a 1
    // in the entry.
    words[to / 32] = (words[to / 32] & ~(U32{1} << (to % 32))) | bit << (to % 32);
  }
}

}  // namespace detail

namespace {

std::string chipName(Hardware::ChipType chip) { return std::string(Hardware::chipTypeName(chip)); }

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  // The four-iterator std::equal returns false when the lengths differ. The cast to unsigned char
  // keeps std::toupper's argument in its defined range for bytes above 127.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) ==
           std::toupper(static_cast<unsigned char>(y));
  });
}

std::string plural(U64 count, std::string_view noun) {
  // Only a count of exactly 1 takes the singular: "1 bit", but "3 bits".
  return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

// "(0-1)", "(0)": the valid numbers below a count.
std::string rangeBelow(U64 count) {
  // Example: a count of 4 gives "(0-3)".
  return count == 1 ? "(0)" : "(0-" + std::to_string(count - 1) + ")";
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // Any character that is not a hex digit gives -1. Callers also compare the result against their
  // base, so parseValue refuses 'a' in a decimal number.
  return -1;
}

}  // namespace

// findTable returns null for an unknown name; the error then offers close matches from every name
// in the catalogue.
const Hardware::TableEntry& findTableEntry(std::string_view name) {
  if (const Hardware::TableEntry* entry = Hardware::findTable(name)) return *entry;
  std::vector<std::string_view> names;
  for (const Hardware::TableEntry& entry : Hardware::tableCatalogue()) {
    names.push_back(entry.name());
  }
  throw UsageError("unknown table '" + Quor::echoText(name) + "'" + didYouMean(name, names) +
                   ": 'corvane-qos tables' lists them");
}

// This is the phrase used in error messages: "<table> on <chip> variant <n>".
std::string TableOnChip::describe() const {
  return std::string(entry->name()) + " on " + chipName(chip) + " variant " +
         std::to_string(variant);
}

TableOnChip openTable(std::string_view tableName, Hardware::ChipType chip,
                      const std::optional<std::string>& variantText) {
  const Hardware::TableEntry& entry = findTableEntry(tableName);
  // This is a mask with bit v set for each variant v on the chip, as variantsText reads it; 0
  // means the table is not on the chip at all.
  const U32 variants = entry.variants(chip);
  if (variants == 0) {
    throw UsageError(std::string(entry.name()) + " is not on " + chipName(chip) + " (it is on " +
                     chipsPhrase(entry.chips()) + ")");
  }
  // An omitted variant means 0, and the bound of 255 lets the casts to U8 below keep the whole
  // number.
  const U64 variant = variantText ? parseUnsigned(*variantText, "variant", 255) : 0;
  if (!entry.shape(chip, static_cast<U32>(variant))) {
    // The popcount of the mask decides between "variant:" and "variants:" in the list of valid
    // ones.
    throw UsageError(std::string(entry.name()) + " on " + chipName(chip) + " has no variant " +
                     std::to_string(variant) + " (its " +
                     (std::popcount(variants) == 1 ? "variant: " : "variants: ") +
                     variantsText(variants) + ")");
  }
  // The layout exists, so the constructor accepts the pair.
  return {&entry, chip, static_cast<U8>(variant), entry.create(chip, static_cast<U8>(variant))};
}

// Each chip set that the mask covers entirely is named by its letter; otherwise each chip of that
// set that is in the mask is named by its number. Chips outside both sets are never named. An
// empty result becomes "none".
std::string chipsText(U32 chips) {
  std::string text;
  auto add = [&text](const std::string& piece) { text += (text.empty() ? "" : ", ") + piece; };
  for (U32 set : {Hardware::kChipSetAMask, Hardware::kChipSetBMask}) {
    if ((chips & set) == set) {
      add(set == Hardware::kChipSetAMask ? "A" : "B");
      continue;
    }
    for (Hardware::ChipType chip : Hardware::kSupportedChipTypes) {
      if (Hardware::chipInMask(chip, set) && Hardware::chipInMask(chip, chips)) {
        add(std::to_string(unsigned{chip}));
      }
    }
  }
  return text.empty() ? "none" : text;
}

// The full sets come first ("chip set A", or "chip sets A and B"), then the names of the chips
// from partly covered sets, joined by " and ". Example: all of set A plus two chips of set B gives
// "chip set A and X, Y".
std::string chipsPhrase(U32 chips) {
  std::string sets, others;
  unsigned setCount = 0, otherCount = 0;
  for (U32 set : {Hardware::kChipSetAMask, Hardware::kChipSetBMask}) {
    if ((chips & set) == set) {
      sets += std::string(setCount++ == 0 ? "" : " and ") +
              (set == Hardware::kChipSetAMask ? "A" : "B");
      continue;
    }
    for (Hardware::ChipType chip : Hardware::kSupportedChipTypes) {
      if (Hardware::chipInMask(chip, set) && Hardware::chipInMask(chip, chips)) {
        others += (otherCount++ == 0 ? "" : ", ") + chipName(chip);
      }
    }
  }
  std::string text;
  if (setCount != 0) text = (setCount == 1 ? "chip set " : "chip sets ") + sets;
  if (otherCount != 0) text += (text.empty() ? "" : " and ") + others;
  return text.empty() ? "no chip" : text;
}

// Example: mask 0b1110 gives "1-3", 0b101 gives "0, 2", and 0b11 gives "0, 1", because a range is
// used only for runs of three or more consecutive variants. An empty mask gives an empty string.
std::string variantsText(U32 variants) {
  std::vector<unsigned> list;
  for (unsigned v = 0; v < 32; ++v) {
    if ((variants >> v) & 1u) list.push_back(v);
  }
  if (list.size() > 2 && list.back() - list.front() + 1 == list.size()) {
    return std::to_string(list.front()) + "-" + std::to_string(list.back());
  }
  std::string text;
  for (unsigned v : list) text += (text.empty() ? "" : ", ") + std::to_string(v);
  return text;
}

// Fields with no placement on this chip and variant are left out.
std::vector<PlacedField> placedFields(const TableOnChip& t) {
  std::vector<PlacedField> fields;
  for (U16 i = 0; i < t.entry->fieldCount(); ++i) {
    if (const auto p = t.entry->placement(i, t.chip, t.variant)) {
      fields.push_back({i, t.entry->field(i), p->offset, p->width});
    }
  }
  std::stable_sort(fields.begin(), fields.end(), [](const PlacedField& a, const PlacedField& b) {
    // Fields are ordered by offset, with the wider one first at a shared offset; the stable sort
    // keeps catalogue order when both offset and width tie.
    return a.offset != b.offset ? a.offset < b.offset : a.width > b.width;
  });
  return fields;
}

// This is the complement of placedFields, in catalogue order.
std::vector<Hardware::FieldInfo> absentFields(const TableOnChip& t) {
  std::vector<Hardware::FieldInfo> fields;
  for (U16 i = 0; i < t.entry->fieldCount(); ++i) {
    if (!t.entry->placement(i, t.chip, t.variant)) fields.push_back(t.entry->field(i));
  }
  return fields;
}

PlacedField findField(const TableOnChip& t, std::string_view name) {
  const Hardware::TableEntry& entry = *t.entry;
  std::optional<U16> index = entry.fieldIndex(name);
  // The exact name from fieldIndex wins; only without it is a case-insensitive match against the
  // hardware names tried, and the lowest index that matches is taken.
  for (U16 i = 0; !index && i < entry.fieldCount(); ++i) {
    if (equalIgnoringCase(entry.field(i).hwName, name)) index = i;
  }
  if (!index) {
    std::vector<std::string_view> names;
    // The suggestions are drawn from the field names only, not from the hardware names.
    for (U16 i = 0; i < entry.fieldCount(); ++i) names.push_back(entry.field(i).name);
    throw UsageError("unknown field '" + Quor::echoText(name) + "' of " +
                     std::string(entry.name()) + didYouMean(name, names) +
                     ": 'corvane-qos layout " + std::string(entry.name()) + "' lists them");
  }
  const Hardware::FieldInfo field = entry.field(*index);
  const auto p = entry.placement(*index, t.chip, t.variant);
  if (!p) {
    // The chips where the field lies in some variant.
    U32 chips = 0;
    for (Hardware::ChipType chip : Hardware::kSupportedChipTypes) {
      const U32 variants = entry.variants(chip);
      for (U32 v = 0; v < 32; ++v) {
        if (((variants >> v) & 1u) != 0 && entry.placement(*index, chip, v)) {
          // Bit chip of the mask is set for each chip where the field lies in any of its variants,
          // so the message can say where the field does exist.
          chips |= U32{1} << chip;
        }
      }
    }
    throw UsageError("field " + std::string(field.name) + " is not in " + t.describe() +
                     " (it is on " + chipsPhrase(chips) + ")");
  }
  return {*index, field, p->offset, p->width};
}

Value parseValue(std::string_view text, std::string_view what) {
  const auto bad = [&] {
    return UsageError("bad value '" + Quor::echoText(text) + "' for " + std::string(what) +
                      ": expected a decimal or 0x-prefixed hexadecimal number");
  };
  std::string_view digits = text;
  unsigned base = 10;
  // A bare "0x" is not taken as a prefix, because the size must exceed 2; it then fails on the
  // 'x'.
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    digits.remove_prefix(2);
    base = 16;
  }
  // Underscores may separate digits but may not begin or end them: "1_000" gives 1000, while
  // "0x_1" and "_1" are refused.
  if (digits.empty() || digits.front() == '_' || digits.back() == '_') throw bad();
  Value value{};
  for (char c : digits) {
    if (c == '_') continue;
    const int d = hexDigit(c);
    if (d < 0 || static_cast<unsigned>(d) >= base) throw bad();
    // value = value * base + d, over the 256 bits; a carry out of the top word is too large.
    U64 carry = static_cast<unsigned>(d);
    for (U32& word : value) {
      const U64 next = U64{word} * base + carry;
      word = static_cast<U32>(next);
      carry = next >> 32;
    }
    if (carry != 0) {
      throw UsageError("value '" + Quor::echoText(text) + "' for " + std::string(what) +
                       " is wider than 256 bits");
    }
  }
  return value;
}

unsigned bitLength(const Value& value) {
  for (unsigned w = value.size(); w-- > 0;) {
    // The highest nonzero word decides: value[1] = 1 gives 32 + 1 = 33. A zero value gives 0.
    if (value[w] != 0) return 32 * w + static_cast<unsigned>(std::bit_width(value[w]));
  }
  return 0;
}

std::string valueHex(const Value& value) {
  std::string text;
  char word[16];
  for (unsigned w = value.size(); w-- > 0;) {
    // Leading zero words are skipped, but word 0 is always printed, so zero reads "0x0". Every
    // word after the first printed one is padded to 8 digits: words {5, 1} give "0x100000005".
    if (text.empty() && value[w] == 0 && w != 0) continue;
    std::snprintf(word, sizeof word, text.empty() ? "%x" : "%08x", value[w]);
    text += word;
  }
  return "0x" + text;
}

std::optional<U64> valueU64(const Value& value) {
  if (bitLength(value) > 64) return std::nullopt;
  // When the value has at most 64 bits, only words 0 and 1 can be nonzero.
  return U64{value[0]} | U64{value[1]} << 32;
}

void checkFits(const PlacedField& f, const Value& value) {
  if (bitLength(value) > f.width) {
    Value max{};
    // The largest fitting value has all width bits set; a width of 12 gives 0xfff in the message.
    for (unsigned bit = 0; bit < f.width; ++bit) max[bit / 32] |= U32{1} << (bit % 32);
    throw UsageError("value " + valueHex(value) + " does not fit field " +
                     std::string(f.field.name) + " (" + plural(f.width, "bit") + ", at most " +
                     valueHex(max) + ")");
  }
}

// The object's own answer, before an operation that would stop the process on a field the chip
// and variant lack.
void requireValid(const TableOnChip& t, const PlacedField& f) {
  if (!t.object->isFieldValid(f.field.id) || t.object->fieldWidth(f.field.id) != f.width) {
    throw std::logic_error("the catalogue and " + t.describe() + " disagree on field " +
                           std::string(f.field.name));
  }
}

void writeField(const TableOnChip& t, const PlacedField& f, const Value& value) {
  // The fit and the catalogue's agreement are checked before anything is written, so a refused
  // value leaves the object unchanged.
  checkFits(f, value);
  requireValid(t, f);
  AsicUtils::AsicBase& object = *t.object;
  if (f.field.typeBits <= 64) {
    object.stringFieldIs(std::string(f.field.name), *valueU64(value));
    return;
  }
  // stringFieldIs takes 64 bits; a wider field is placed into the entry's words, which go back
  // into the object's image whole.
  std::vector<U32> words = Hardware::entryWords(object);
  // These bounds keep insertValue inside both the Value and the entry's words.
  if (f.width > 32 * value.size() || unsigned{f.offset} + f.width > 32u * words.size()) {
    throw std::logic_error("field " + std::string(f.field.name) + " lies outside the image");
  }
  detail::insertValue(words, f.offset, f.width, value);
  // The whole entry image is written back, carrying the other fields' bits as they were read.
  Hardware::entryWordsIs(object, words);
}

Value readField(const TableOnChip& t, const PlacedField& f) {
  requireValid(t, f);
  const std::string name(f.field.name);
  Value value{};
  // A field wider than 64 bits is read in typeBits / 64 parts; a field of 128 bits takes parts 0
  // and 1. Part k fills words 2k and 2k + 1.
  const U16 words64 = f.field.typeBits > 64 ? static_cast<U16>(f.field.typeBits / 64) : 1;
  for (U16 k = 0; k < words64; ++k) {
    const U64 part = t.object->stringField(name, k);
    value[2 * k] = static_cast<U32>(part);
    value[2 * k + 1] = static_cast<U32>(part >> 32);
  }
  return value;
}

std::vector<U32> parseImage(const TableOnChip& t, const std::vector<std::string>& arguments) {
  std::vector<U32> words;
  for (const std::string& argument : arguments) {
    std::size_t i = 0;
    while (i < argument.size()) {
      // Words may be split by spaces, tabs, commas or colons, across any number of arguments.
      // Repeated separators give empty tokens, which are skipped.
      const std::size_t end = argument.find_first_of(" \t,:", i);
      std::string_view token(argument.data() + i,
                             (end == std::string::npos ? argument.size() : end) - i);
      i = end == std::string::npos ? argument.size() : end + 1;
      if (token.empty()) continue;
      std::string_view digits = token;
      if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits.remove_prefix(2);
      }
      U32 word = 0;
      // Each token must be 1 to 8 hex digits after an optional 0x. A bad digit clears ok but still
      // shifts in a 0, and the token is refused once the loop ends.
      bool ok = !digits.empty() && digits.size() <= 8;
      for (char c : digits) {
        const int d = hexDigit(c);
        ok = ok && d >= 0;
        word = word << 4 | static_cast<U32>(d < 0 ? 0 : d);
      }
      if (!ok) {
        throw UsageError("bad image word '" + Quor::echoText(token) +
                         "': expected 1 to 8 hexadecimal digits, word 0 first");
      }
      words.push_back(word);
    }
  }
  const unsigned width = t.object->width();
  // The word count must equal the object's width exactly, with word 0 first.
  if (words.size() != width) {
    throw UsageError("the image of " + t.describe() + " is " + plural(width, "word") +
                     " (word 0 first), not " + std::to_string(words.size()));
  }
  return words;
}

EntryPlace entryPlace(const TableOnChip& t, const std::optional<std::string>& instanceText,
                      const std::optional<std::string>& entryText,
                      const std::optional<std::string>& arrayIndexText) {
  const AsicUtils::AsicBase& object = *t.object;
  // Each omitted position defaults to 0, and the bounds keep the casts to U16 and U32 below
  // lossless.
  const U64 instance = instanceText ? parseUnsigned(*instanceText, "instance", 0xffff) : 0;
  const U64 entry = entryText ? parseUnsigned(*entryText, "entry", 0xffffffff) : 0;
  const U64 arrayIndex = arrayIndexText ? parseUnsigned(*arrayIndexText, "array index", 0xffff) : 0;

  // Only real instances: a register's extra identifier would give an address without a block.
  const U16 instances = object.instanceCount();
  if (instance >= instances || !object.hasIdentifier(static_cast<U32>(instance))) {
    throw UsageError("instance " + std::to_string(instance) + " is out of range: " + t.describe() +
                     " has " + plural(instances, "instance") + " " + rangeBelow(instances));
  }
  // Only tables have more than one entry; the entry count is checked against entries().
  if (object.isTable()) {
    const U32 entries = object.entries();
    if (entry >= entries) {
      throw UsageError("entry " + std::to_string(entry) + " is out of range: " + t.describe() +
                       " has " + std::to_string(entries) +
                       (entries == 1 ? " entry " : " entries ") + rangeBelow(entries));
    }
  } else if (entry != 0) {
    throw UsageError("entry " + std::to_string(entry) + " is out of range: " +
                     std::string(t.entry->name()) + " is a register, its only entry is 0");
  }
  const U32 elements = object.arrayElements();
  if (arrayIndex >= elements) {
    throw UsageError("array index " + std::to_string(arrayIndex) +
                     " is out of range: " + t.describe() + " has " +
                     plural(elements, "array element") + " " + rangeBelow(elements));
  }
  return {static_cast<U16>(instance), static_cast<U32>(entry), static_cast<U16>(arrayIndex)};
}

// The chip option is marked required in addTableOptions, so a parsed command always has a chip to
// dereference.
TableOnChip TableOptions::open() const { return openTable(table, *chip, variant); }

void addTableOptions(CLI::App& sub, TableOptions& options) {
  sub.add_option("TABLE", options.table, "table or register name (see 'tables')")->required();
  addChipOption(sub, options.chip, "the chip")->required();
  // When --variant is not given, the option stays empty, and openTable then uses variant 0.
  sub.add_option("--variant", options.variant, "table variant (default 0)")->type_name("N");
}

}  // namespace Corvane::Cli
