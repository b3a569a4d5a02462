#pragma once

// An entry of any table or register, reached by name and checked at every step: the way a tool,
// a binding or a host that takes an operator's input reads and writes entry images.
//
//   Corvane::Checked::Entry e("EgressEditingTable", Hardware::BCM88690_B0);   // variant 0
//   e.set(e.field("REMARK_PROFILE"), Corvane::Checked::fieldValue(0x15));
//   std::vector<U32> words = e.words();                      // word 0 holds bits 0..31
//   Corvane::Checked::Address a = e.address(e.place(3, 255, 0));   // instance, entry, element
//
// Every refusal is an exception of Errors.h; no input reaches a fatal assertion of the tables.
// Fields of any width are read and written with the frame's bit helpers over the entry's own
// buffer, at the offset and width the catalogue gives for the chip and variant.

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "corvane/checked/Names.h"
#include "corvane/checked/Table.h"
#include "corvane/platform/ChipType.h"
#include "corvane/platform/Export.h"
#include "corvane/platform/Types.h"

namespace AsicUtils {
class AsicBase;
}

namespace Corvane::Checked {

// A field present on a chip and variant, with where it lies there.
struct Field {
  U16 index;  // in the class's field list
  FieldInfo info;
  U16 offset;
  U16 width;
};

// An instance, table entry and array element (or a register's identifier as instance).
struct Place {
  U16 instance = 0;
  U32 entry = 0;
  U16 arrayIndex = 0;
};

// Where a place is written. A register's extra identifier (instanceCount) on a chip with several
// instances has an address but no block and aux of its own.
struct Address {
  Place place;
  U32 address = 0;
  std::optional<U32> aux;
  std::optional<U32> block;
};

class CORVANE_API Entry {
 public:
  // The table on the chip in the variant over a zeroed image. UnknownName for an unknown table;
  // BadInput when the table is not on the chip or the chip lacks the variant.
  Entry(std::string_view table, Hardware::ChipType chip, U64 variant = 0);
  Entry(const Entry& other);
  Entry& operator=(const Entry& other);
  Entry(Entry&&) noexcept = default;
  Entry& operator=(Entry&&) noexcept = default;
  ~Entry();

  Table table() const noexcept { return table_; }
  Hardware::ChipType chip() const noexcept { return chip_; }
  U8 variant() const noexcept { return variant_; }
  const Shape& shape() const noexcept { return shape_; }
  // "EgressEditingTable on BCM88690_B0 variant 0"
  std::string describe() const;

  // The fields present on the chip and variant, by offset, wider first where two start together,
  // then in the class's order.
  std::vector<Field> fields() const;
  // The fields of the class that the chip and variant lack, in the class's order.
  std::vector<FieldInfo> absentFields() const;
  // Why a field of the class is absent here: "the variant", "the chip" or "chip set A" lacks it,
  // with where it lies instead. Empty for a field that is present.
  std::string absence(U16 index) const;

  // A field by accessor name (remarkProfile) or hardware name in any letter case
  // (REMARK_PROFILE): UnknownName with a suggestion, or BadInput saying why it is absent here.
  Field field(std::string_view name) const;
  // A field by its index in the class's field list; BadInput when out of range or absent.
  Field field(U16 index) const;

  FieldValue get(const Field& field) const;
  // BadInput when the value is wider than the field.
  void set(const Field& field, const FieldValue& value);
  // BadInput "value ... does not fit field ..." when it is wider.
  static void checkFits(const Field& field, const FieldValue& value);
  // A value of any width for a field, as the bytes of a front end's big number (a Python int),
  // least significant first: the same refusal as checkFits for a value wider than the field,
  // however wide, its hexadecimal echoed as input is (cut past kEchoMaxChars).
  static FieldValue fieldValue(const Field& field, std::span<const U8> littleEndian);

  // The image: shape().width 32-bit words, word 0 first; or 4 bytes a word, byte 0 first.
  std::vector<U32> words() const;
  void setWords(std::span<const U32> words);  // BadInput for another number of words
  std::vector<U8> bytes() const;
  void setBytes(std::span<const U8> bytes);  // BadInput for another number of bytes
  // The image as one number (bit i of the image is bit i of the number), given as the bytes of
  // a front end's big number (a Python int), least significant first; BadInput "value ... does
  // not fit the image of ..." when it is wider than the image.
  void setImageNumber(std::span<const U8> littleEndian);
  // The bits of the image that lie in no field present here, as words (the layout's mask of
  // every field's bits, cleared).
  std::vector<U32> bitsOutsideFields() const;

  // A place checked against the instances (a register also accepts its extra identifier,
  // instanceCount), the entries (a register has only entry 0) and the array elements: by the
  // address operation's own rule, so that a place is accepted exactly when the operation takes it.
  Place place(U64 instance, U64 entry, U64 arrayIndex) const;
  // The same check without a refusal: nullopt where place() refuses.
  std::optional<Place> tryPlace(U64 instance, U64 entry, U64 arrayIndex) const noexcept;
  // The address, aux and block of a checked place.
  Address address(const Place& place) const;
  // Every instance's address of an entry and array element.
  std::vector<Address> addresses(U64 entry, U64 arrayIndex) const;

 private:
  Table table_;
  Hardware::ChipType chip_;
  U8 variant_;
  Shape shape_;
  std::shared_ptr<AsicUtils::AsicBase> object_;
};

// A field and the value to write to it, checked against the field's width.
struct FieldAssignment {
  Field field;
  FieldValue value;
};
// FIELD=VALUE texts (accessor or hardware name; value as parseFieldValue reads it), every one
// checked before any is written, so that bad input leaves nothing half done: BadInput for a text
// without '=', a field given twice or a value wider than its field; UnknownName for a field.
CORVANE_API std::vector<FieldAssignment> parseAssignments(const Entry& entry,
                                                          std::span<const std::string> texts);

// The JSON of `corvane-qos encode --json`: {"table", "chip", "variant", "fields": [{"name",
// "value"}] in the order given, "image"} and "address" (as toJson(Address)) when one is given.
CORVANE_API std::string encodeJson(const Entry& entry, std::span<const FieldAssignment> assignments,
                                   const std::optional<Address>& address);
// The JSON of `corvane-qos decode --json`: {"table", "chip", "variant", "image", "fields":
// [{"name", "hwName", "offset", "width", "value"}], "bitsOutsideFields"}.
CORVANE_API std::string decodeJson(const Entry& entry);

// The JSON of `corvane-qos layout --json`: {"table", "kind", "chip", "variant", "entries" (null for
// a register), "width", "instances", "arrayElements", "address" (entry 0 of instance 0, or null),
// "fields": [{"key", "name", "hwName", "id", "type", "offset", "width"}], "absentFields": [name]}.
CORVANE_API std::string layoutJson(const Entry& entry);
// The JSON of a place's address: {"instance", "entry", "arrayIndex", "address", "aux", "block"}
// (aux and block null where the place has none of its own).
CORVANE_API std::string toJson(const Address& address);
// The JSON of an image: its words as hexadecimal text, word 0 first.
CORVANE_API std::string wordsJson(const std::vector<U32>& words);

// An image given as hexadecimal words (parseWords); BadInput for a malformed word, or when the
// count is not the entry's width.
CORVANE_API std::vector<U32> parseImage(const Entry& entry, std::span<const std::string> texts);

}  // namespace Corvane::Checked
