#include "corvane/reflection/EnumType.h"

#include <stdexcept>

#include "corvane/platform/EchoText.h"
#include "corvane/platform/RangeException.h"

namespace Quor {

template <class U>
std::optional<std::string_view> EnumType<U>::nameOf(U value) const noexcept {
  for (const auto& member : members_) {
    if (member.value == value) return member.name;
  }
  return std::nullopt;
}

template <class U>
std::optional<U> EnumType<U>::valueOf(std::string_view name) const noexcept {
  for (const auto& member : members_) {
    if (member.name == name) return member.value;
  }
  return std::nullopt;
}

template <class U>
std::string EnumType<U>::stringValue(U value) const {
  if (const auto name = nameOf(value)) return std::string(*name);
  return std::to_string(static_cast<unsigned>(value));
}

template <class U>
U EnumType<U>::instance(unsigned ordinal) const {
  if (ordinal >= members_.size()) {
    throw std::out_of_range(std::string(typeName_) + " has no member at ordinal " +
                            std::to_string(ordinal) + " (it has " +
                            std::to_string(members_.size()) + ")");
  }
  return members_[ordinal].value;
}

template <class U>
U EnumType<U>::instance(std::string_view name) const {
  if (const auto value = valueOf(name)) return *value;
  throw std::invalid_argument("'" + echoText(name) + "' is not a member name of " +
                              std::string(typeName_));
}

template <class U>
void EnumType<U>::sequenceToValue(CharRange& range, U& value) const {
  range.skipSpace();
  const std::size_t start = range.position();
  const std::string expected = "a " + std::string(typeName_) + " member name";
  // readIdentifier reports an empty name itself; report it in this type's words instead.
  const std::string_view rest = range.rest();
  const auto isNameChar = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  };
  // Any run of name characters is a member token, digits included ("2" names no member just as
  // "foo" does); only text that is no such run is a syntax error.
  if (rest.empty() || !isNameChar(rest.front())) range.failAt(start, expected);
  const std::string_view name = range.readIdentifier();
  if (const auto found = valueOf(name)) {
    value = *found;
    return;
  }
  // A well-formed name that names no member is a value out of the enumeration's range, not a
  // syntax error: callers inside a record see it re-raised with the attribute's name.
  Pelago::RangeException::throwException("at " + std::to_string(start) + ": '" + echoText(name) +
                                         "' is not a " + std::string(typeName_) + " member name");
}

template <class U>
std::ostream& EnumType<U>::print(std::ostream& os, U value) const {
  if (const auto name = nameOf(value)) return os << *name;
  return os << static_cast<unsigned>(value);
}

template class EnumType<unsigned char>;

}  // namespace Quor
