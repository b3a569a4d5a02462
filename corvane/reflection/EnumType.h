#pragma once

// Enumeration text: member names, look-up by ordinal and by name, parsing and printing, all from
// one constexpr table of {name, value} in declaration order.
//
// Declare an enumeration once, with its enumerators written as in C++ (explicit values must be
// integer literals, decimal or 0x-hex; the others count on from the previous one as in C++):
//
//   namespace Corvane {
//   QUOR_ENUM(QosIntMapId,
//             qosIntMapIdUnused0 = 0, qosIntMapIdUnused1 = 1, ...,
//             qosIntMapIdDscpPreserve = 9, routedTosRewriteGlobal = 9, ...,
//             qosIntMapIdCount = 32)
//   QUOR_ENUM(QosVarType, qosVarTypePcpDei, qosVarTypeIpv4Tos, ..., qosVarTypeCount)
//   }
//
// and inside a class (the instance functions become static members, the others hidden friends
// found by argument-dependent look-up):
//
//   class FfcInstructions {
//    public:
//     QUOR_NESTED_ENUM(Type, ffc0, ffc1)
//     ...
//   };
//
// QUOR_ENUM(X, ...) declares, in the enclosing namespace:
//   enum X : U8 { ... };
//   Pelago::String stringValue(X);                       first name of the value, see below
//   std::ostream& operator<<(std::ostream&, const X&);   writes stringValue
//   void sequenceToValue(Quor::CharRange&, X*);          parses a member name (also X&)
//   X XInstance(unsigned ordinal);                        member by declaration ordinal
//   X XInstance(const Pelago::String& name);              member by name
//   const Quor::EnumType<unsigned char>& quorEnumType(X); the table, for generic code
// and the enumeration gets Quor::AttrCodec<X> (its text form inside records is the member name).
//
// Semantics:
//  * Two names may share one value: the first declared is printed, both parse.
//  * A value without a name prints as its decimal number (stringValue(static_cast<X>(40)) is
//    "40"); it does not parse back, because text names members only.
//  * XInstance(ordinal) counts declared names, duplicates included (for QosIntMapId, ordinal 10
//    is routedTosRewriteGlobal, value 9); an ordinal past the last name throws std::out_of_range.
//  * XInstance(name) with a name that is not a member throws std::invalid_argument
//    ("'foo' is not a member name of QosIntMapId").
//  * sequenceToValue on a token of name characters ([A-Za-z0-9_]+, digits too) that is not a
//    member throws Pelago::RangeException ("at 0: 'foo' is not a QosIntMapId member name", and
//    likewise for '9'), so that a record decoder re-raises it with the attribute's name like any
//    other out-of-range value; text that is not such a token throws Quor::ParseError
//    ("at 0: expected a QosIntMapId member name, found '\"'").

#include <array>
#include <cstddef>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "corvane/platform/Export.h"
#include "corvane/platform/Types.h"
#include "corvane/reflection/AttrText.h"

namespace Quor {

template <class U>
struct EnumMember {
  std::string_view name;
  U value;
};

template <class U>
class CORVANE_API EnumType {
  static_assert(std::is_same_v<U, unsigned char>, "only 8-bit enumerations are supported");

 public:
  constexpr EnumType(std::string_view typeName, std::span<const EnumMember<U>> members) noexcept
      : typeName_(typeName), members_(members) {}

  constexpr std::string_view typeName() const noexcept { return typeName_; }
  constexpr std::span<const EnumMember<U>> members() const noexcept { return members_; }

  // The first name declared for value, or its decimal number when it has none.
  std::string stringValue(U value) const;
  // The first name of value, or nullopt.
  std::optional<std::string_view> nameOf(U value) const noexcept;
  // The value of a member name, or nullopt.
  std::optional<U> valueOf(std::string_view name) const noexcept;
  // The value of the member declared at ordinal; std::out_of_range past the last.
  U instance(unsigned ordinal) const;
  // The value of the member with that name; std::invalid_argument for an unknown name.
  U instance(std::string_view name) const;
  // Reads a member name from range into value: RangeException for a name that is not a
  // member, ParseError for text that is not a name.
  void sequenceToValue(CharRange& range, U& value) const;
  // Writes stringValue(value).
  std::ostream& print(std::ostream& os, U value) const;

