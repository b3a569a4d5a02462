#pragma once

// One mechanism for the value types of the QoS model: a type lists its stored attributes once, in
// declaration order, and everything that follows from that list is derived here: the text form
// (encode and decode), equality, the truth value, ordering, hashing and the registration with the
// module registry.
//
// A value type declares
//
//   class CORVANE_API PcpDeiMap {
//    public:
//     static constexpr std::string_view typeName = "Corvane::PcpDeiMap";
//     static constexpr auto attributes() {
//       return std::tuple(detail::attribute("pcp", &PcpDeiMap::pcp_),
//                         detail::attribute("dei", &PcpDeiMap::dei_));
//     }
//     CORVANE_VALUE_TYPE(PcpDeiMap);            // text form, isEq, operator==, operator bool
//     ...
//   };
//
// attributes() comes before the macros: their constexpr members need its return type, and
// in-class member bodies are compiled in declaration order. Optionally CORVANE_ORDERED_VALUE(T)
// (operator<=>, lexicographic over the attributes) and CORVANE_HASHABLE_VALUE(T) (hash(seed), the
// attributes mixed in order).
//
// Text form (the grammar is AttrText.h's):
//   no attribute     the empty text (constant holders); decoding consumes nothing and accepts
//                    only the empty text (" " is a ParseError)
//   one attribute    the attribute's value alone; decoding errors still name the attribute
//   several          typeName(name1=value1, name2=value2, ...)
// The truth value is "differs from the default-constructed value".

#include <compare>
#include <concepts>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "corvane/platform/RangeException.h"
#include "corvane/platform/Types.h"
#include "corvane/reflection/AttrText.h"
#include "corvane/reflection/Hash.h"
#include "corvane/reflection/ModuleRegistry.h"
#include "corvane/reflection/TypeName.h"

