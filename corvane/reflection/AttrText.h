#pragma once

// Attribute text: the readable text form of values, and the decoder and encoder that value types
// build their text forms from.
//
// Grammar (whitespace is any run of ASCII space, tab, CR and LF; it may appear around every token
// when decoding, and encoding writes none except ", " between attributes):
//
//   record    := TypeName '(' attr { ',' attr } ')'       a value type of two or more attributes
//   attr      := AttrName '=' value                       attributes in declaration order
//   value     := record | unsigned | bool | string | enum-member | raw
//   unsigned  := decimal digits | '0x' hex digits          no sign; must fit in 64 bits
//   bool      := 'true' | 'false'
//   string    := '"' { char | escape } '"'                escapes: \" \\ \n \t \r \xHH
//   enum-member := [A-Za-z0-9_]+                          the member's name
//   raw       := '0x' followed by exactly 32 (Raw128) or 64 (Raw256) hex digits, most significant
//                first
//
// A value type with a single attribute is written as that attribute's value alone. TypeName is the
// type's qualified name as registered. Examples:
//
//   Corvane::QosCodefConfig(fapName="et1", intfId=12)
//   Corvane::QosBacklogConfig(qosCodefConfig=Corvane::QosCodefConfig(fapName="", intfId=0),
//                             operationAdd=true)
//   Corvane::InitialNwkQosSelectKey(fwdLyrQosVarType=qosVarTypeMplsTc,
//                                   fwdPlus1LyrQosVarType=qosVarTypePcpDei,
//                                   ingressNwkQosValid=ingressNwkQosValid)
//   254                                     (a QosProfile: one attribute)
//
// Encoding writes decimal numbers and escapes every control character, '"', '\' and every byte
// above 0x7e, so its output is printable ASCII. Decoding accepts any other byte inside a string
// as it stands.
//
// Failures:
//  * malformed text: Quor::ParseError, whose message reads
//      "at <offset>: expected <what was expected>, found <what was found>"
//    where <offset> counts characters from 0 at the start of the decoded text and <what was found>
//    is the offending token in single quotes (a run of name characters, or one character,
//    non-printable ones as \xHH) or "end of text";
//  * a number above the maximum of its attribute's type, however long: Pelago::RangeException, for
//    the integer types "U8::value < 0 or > 0xff not allowed" (U16: 0xffff, U32: 0xffffffff); a
//    U64 beyond 64 bits is a ParseError;
//  * decodeAttr() prefixes both with the attribute's name ("intfId: ..."), so the failure of a
//    nested attribute reads "qosCodefConfig: intfId: ..." (for a ParseError the name goes after
//    the offset: "at 40: intfId: expected an unsigned number, found 'x'").
//
// How a value type plugs in (the generic AttrCodec case below picks it up):
//
//   class QosCodefConfig {
//    public:
//     explicit QosCodefConfig(Quor::CharRange& range) {
//       range.needPre("Corvane::QosCodefConfig", "fapName");
//       fapName_ = Quor::decodeAttr<Pelago::String>(range, "fapName");
//       range.needSep("intfId");
//       intfId_ = Quor::decodeAttr<Ilvo::IntfId>(range, "intfId");
//       range.needEnd();
//     }
//     void encodeTo(std::string& out) const {
//       out += "Corvane::QosCodefConfig(";
//       Quor::encodeAttr(out, "fapName", fapName_);
//       out += ", ";
//       Quor::encodeAttr(out, "intfId", intfId_);
//       out += ')';
//     }
//     static QosCodefConfig strepToValue(const Pelago::String& text) {
//       return Quor::strepToValue<QosCodefConfig>(text);
//     }
//     ...
//   };
//
// A decoder never returns a partly decoded value: every failure is an exception.

#include <concepts>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "corvane/platform/Export.h"
#include "corvane/platform/RangeException.h"
#include "corvane/platform/Types.h"

namespace Quor {

// Malformed attribute text. position() is the character offset of the failure.
class CORVANE_API ParseError : public std::runtime_error {
 public:
  // detail is the part after "at <position>: ".
  ParseError(std::size_t position, const std::string& detail);
  std::size_t position() const noexcept { return position_; }
  const std::string& detail() const noexcept { return detail_; }

 private:
  std::size_t position_;
  std::string detail_;
};

// A read position over text that the caller keeps alive while the range is used.
class CORVANE_API CharRange {
 public:
  explicit CharRange(std::string_view text) noexcept : text_(text) {}

  // Offset of the next unread character, counted from the start of the text.
  std::size_t position() const noexcept { return pos_; }
  // The text not read yet, whitespace included.
  std::string_view rest() const noexcept { return text_.substr(pos_); }
  // Skips whitespace; true when nothing else remains.
  bool atEnd() noexcept;
  // Skips whitespace.
  void skipSpace() noexcept;
  // Skips whitespace; true (and consumes c) when the next character is c.
  bool consumeIf(char c) noexcept;
  // Skips whitespace, then requires the character c ("expected 'c'").
  void need(char c);

  // `typeName` '(' `firstAttrName` '='
  void needPre(std::string_view typeName, std::string_view firstAttrName);
  // ',' `attrName` '='
  void needSep(std::string_view attrName);
  // ')'
  void needEnd();
  // Only whitespace may remain ("expected end of text").
  void needAllConsumed();

