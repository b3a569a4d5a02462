#pragma once

// Reflection registry of type-definition modules ("Corvane/QosBasicTypes", ...) and their value
// types. Through it a type is reached by its qualified name and its values are constructed,
// encoded to text, decoded from text, compared and hashed without knowing the C++ type.
//
// A module registers itself when the library is loaded, from a static registrar in its .cc, so
// that linking the library is enough:
//
//   namespace {
//   const Quor::ModuleRegistrar registrar(
//       Quor::TypeModule("Corvane/QosBasicTypes")
//           .add<Corvane::PcpDeiMap>("Corvane::PcpDeiMap", /*hashable=*/false)
//           .add<Corvane::QosProfile>("Corvane::QosProfile", /*hashable=*/true));
//   }
//
// TypeModule::add<T> derives the operations from T's own members:
//   construct  T()
//   encode     Quor::valueToStrep(value)                       (AttrText.h)
//   decode     T::strepToValue(text) when T has it, else Quor::strepToValue<T>(text)
//   equality   operator== when T has it, else T::isEq(const void*, const void*)
//   hash       value.hash(seed) when T has it, else Quor::hashSingleAttr(seed, value) for integers
//              and enumerations; only when registered hashable.
// Declaring a type hashable that has no hash is refused by add() (std::logic_error).
//
// Failures:
//  * an unknown module or type name: Quor::UnknownNameError (std::out_of_range)
//    "no type-definition module named 'X'" / "no type named 'X'";
//  * the hash of a type registered as not hashable: Quor::NonHashableTypeError
//    (std::logic_error) "type 'Corvane::PcpDeiMap' is not hashable";
//  * registering a module or a type name twice: std::logic_error naming it (from a static
//    registrar this ends the process at load, as any exception there does);
//  * a Value handed to the operation of another type: std::invalid_argument naming both types.
//
// Registration normally happens at load; look-ups may run on any thread. Registered modules and
// their TypeInfo objects live until the process exits and never move.

#include <concepts>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "corvane/platform/AttrText.h"
#include "corvane/platform/Export.h"
#include "corvane/platform/Hash.h"
#include "corvane/platform/Types.h"

namespace Quor {

class CORVANE_API NonHashableTypeError : public std::logic_error {
 public:
  explicit NonHashableTypeError(std::string_view typeName);
};

class CORVANE_API UnknownNameError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

// The type-erased operations of one type. Objects are heap-allocated by construct, clone and
// decode and released by destroy.
struct TypeOps {
  void* (*construct)();
  void* (*clone)(const void* object);
  void (*destroy)(void* object) noexcept;
  void (*encode)(const void* object, std::string& out);
  void* (*decode)(std::string_view text);
  bool (*equal)(const void* a, const void* b);
  U64 (*hash)(const void* object, U64 seed);  // nullptr: not hashable
  const char* cppTypeName;                    // typeid(T).name(), to check typed access
};

class TypeInfo;

// An owned value of a registered type. It must not outlive its TypeInfo (registered ones live for
// the whole process).
class CORVANE_API Value {
 public:
  Value(const Value& other);
  Value(Value&& other) noexcept;
  Value& operator=(const Value& other);
  Value& operator=(Value&& other) noexcept;
  ~Value();

  const TypeInfo& type() const noexcept { return *type_; }
  const void* data() const noexcept { return object_; }

  // The value as its C++ type; std::invalid_argument when T is not the value's type.
  template <class T>
  const T& as() const {
    checkType(typeid(T).name());
    return *static_cast<const T*>(object_);
  }
  template <class T>
  T& as() {
    checkType(typeid(T).name());
    return *static_cast<T*>(object_);
  }

 private:
  friend class TypeInfo;
  Value(const TypeInfo& type, void* object) noexcept : type_(&type), object_(object) {}
  void checkType(const char* cppTypeName) const;
  void release() noexcept;

  const TypeInfo* type_;
  void* object_;
};

class CORVANE_API TypeInfo {
 public:
  TypeInfo(std::string name, const TypeOps& ops);

  const std::string& name() const noexcept { return name_; }
  // The module the type belongs to; empty until its module is registered.
  const std::string& moduleName() const noexcept { return moduleName_; }
  bool hashable() const noexcept { return ops_.hash != nullptr; }

  // The default value.
  Value construct() const;
  // A value of this type holding a copy of `value`; std::invalid_argument for another C++ type.
  template <class T>
  Value wrap(const T& value) const {
    checkCppType(typeid(T).name());
    return Value(*this, new T(value));
  }
  // The text form.
  std::string encode(const Value& value) const;
  // Decodes a whole text: Quor::ParseError or Pelago::RangeException on bad text.
  Value decode(std::string_view text) const;
  bool equal(const Value& a, const Value& b) const;
  // NonHashableTypeError for a type registered as not hashable.
  U64 hash(const Value& value, U64 seed = 0) const;