namespace Corvane::detail {

// One stored attribute: its name in the text form, where it lives, whether the reflection may
// write it (the type has a setter for it) and, for bounded integer attributes, the check that a
// decoded number must pass. The check sees the number as read, before it is narrowed to the
// attribute's type, so that a text of any size gets the bound's own message (it throws
// Pelago::RangeException).
template <class Owner, class M>
struct Attribute {
  using Type = M;
  std::string_view name;
  M Owner::*member;
  void (*check)(U64) = nullptr;
  bool settable = true;
};

template <class Owner, class M>
constexpr Attribute<Owner, M> attribute(std::string_view name, M Owner::*member) {
  return {name, member, nullptr, true};
}

// An attribute that only construction and decoding set.
template <class Owner, class M>
constexpr Attribute<Owner, M> fixedAttribute(std::string_view name, M Owner::*member) {
  return {name, member, nullptr, false};
}

// A bounded unsigned attribute that only construction and decoding set.
template <class Owner, class M>
requires std::is_unsigned_v<M>
constexpr Attribute<Owner, M> boundedAttribute(std::string_view name, M Owner::*member,
                                               void (*check)(U64)) {
  return {name, member, check, false};
}

// Tag of the constructor that decoding starts from, for a type whose default constructor does
// more than set defaults (FfcInstructions derives its shift counts there; decoding takes them from
// the text instead).
struct UndecodedTag {};

template <class T>
constexpr std::size_t attributeCount = std::tuple_size_v<decltype(T::attributes())>;

template <class T, class F>
constexpr void forEachAttribute(F&& f) {
  std::apply([&](const auto&... attr) { (f(attr), ...); }, T::attributes());
}

template <class T>
T startOfDecoding() {
  if constexpr (std::is_constructible_v<T, UndecodedTag>) {
    return T(UndecodedTag{});
  } else {
    return T();
  }
}

template <class A>
typename A::Type decodeAttribute(Quor::CharRange& range, const A& attr) {
  using M = typename A::Type;
  if constexpr (std::is_unsigned_v<M> && !std::is_same_v<M, bool>) {
    if (attr.check != nullptr) {
      U64 wide = 0;
      try {
        wide = range.readUnsignedSaturated();
        attr.check(wide);
      } catch (const Pelago::RangeException& error) {
        Quor::rethrowFromDeserializeAttr(error, attr.name);
      } catch (const Quor::ParseError& error) {
        Quor::rethrowFromDeserializeAttr(error, attr.name);
      }
      return static_cast<M>(wide);
    }
  }
  return Quor::decodeAttr<M>(range, attr.name);
}

template <class T>
T decodeRecord(Quor::CharRange& range) {
  T value = startOfDecoding<T>();
  if constexpr (attributeCount<T> == 0) {
    // The empty text is the whole text form: nothing may follow, not even whitespace.
    if (!range.rest().empty()) range.failAt(range.position(), "end of text");
  } else if constexpr (attributeCount<T> == 1) {
    const auto attr = std::get<0>(T::attributes());
    value.*attr.member = decodeAttribute(range, attr);
  } else if constexpr (attributeCount<T> > 1) {
    bool first = true;
    forEachAttribute<T>([&](const auto& attr) {
      if (first) {
        range.needPre(T::typeName, attr.name);
        first = false;
      } else {
        range.needSep(attr.name);
      }
      value.*attr.member = decodeAttribute(range, attr);
    });
    range.needEnd();
  }
  return value;
}

template <class T>
void encodeRecord(std::string& out, const T& value) {
  if constexpr (attributeCount<T> == 1) {
    const auto attr = std::get<0>(T::attributes());
    using M = typename decltype(attr)::Type;
    Quor::AttrCodec<M>::encode(out, value.*attr.member);
  } else if constexpr (attributeCount<T> > 1) {
    out += T::typeName;
    out += '(';
    bool first = true;
    forEachAttribute<T>([&](const auto& attr) {
      if (!first) out += ", ";
      first = false;
      Quor::encodeAttr(out, attr.name, value.*attr.member);
    });
    out += ')';
  }
}

template <class T>
constexpr bool recordEq(const T& a, const T& b) {
  return std::apply(
      [&](const auto&... attr) { return ((a.*attr.member == b.*attr.member) && ...); },
      T::attributes());
}

template <class T>
constexpr std::strong_ordering recordCompare(const T& a, const T& b) {
  std::strong_ordering result = std::strong_ordering::equal;
  std::apply(
      [&](const auto&... attr) {
        // Stops at the first attribute that differs.
        (void)((result = std::compare_three_way{}(a.*attr.member, b.*attr.member), result != 0) ||
               ...);
      },
      T::attributes());
  return result;
}

// An attribute with its own hash is mixed in as that hash computed with seed 0; any other
// attribute by its value (integers, bools, enumerations) or its bytes (strings).
template <class M>
constexpr void mixAttribute(Quor::HashState& state, const M& value) {
  if constexpr (Quor::SelfHashing<M>) {
    state.mix(static_cast<U64>(value.hash(0)));
  } else {
    state.mix(value);
  }
}

template <class T>
constexpr U64 recordHash(const T& value, U64 seed) {
  Quor::HashState state(seed);
  forEachAttribute<T>([&](const auto& attr) { mixAttribute(state, value.*attr.member); });
  return state.value();
}

// The text of the range error of a bounded integer type:
// "<T>::value < <T>::min or > <T>::max not allowed".
inline std::string boundedRangeText(std::string_view typeName) {
  std::string text;
  text.append(typeName).append("::value < ").append(typeName).append("::min or > ");
  text.append(typeName).append("::max not allowed");
  return text;
}

// Reflection of the stored attribute I of T: read and written through its own text form.
template <class T, std::size_t I>
void getAttributeText(const void* object, std::string& out) {
  constexpr auto attr = std::get<I>(T::attributes());
  using M = typename std::remove_const_t<decltype(attr)>::Type;
  Quor::AttrCodec<M>::encode(out, static_cast<const T*>(object)->*attr.member);
}

template <class T, std::size_t I>
void setAttributeText(void* object, std::string_view text) {
  constexpr auto attr = std::get<I>(T::attributes());
  Quor::CharRange range(text);
  auto value = decodeAttribute(range, attr);
  try {
    range.needAllConsumed();
  } catch (const Quor::ParseError& error) {
    Quor::rethrowFromDeserializeAttr(error, attr.name);
  }
  // Only a wholly decoded value is stored.
  static_cast<T*>(object)->*attr.member = std::move(value);
}

template <class T, std::size_t I>
Quor::AttributeInfo storedAttribute() {
  constexpr auto attr = std::get<I>(T::attributes());
  using M = typename std::remove_const_t<decltype(attr)>::Type;
  Quor::AttributeInfo::Ops ops;
  ops.get = &getAttributeText<T, I>;
  if (attr.settable) ops.set = &setAttributeText<T, I>;
  ops.type = &Quor::typeRecordOf<M>;
  return Quor::AttributeInfo::stored(std::string(attr.name), std::string(Quor::TypeName<M>::value),
                                     typeid(M).name(), ops);
}

// The reflection record of a value type: registered under its own qualified name, hashable exactly
// when it has hash(), with its stored attributes (field ids 0, 1, ... in declaration order).
// Constants and callables are added to it before it is registered.
template <class T>
Quor::TypeInfo valueType() {
  Quor::TypeInfo type(std::string(T::typeName), Quor::detail::makeTypeOps<T>(Quor::SelfHashing<T>));
  [&]<std::size_t... I>(std::index_sequence<I...>) { (type.add(storedAttribute<T, I>()), ...); }
  (std::make_index_sequence<attributeCount<T>>{});
  return type;
}

}  // namespace Corvane::detail