  // Primitives; each skips leading whitespace.
  U64 readUnsigned();  // decimal or 0x-hex; no sign; fits in 64 bits
  // The same number of any length: one above 2^64 - 1 reads as 2^64 - 1, so that a bound check
  // after it rejects the number with the bound's own message rather than a parse error.
  U64 readUnsignedSaturated();
  bool readBool();                    // true | false
  std::string readString();           // double-quoted with escapes
  std::string_view readIdentifier();  // [A-Za-z0-9_]+ ("expected a name" when empty)
  // '0x' then exactly wordCount * 8 hex digits, most significant first; words[0] receives the
  // least significant 32 bits.
  void readRawWords(U32* words, std::size_t wordCount);

  // Throws ParseError at the current position (after whitespace):
  // "at <pos>: expected <expected>, found <next token>".
  [[noreturn]] void fail(std::string_view expected);
  // The same at a given position.
  [[noreturn]] void failAt(std::size_t position, std::string_view expected) const;

 private:
  // Requires the attribute name `name` at the current position (whitespace already skipped).
  void needName(std::string_view name);
  U64 readUnsignedImpl(bool saturate);

  std::string_view text_;
  std::size_t pos_ = 0;
};

// Per-attribute codec. Specialised below for the integer types, bool, std::string, Raw128 and
// Raw256; for enumerations declared with QUOR_ENUM (EnumType.h); and for every class with a
// constructor T(Quor::CharRange&) and a member encodeTo(std::string&) const.
template <class T>
struct AttrCodec;

// A class that has its own text form.
template <class T>
concept TextValue = std::is_class_v<T> && std::is_constructible_v<T, CharRange&> &&
    requires(const T& value, std::string& out) {
  value.encodeTo(out);
};

template <TextValue T>
struct AttrCodec<T> {
  static T decode(CharRange& range) { return T(range); }
  static void encode(std::string& out, const T& value) { value.encodeTo(out); }
};

// Unsigned integers: the decoded number must fit the type, else Pelago::RangeException with the
// type's text (U8::value < 0 or > 0xff not allowed).
#define QUOR_DECLARE_UNSIGNED_CODEC(Type)             \
  template <>                                         \
  struct CORVANE_API AttrCodec<Type> {                \
    static Type decode(CharRange& range);             \
    static void encode(std::string& out, Type value); \
  }
QUOR_DECLARE_UNSIGNED_CODEC(U8);
QUOR_DECLARE_UNSIGNED_CODEC(U16);
QUOR_DECLARE_UNSIGNED_CODEC(U32);
QUOR_DECLARE_UNSIGNED_CODEC(U64);
#undef QUOR_DECLARE_UNSIGNED_CODEC

template <>
struct CORVANE_API AttrCodec<bool> {
  static bool decode(CharRange& range);
  static void encode(std::string& out, bool value);
};

template <>
struct CORVANE_API AttrCodec<std::string> {
  static std::string decode(CharRange& range);
  static void encode(std::string& out, std::string_view value);
};

template <>
struct CORVANE_API AttrCodec<Raw128> {
  static Raw128 decode(CharRange& range);
  static void encode(std::string& out, const Raw128& value);
};

template <>
struct CORVANE_API AttrCodec<Raw256> {
  static Raw256 decode(CharRange& range);
  static void encode(std::string& out, const Raw256& value);
};

// Reads an unsigned number no greater than max; above it, whatever its length,
// Pelago::RangeException with the text "<typeName>::value < 0 or > 0x<max in hex, at least two
// digits> not allowed" (decodeBounded(range, 7, "U3") gives "U3::value < 0 or > 0x07 not allowed").
// Only for max 2^64 - 1 (U64) is a number beyond 64 bits a ParseError instead.
CORVANE_API U64 decodeBounded(CharRange& range, U64 max, std::string_view typeName);
// That text, for constructors that check the same bound.
CORVANE_API std::string rangeErrorText(U64 max, std::string_view typeName);

// Re-raises a range error met while decoding the attribute `attrName`: the new exception's text
// is "<attrName>: <original text>".
[[noreturn]] CORVANE_API void rethrowFromDeserializeAttr(const Pelago::RangeException& error,
                                                         std::string_view attrName);
// The same for a parse error: "at <pos>: <attrName>: <original detail>".
[[noreturn]] CORVANE_API void rethrowFromDeserializeAttr(const ParseError& error,
                                                         std::string_view attrName);

// Decodes the value of attribute `attrName` (after its "name=" has been read); failures name the
// attribute as described at the top of this file.
template <class T>
T decodeAttr(CharRange& range, std::string_view attrName) {
  try {
    return AttrCodec<T>::decode(range);
  } catch (const Pelago::RangeException& error) {
    rethrowFromDeserializeAttr(error, attrName);
  } catch (const ParseError& error) {
    rethrowFromDeserializeAttr(error, attrName);
  }
}

// Appends "<attrName>=<value>".
template <class T>
void encodeAttr(std::string& out, std::string_view attrName, const T& value) {
  out += attrName;
  out += '=';
  AttrCodec<T>::encode(out, value);
}

// The text form of a value.
template <class T>
std::string valueToStrep(const T& value) {
  std::string out;
  AttrCodec<T>::encode(out, value);
  return out;
}

// Decodes a whole text; anything but whitespace after the value is a ParseError.
template <class T>
T strepToValue(std::string_view text) {
  CharRange range(text);
  T value = AttrCodec<T>::decode(range);
  range.needAllConsumed();
  return value;
}

}  // namespace Quor