 private:
  std::string_view typeName_;
  std::span<const EnumMember<U>> members_;
};

extern template class EnumType<unsigned char>;

// An enumeration declared with QUOR_ENUM / QUOR_NESTED_ENUM.
template <class E>
concept DeclaredEnum = std::is_enum_v<E> && requires(E value) {
  { quorEnumType(value) } -> std::same_as<const EnumType<unsigned char>&>;
};

template <DeclaredEnum E>
struct AttrCodec<E> {
  static E decode(CharRange& range) {
    unsigned char value = 0;
    quorEnumType(E{}).sequenceToValue(range, value);
    return static_cast<E>(value);
  }
  static void encode(std::string& out, E value) {
    out += quorEnumType(value).stringValue(static_cast<unsigned char>(value));
  }
};

namespace detail {

// Parsing of the stringised enumerator list at compile time. A malformed list (an initialiser
// that is not an integer literal, a value above 255) makes the table's initialiser
// non-constant, which is a compile error at the QUOR_ENUM line.
constexpr bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

constexpr std::string_view trim(std::string_view s) {
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

constexpr std::size_t countEnumerators(std::string_view list) {
  std::size_t count = 0;
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    if (!trim(list.substr(0, comma)).empty()) ++count;
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return count;
}

constexpr unsigned parseEnumLiteral(std::string_view text) {
  text = trim(text);
  unsigned base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  while (!text.empty() && (text.back() == 'u' || text.back() == 'U')) text.remove_suffix(1);
  if (text.empty()) throw "enumerator initialiser is not an integer literal";
  unsigned value = 0;
  for (char c : text) {
    unsigned digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else {
      throw "enumerator initialiser is not an integer literal";
    }
    if (digit >= base) throw "enumerator initialiser is not an integer literal";
    value = value * base + digit;
    if (value > 255) throw "enumerator value does not fit in 8 bits";
  }
  return value;
}

template <std::size_t N>
constexpr std::array<EnumMember<unsigned char>, N> parseEnumerators(std::string_view list) {
  std::array<EnumMember<unsigned char>, N> members{};
  unsigned next = 0;
  std::size_t index = 0;
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    const std::string_view item = trim(list.substr(0, comma));
    if (!item.empty()) {
      const std::size_t eq = item.find('=');
      const std::string_view name = trim(item.substr(0, eq));
      const unsigned value =
          eq == std::string_view::npos ? next : parseEnumLiteral(item.substr(eq + 1));
      if (value > 255) throw "enumerator value does not fit in 8 bits";
      members[index++] = {name, static_cast<unsigned char>(value)};
      next = value + 1;
    }
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return members;
}

}  // namespace detail
}  // namespace Quor

// varSpec: storage of the tables; funcSpec: the free functions; instSpec: the instance functions.
#define QUOR_ENUM_IMPL_(Name, varSpec, funcSpec, instSpec, ...)                                    \
  enum Name : U8 { __VA_ARGS__ };                                                                  \
  varSpec std::string_view quorEnumText_##Name = #__VA_ARGS__;                                     \
  varSpec std::array<::Quor::EnumMember<unsigned char>,                                            \
                     ::Quor::detail::countEnumerators(quorEnumText_##Name)>                        \
      quorEnumMembers_##Name =                                                                     \
          ::Quor::detail::parseEnumerators<::Quor::detail::countEnumerators(quorEnumText_##Name)>( \
              quorEnumText_##Name);                                                                \
  varSpec ::Quor::EnumType<unsigned char> quorEnumType_##Name{#Name, quorEnumMembers_##Name};      \
  funcSpec constexpr const ::Quor::EnumType<unsigned char>& quorEnumType(Name) noexcept {          \
    return quorEnumType_##Name;                                                                    \
  }                                                                                                \
  funcSpec ::Pelago::String stringValue(Name value) {                                              \
    return quorEnumType_##Name.stringValue(static_cast<unsigned char>(value));                     \
  }                                                                                                \
  funcSpec std::ostream& operator<<(std::ostream& os, const Name& value) {                         \
    return quorEnumType_##Name.print(os, static_cast<unsigned char>(value));                       \
  }                                                                                                \
  funcSpec void sequenceToValue(::Quor::CharRange& range, Name& value) {                           \
    unsigned char raw = 0;                                                                         \
    quorEnumType_##Name.sequenceToValue(range, raw);                                               \
    value = static_cast<Name>(raw);                                                                \
  }                                                                                                \
  funcSpec void sequenceToValue(::Quor::CharRange& range, Name* value) {                           \
    sequenceToValue(range, *value);                                                                \
  }                                                                                                \
  instSpec Name Name##Instance(unsigned ordinal) {                                                 \
    return static_cast<Name>(quorEnumType_##Name.instance(ordinal));                               \
  }                                                                                                \
  instSpec Name Name##Instance(const ::Pelago::String& name) {                                     \
    return static_cast<Name>(quorEnumType_##Name.instance(std::string_view(name)));                \
  }

// At namespace scope.
#define QUOR_ENUM(Name, ...) QUOR_ENUM_IMPL_(Name, inline constexpr, inline, inline, __VA_ARGS__)
// Inside a class.
#define QUOR_NESTED_ENUM(Name, ...) \
  QUOR_ENUM_IMPL_(Name, static constexpr, friend, static, __VA_ARGS__)
