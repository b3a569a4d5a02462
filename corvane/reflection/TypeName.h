#pragma once

// The name under which the reflection shows a C++ type: Quor::TypeName<T>::value.
//
//   a class with `static constexpr std::string_view typeName`   that name ("Corvane::PcpDeiMap")
//   an enumeration declared with QUOR_ENUM                      its declared name ("QosVarType");
//                                                               the registry replaces it by the
//                                                               registered, qualified name
//   the integer types, bool, strings, Raw128, Raw256            "U8" ... "U64", "bool",
//                                                               "Pelago::String", "Raw128",
//                                                               "Raw256"
//   the host's value types                                      specialised beside them
//                                                               (HostTypes.h)
//
// A type without a name is a compile error where its name is asked for.

#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>

#include "corvane/platform/Types.h"
#include "corvane/reflection/EnumType.h"

namespace Quor {

namespace detail {
template <class T>
concept NamedClass = requires {
  { T::typeName } -> std::convertible_to<std::string_view>;
};
template <class T>
inline constexpr bool alwaysFalse = false;
}  // namespace detail

template <class T>
struct TypeName {
  static constexpr std::string_view value = [] {
    if constexpr (detail::NamedClass<T>) {
      return std::string_view(T::typeName);
    } else if constexpr (DeclaredEnum<T>) {
      return quorEnumType(T{}).typeName();
    } else {
      static_assert(detail::alwaysFalse<T>, "no reflection name for this type");
      return std::string_view();
    }
  }();
};

#define QUOR_TYPE_NAME(Type, Name)                  \
  template <>                                       \
  struct TypeName<Type> {                           \
    static constexpr std::string_view value = Name; \
  }
QUOR_TYPE_NAME(U8, "U8");
QUOR_TYPE_NAME(U16, "U16");
QUOR_TYPE_NAME(U32, "U32");
QUOR_TYPE_NAME(U64, "U64");
QUOR_TYPE_NAME(bool, "bool");
QUOR_TYPE_NAME(std::string, "Pelago::String");
QUOR_TYPE_NAME(Raw128, "Raw128");
QUOR_TYPE_NAME(Raw256, "Raw256");

}  // namespace Quor