// Members every value type gets from its attribute list. Opens a public section.
#define CORVANE_VALUE_TYPE(T)                                                                   \
 public:                                                                                        \
  explicit T(::Quor::CharRange& range) : T(::Corvane::detail::decodeRecord<T>(range)) {}        \
  static T strepToValue(const ::Pelago::String& text) { return ::Quor::strepToValue<T>(text); } \
  void encodeTo(std::string& out) const { ::Corvane::detail::encodeRecord(out, *this); }        \
  static bool isEq(const void* a, const void* b) {                                              \
    return ::Corvane::detail::recordEq(*static_cast<const T*>(a), *static_cast<const T*>(b));   \
  }                                                                                             \
  explicit operator bool() const { return !::Corvane::detail::recordEq(*this, T()); }           \
  friend constexpr bool operator==(const T& a, const T& b) {                                    \
    return ::Corvane::detail::recordEq(a, b);                                                   \
  }                                                                                             \
  using CorvaneValueTypeSelf = T

// Ordering, lexicographic over the attributes in declaration order.
#define CORVANE_ORDERED_VALUE(T)                                              \
  friend constexpr std::strong_ordering operator<=>(const T& a, const T& b) { \
    return ::Corvane::detail::recordCompare(a, b);                            \
  }                                                                           \
  using CorvaneOrderedValueSelf = T

// hash(seed): the framework's hash state started from seed, the attributes mixed in order.
#define CORVANE_HASHABLE_VALUE(T)                                                 \
  U64 hash(U64 seed) const { return ::Corvane::detail::recordHash(*this, seed); } \
  using CorvaneHashableValueSelf = T
// The same hash for the types whose hash takes a 32-bit seed, hash(U32 seed), as the host's code
// declares and calls it (a caller may take the member's address); a seed given as 64 bits keeps
// its low 32.
#define CORVANE_HASHABLE_VALUE_SEED32(T)                                          \
  U64 hash(U32 seed) const { return ::Corvane::detail::recordHash(*this, seed); } \
  using CorvaneHashableValueSelf = T

// A type with no stored attributes that only holds named constants: every object equals every
// other, is false, and has the empty text form. Opens a public section.
#define CORVANE_CONSTANT_SET(T)                                 \
 public:                                                        \
  static constexpr std::string_view typeName = "Corvane::" #T;  \
  static constexpr auto attributes() { return std::tuple<>(); } \
  CORVANE_VALUE_TYPE(T);                                        \
  constexpr T() noexcept = default;                             \
  using CorvaneConstantSetSelf = T