  bool isCppType(const char* cppTypeName) const noexcept;

 private:
  friend class Value;
  friend class ModuleRegistry;
  void checkCppType(const char* cppTypeName) const;
  void checkValue(const Value& value) const;

  std::string name_;
  std::string moduleName_;
  TypeOps ops_;
};

namespace Detail {

template <class T>
concept HasStaticStrepToValue = requires(const std::string& text) {
  { T::strepToValue(text) } -> std::convertible_to<T>;
};
template <class T>
concept HasIsEq = requires(const void* a, const void* b) {
  { T::isEq(a, b) } -> std::convertible_to<bool>;
};
template <class T>
concept EqualityComparable = requires(const T& a, const T& b) {
  { a == b } -> std::convertible_to<bool>;
};
template <class T>
concept Hashable = SelfHashing<T> || std::is_integral_v<T> || std::is_enum_v<T>;

template <class T>
TypeOps makeTypeOps(bool hashable) {
  static_assert(HasIsEq<T> || EqualityComparable<T>,
                "a registered type needs operator== or static isEq(const void*, const void*)");
  TypeOps ops{};
  ops.construct = []() -> void* { return new T(); };
  ops.clone = [](const void* object) -> void* { return new T(*static_cast<const T*>(object)); };
  ops.destroy = [](void* object) noexcept { delete static_cast<T*>(object); };
  ops.encode = [](const void* object, std::string& out) {
    AttrCodec<T>::encode(out, *static_cast<const T*>(object));
  };
  ops.decode = [](std::string_view text) -> void* {
    if constexpr (HasStaticStrepToValue<T>) {
      return new T(T::strepToValue(std::string(text)));
    } else {
      return new T(Quor::strepToValue<T>(text));
    }
  };
  ops.equal = [](const void* a, const void* b) -> bool {
    if constexpr (EqualityComparable<T>) {
      return *static_cast<const T*>(a) == *static_cast<const T*>(b);
    } else {
      return T::isEq(a, b);
    }
  };
  if (hashable) {
    if constexpr (Hashable<T>) {
      ops.hash = [](const void* object, U64 seed) -> U64 {
        return hashSingleAttr(seed, *static_cast<const T*>(object));
      };
    } else {
      throw std::logic_error(std::string("a type registered as hashable has no hash: ") +
                             typeid(T).name());
    }
  }
  ops.cppTypeName = typeid(T).name();
  return ops;
}

}  // namespace Detail

// One type-definition module: a name and its types in registration order.
class CORVANE_API TypeModule {
 public:
  explicit TypeModule(std::string name);

  template <class T>
  TypeModule& add(std::string qualifiedName, bool hashable) & {
    addType(TypeInfo(std::move(qualifiedName), Detail::makeTypeOps<T>(hashable)));
    return *this;
  }
  template <class T>
  TypeModule&& add(std::string qualifiedName, bool hashable) && {
    return std::move(add<T>(std::move(qualifiedName), hashable));
  }
  // std::logic_error when the module already holds a type of that name.
  void addType(TypeInfo type);

  const std::string& name() const noexcept { return name_; }
  const std::vector<TypeInfo>& types() const noexcept { return types_; }
  // UnknownNameError when the module has no such type.
  const TypeInfo& type(std::string_view qualifiedName) const;
  const TypeInfo* findType(std::string_view qualifiedName) const noexcept;

 private:
  friend class ModuleRegistry;
  std::string name_;
  std::vector<TypeInfo> types_;
};

class CORVANE_API ModuleRegistry {
 public:
  // The process-wide registry (created on first use).
  static ModuleRegistry& instance();

  // std::logic_error when a module of that name, or a type of one of its type names, is already
  // registered; nothing is registered then.
  void registerModule(TypeModule module);

  // UnknownNameError for unknown names.
  const TypeModule& module(std::string_view moduleName) const;
  const TypeInfo& type(std::string_view qualifiedName) const;
  const TypeModule* findModule(std::string_view moduleName) const noexcept;
  const TypeInfo* findType(std::string_view qualifiedName) const noexcept;
  // Every registered module, ordered by name.
  std::vector<const TypeModule*> modules() const;

  ModuleRegistry(const ModuleRegistry&) = delete;
  ModuleRegistry& operator=(const ModuleRegistry&) = delete;

 private:
  ModuleRegistry();
  ~ModuleRegistry();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Registers a module when constructed; meant for a static object in the module's .cc.
class CORVANE_API ModuleRegistrar {
 public:
  explicit ModuleRegistrar(TypeModule module);
};

}  // namespace Quor
