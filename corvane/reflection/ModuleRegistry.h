#pragma once

// Reflection registry: the type-definition modules ("Corvane/QosBasicTypes", ...) and every type
// they define, reached by qualified name, with the operations that apply to each kind of type.
//
//   kind         what it is                               operations
//   enumeration  an 8-bit enumeration (QUOR_ENUM)         value operations; its members
//   value        a plain value type                       value operations; attributes
//   entity       a reference-counted node with a key      construct from a key; the key read as a
//                and one set                              value; the set's member test, add,
//                                                         delete, count and walks
//   driver       a driver class                           value operations (a driver has no
//                                                         attributes); its constants
//
// Value operations: construct the default, destroy, copy, encode to text, decode from text,
// equality, truth value and, where the type is hashable, hash. They work on Quor::Value, an owned
// object of a registered type.
//
// Attributes, by name or field id, listed in field-id order:
//   value     a stored attribute of a value type, or an entity's key: read as text through the
//             attribute's own text form and, when settable, written from text
//   set       an entity's collection (field id 1, the id under which its changes are published)
//   constant  a static constant of the type: read as text
//   callable  an operation of the type with named, typed arguments given as text, static or
//             called on a value; its result comes back as text
//
//   const Quor::TypeInfo& key = Quor::ModuleRegistry::instance().type("Corvane::PcpDeiMap");
//   Quor::Value value = key.decode("Corvane::PcpDeiMap(pcp=3, dei=1)");
//   key.set(value, "dei", "0");
//   std::string text = key.encode(value);                         // "Corvane::PcpDeiMap(pcp=3,
//   dei=0)" const Quor::TypeInfo& hw = registry.type("Corvane::QosTypeFwdPlus1HwValue");
//   hw.call("getQosTypeFwdPlus1HwValue",
//           {{"fapRev", "BCM88690_B0"}, {"qosTypeFwdPlus1", "qosTypeFwdPlus1TypeMpls"}});  // "2"
//
// A module registers itself when the library is loaded, from a static registrar in its .cc, so
// that linking the library is enough:
//
//   const Quor::ModuleRegistrar registrar(
//       Quor::TypeModule("Corvane/QosBasicTypes")
//           .add<Corvane::QosIntMapId>("Corvane::QosIntMapId", /*hashable=*/true)
//           .add(std::move(pcpDeiMapType)));
//
// TypeModule::add<T> derives the value operations from T's own members:
//   construct  T()
//   encode     Quor::valueToStrep(value)                       (AttrText.h)
//   decode     T::strepToValue(text) when T has it, else Quor::strepToValue<T>(text)
//   equality   operator== when T has it, else T::isEq(const void*, const void*)
//   truth      explicit operator bool when T has it, else "differs from T()"
//   hash       value.hash(seed) when T has it, else Quor::hashSingleAttr(seed, value) for integers,
//              enumerations and strings; only when registered hashable.
// Declaring a type hashable that has no hash is refused by add() (std::logic_error). Attributes
// are added to a TypeInfo before its module is registered (add, constant, callable).
//
// Failures (every one an exception; nothing here aborts):
//  * an unknown module, type or attribute name: Quor::UnknownNameError (std::out_of_range)
//    "no type-definition module named 'X'" / "no type named 'X'" /
//    "no attribute named 'x' in 'T'";
//  * an operation that does not apply to the attribute (setting one that is not settable,
//    calling one that is not callable, a set operation on a value attribute, ...), a wrong
//    argument name or count: Quor::AttributeError (std::invalid_argument) naming both;
//  * a bad text for an attribute or an argument: Pelago::RangeException or Quor::ParseError whose
//    text names the attribute or argument ("dei: U8::value < 0 or > 0xff not allowed");
//  * the hash of a type registered as not hashable: Quor::NonHashableTypeError
//    (std::logic_error) "type 'Corvane::PcpDeiMap' is not hashable";
//  * a value operation on an entity type, or an entity operation on another kind:
//    std::logic_error naming the type and its kind;
//  * registering a module or a type name twice: std::logic_error naming it (from a static
//    registrar this ends the process at load, as any exception there does);
//  * a Value or a node handed to the operation of another type: std::invalid_argument naming both.
//
// Registration normally happens at load; look-ups may run on any thread. Registered modules and
// their TypeInfo objects live until the process exits and never move. Operations on one value or
// entity are serialised by their users.

#include <concepts>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "corvane/platform/Export.h"
#include "corvane/platform/Node.h"
#include "corvane/platform/Publisher.h"
#include "corvane/platform/Types.h"
#include "corvane/reflection/AttrText.h"
#include "corvane/reflection/EnumType.h"
#include "corvane/reflection/Hash.h"
#include "corvane/reflection/TypeName.h"

namespace Quor {

class CORVANE_API NonHashableTypeError : public std::logic_error {
 public:
  explicit NonHashableTypeError(std::string_view typeName);
};

class CORVANE_API UnknownNameError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

// An attribute used in a way it does not support, or a call with wrong arguments.
// Arguments of a call that its precondition check refuses (callChecked): the call would have
// stopped the process on its fatal assertion.
class CORVANE_API PreconditionError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

class CORVANE_API AttributeError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Adding a false value (one equal to its type's default) to an entity's set.
class CORVANE_API SetFalseError : public AttributeError {
 public:
  // "cannot add a false value to 'intfs' of 'Corvane::CosToTcMapToIntf'"
  SetFalseError(std::string_view typeName, std::string_view attributeName);
};

enum class TypeKind : U8 { enumeration, value, entity, driver };
enum class AttrKind : U8 { value, set, constant, callable };

// "enumeration", "value", "entity", "driver"; "value", "set", "constant", "callable".
CORVANE_API std::string_view kindName(TypeKind kind) noexcept;
CORVANE_API std::string_view kindName(AttrKind kind) noexcept;

// The type-erased value operations of one type. Objects are heap-allocated by construct, clone
// and decode and released by destroy.
struct TypeOps {
  void* (*construct)();
  void* (*clone)(const void* object);
  void (*destroy)(void* object) noexcept;
  void (*encode)(const void* object, std::string& out);
  void* (*decode)(std::string_view text);
  bool (*equal)(const void* a, const void* b);
  U64 (*hash)(const void* object, U64 seed);  // nullptr: not hashable
  const char* cppTypeName;                    // typeid(T).name(), to check typed access
  bool (*truth)(const void* object);          // nullptr: "differs from the default"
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

// ---- Entities ----------------------------------------------------------------------------------

// One step of a walk over a set's members; implemented per entity class.
class CORVANE_API MemberWalk {
 public:
  virtual ~MemberWalk() = default;
  virtual bool atEnd() const = 0;
  virtual Value member() const = 0;
  virtual void advance() = 0;
};

// A walk over the members of one entity's set, in the set's order. While handles hold the entity
// the cursor holds it too; an entity that no handle holds must outlive its cursors.
class CORVANE_API MemberCursor {
 public:
  explicit MemberCursor(std::unique_ptr<MemberWalk> walk) noexcept : walk_(std::move(walk)) {}

  bool atEnd() const { return walk_->atEnd(); }
  // The member the cursor stands on; std::logic_error at the end.
  Value member() const { return walk_->member(); }
  // Moves to the next member; std::logic_error at the end.
  void advance() { walk_->advance(); }

 private:
  std::unique_ptr<MemberWalk> walk_;
};

// What the reflection needs from one entity class. Node arguments have been checked with
// isInstance() and member Values against memberType() before these are called.
class CORVANE_API EntityReflector {
 public:
  virtual ~EntityReflector() = default;

  virtual bool isInstance(const Pelago::Node& node) const noexcept = 0;
  virtual const TypeInfo& keyType() const = 0;
  virtual const TypeInfo& memberType() const = 0;

  // Whether the type is constructed through the reflection; construct() is called only then.
  virtual bool constructible() const noexcept = 0;
  virtual Pelago::Ptr<Pelago::Node> construct(const Value& key) const = 0;

  virtual Value key(const Pelago::Node& entity) const = 0;
  virtual bool isTrue(const Value& member) const = 0;
  virtual bool contains(const Pelago::Node& entity, const Value& member) const = 0;
  virtual void insert(Pelago::Node& entity, const Value& member) const = 0;
  virtual bool erase(Pelago::Node& entity, const Value& member) const = 0;
  virtual std::size_t count(const Pelago::Node& entity) const = 0;
  // From the first member, or from `from` (at the end when it is not a member).
  virtual std::unique_ptr<MemberWalk> walk(const Pelago::Node& entity, const Value* from) const = 0;
};

// ---- Attributes --------------------------------------------------------------------------------

// An argument of a callable attribute.
struct ArgumentInfo {
  std::string name;
  std::string typeName;
  const char* cppTypeName = nullptr;  // to replace typeName by the registered name
};

// An argument given to a call: its name and its value as text.
struct Argument {
  std::string_view name;
  std::string_view text;
};

class CORVANE_API AttributeInfo {
 public:
  // The type-erased operations behind an attribute.
  struct Ops {
    // value: appends the attribute's text; constant: unused (the text is stored).
    void (*get)(const void* object, std::string& out) = nullptr;
    // value: decodes the whole text into the attribute; nullptr when not settable.
    void (*set)(void* object, std::string_view text) = nullptr;
    // callable: decodes the arguments (in declaration order, named for errors), calls, and gives
    // the result's text (nullopt for none). self is nullptr for a static callable.
    std::optional<std::string> (*call)(void* self, std::span<const std::string_view> texts,
                                       std::span<const ArgumentInfo> arguments) = nullptr;
    // callable: decodes the arguments as call does and throws PreconditionError where the call
    // would stop on a fatal assertion; nullptr when every decodable argument is accepted.
    void (*check)(const void* self, std::span<const std::string_view> texts,
                  std::span<const ArgumentInfo> arguments) = nullptr;
    // The attribute's type record (value and constant kinds).
    const TypeInfo& (*type)() = nullptr;
  };

  // A stored attribute of a value type.
  static AttributeInfo stored(std::string name, std::string typeName, const char* cppTypeName,
                              const Ops& ops);
  // A static constant; `text` is its value's text form.
  static AttributeInfo constant(std::string name, std::string typeName, const char* cppTypeName,
                                std::string text, const Ops& ops);
  // An operation; `resultTypeName` is "void" for none.
  static AttributeInfo callable(std::string name, std::string resultTypeName,
                                const char* resultCppTypeName, bool isStatic,
                                std::vector<ArgumentInfo> arguments, const Ops& ops);

  const std::string& name() const noexcept { return name_; }
  AttrKind kind() const noexcept { return kind_; }
  // The attribute's type; for a set the members' type; for a callable the result's ("void").
  const std::string& typeName() const;
  // Its number within the type: the attributes in declaration order from 0 (for an entity, the key
  // is 0 and the set 1, the id under which the set's changes are published).
  Pelago::FieldId fieldId() const noexcept { return fieldId_; }
  // Whether the attribute is written through the reflection (set) on a value.
  bool settable() const noexcept { return ops_.set != nullptr; }
  // For callables: static (no value needed) or called on a value.
  bool isStatic() const noexcept { return isStatic_; }
  // For callables: the arguments in declaration order.
  const std::vector<ArgumentInfo>& arguments() const noexcept { return arguments_; }
  // For constants: the value's text.
  const std::string& constantText() const noexcept { return constantText_; }
  // The type record of a value, set or constant attribute (for a set, of its members);
  // AttributeError for a callable.
  const TypeInfo& type() const;

 private:
  friend class TypeInfo;
  friend class ModuleRegistry;
  AttributeInfo() = default;

  std::string ownerName_;  // the type that holds the attribute, for messages
  std::string name_;
  AttrKind kind_ = AttrKind::value;
  std::string typeName_;
  const char* cppTypeName_ = nullptr;
  Pelago::FieldId fieldId_ = 0;
  bool isStatic_ = false;
  std::vector<ArgumentInfo> arguments_;
  std::string constantText_;
  Ops ops_;
  std::shared_ptr<const EntityReflector> entity_;  // for an entity's key and set
};

// ---- Types -------------------------------------------------------------------------------------

class CORVANE_API TypeInfo {
 public:
  // An enumeration, value type or driver class with the given value operations.
  TypeInfo(std::string name, const TypeOps& ops, TypeKind kind = TypeKind::value);
  // An entity type: its key attribute (field id 0, read-only) and its set (field id 1).
  TypeInfo(std::string name, std::string keyName, std::string collectionName,
           std::shared_ptr<const EntityReflector> reflector);

  const std::string& name() const noexcept { return name_; }
  // The module the type belongs to; empty until its module is registered.
  const std::string& moduleName() const noexcept { return moduleName_; }
  TypeKind kind() const noexcept { return kind_; }
  bool hashable() const noexcept { return ops_.hash != nullptr; }
  bool isCppType(const char* cppTypeName) const noexcept;

  // ---- Value operations (enumerations, value types, driver classes) ----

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
  // The truth value.
  bool isTrue(const Value& value) const;
  // The members of an enumeration in declaration order; empty for other kinds.
  std::span<const EnumMember<unsigned char>> members() const noexcept { return members_; }

  // ---- Attributes (every kind) ----

  // In field-id order.
  const std::vector<AttributeInfo>& attributes() const noexcept { return attributes_; }
  // UnknownNameError for an unknown name.
  const AttributeInfo& attribute(std::string_view attrName) const;
  const AttributeInfo* findAttribute(std::string_view attrName) const noexcept;
  // The text of a value or constant attribute of a value.
  std::string get(const Value& value, std::string_view attrName) const;
  // Writes a settable value attribute from its text; on failure the value is unchanged.
  void set(Value& value, std::string_view attrName, std::string_view text) const;
  // Calls a static callable attribute, or one called on `self`. Every argument must be given once,
  // by name, in any order. The result's text, or nullopt when it has none.
  std::optional<std::string> call(std::string_view attrName,
                                  std::span<const Argument> arguments) const;
  std::optional<std::string> call(Value& self, std::string_view attrName,
                                  std::span<const Argument> arguments) const;
  // As call, after the callable's precondition check (registered with it, see callable): a
  // PreconditionError instead of a fatal assertion, for callers that take arguments from outside.
  std::optional<std::string> callChecked(std::string_view attrName,
                                         std::span<const Argument> arguments) const;
  std::optional<std::string> callChecked(Value& self, std::string_view attrName,
                                         std::span<const Argument> arguments) const;
  std::optional<std::string> call(std::string_view attrName,
                                  std::initializer_list<Argument> arguments) const {
    return call(attrName, std::span<const Argument>(arguments.begin(), arguments.size()));
  }
  std::optional<std::string> call(Value& self, std::string_view attrName,
                                  std::initializer_list<Argument> arguments) const {
    return call(self, attrName, std::span<const Argument>(arguments.begin(), arguments.size()));
  }

  // ---- Entity operations ----

  bool isInstance(const Pelago::Node& node) const noexcept;
  // Whether entities of the type are constructed through the reflection.
  bool constructible() const noexcept;
  // A new entity with that key (use count 1, held by the returned handle); std::logic_error when
  // the type is not constructed through the reflection.
  Pelago::Ptr<Pelago::Node> construct(const Value& key) const;
  // The value of the key attribute.
  Value value(const Pelago::Node& entity, std::string_view attrName) const;
  // The text of the key attribute or of a constant.
  std::string get(const Pelago::Node& entity, std::string_view attrName) const;
  // The set attribute `attrName`.
  bool contains(const Pelago::Node& entity, std::string_view attrName, const Value& member) const;
  // SetFalseError for a false member; the set is then unchanged.
  void insert(Pelago::Node& entity, std::string_view attrName, const Value& member) const;
  // True when `member` was a member.
  bool erase(Pelago::Node& entity, std::string_view attrName, const Value& member) const;
  std::size_t count(const Pelago::Node& entity, std::string_view attrName) const;
  MemberCursor begin(const Pelago::Node& entity, std::string_view attrName) const;
  // A walk that starts at `member`; at its end at once when `member` is not a member.
  MemberCursor find(const Pelago::Node& entity, std::string_view attrName,
                    const Value& member) const;

  // ---- Building, before the module is registered ----

  // Appends an attribute with the next field id; std::logic_error for a name already used.
  TypeInfo& add(AttributeInfo attribute) &;
  TypeInfo&& add(AttributeInfo attribute) && { return std::move(add(std::move(attribute))); }
  // A static constant of the type.
  template <class C>
  TypeInfo& constant(std::string constName, const C& value) &;
  template <class C>
  TypeInfo&& constant(std::string constName, const C& value) && {
    return std::move(constant(std::move(constName), value));
  }
  // An operation of the type: F is a function (static) or a member function (called on a value);
  // argumentNames name its parameters in order. Check, where given, is F's precondition test for
  // callChecked: a function taking F's arguments as const references (preceded by the value, for
  // a member function) that throws PreconditionError for arguments F would stop on.
  template <auto F, auto Check = nullptr>
  TypeInfo& callable(std::string callName, std::vector<std::string> argumentNames) &;
  template <auto F, auto Check = nullptr>
  TypeInfo&& callable(std::string callName, std::vector<std::string> argumentNames) && {
    return std::move(callable<F, Check>(std::move(callName), std::move(argumentNames)));
  }
  // The members of an enumeration.
  void membersAre(std::span<const EnumMember<unsigned char>> members) noexcept {
    members_ = members;
  }

 private:
  friend class Value;
  friend class ModuleRegistry;
  void checkCppType(const char* cppTypeName) const;
  void checkValue(const Value& value) const;
  void requireValues(std::string_view operation) const;
  const EntityReflector& requireEntity(std::string_view operation) const;
  const AttributeInfo& checkedEntityAttribute(const Pelago::Node& entity, std::string_view attrName,
                                              AttrKind kind) const;
  void checkMember(const AttributeInfo& attr, const Value& member) const;
  std::optional<std::string> invoke(void* self, const AttributeInfo& attr, bool checked,
                                    std::span<const Argument> arguments) const;

  std::string name_;
  std::string moduleName_;
  TypeKind kind_;
  TypeOps ops_{};
  std::shared_ptr<const EntityReflector> entity_;
  std::span<const EnumMember<unsigned char>> members_;
  std::vector<AttributeInfo> attributes_;
};

namespace detail {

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
concept Hashable =
    SelfHashing<T> || std::is_integral_v<T> || std::is_enum_v<T> || std::is_same_v<T, std::string>;

template <class T>
bool isEqual(const T& a, const T& b) {
  if constexpr (EqualityComparable<T>) {
    return a == b;
  } else {
    return T::isEq(&a, &b);
  }
}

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
    return isEqual(*static_cast<const T*>(a), *static_cast<const T*>(b));
  };
  ops.truth = [](const void* object) -> bool {
    const T& value = *static_cast<const T*>(object);
    if constexpr (std::is_constructible_v<bool, const T&> && !std::is_enum_v<T>) {
      return static_cast<bool>(value);
    } else {
      return !isEqual(value, T());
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

// Decodes the whole text of an argument named `name`; failures name it.
template <class T>
T decodeArgument(std::string_view text, std::string_view name) {
  CharRange range(text);
  T value = decodeAttr<T>(range, name);
  try {
    range.needAllConsumed();
  } catch (const ParseError& error) {
    rethrowFromDeserializeAttr(error, name);
  }
  return value;
}

template <class T>
using Arg = std::remove_cvref_t<T>;

// Decodes the arguments in declaration order (a braced list is evaluated left to right), so the
// first bad argument is the one reported.
template <class... A, std::size_t... I>
std::tuple<Arg<A>...> decodeArguments([[maybe_unused]] std::span<const std::string_view> texts,
                                      [[maybe_unused]] std::span<const ArgumentInfo> arguments,
                                      std::index_sequence<I...>) {
  return std::tuple<Arg<A>...>{decodeArgument<Arg<A>>(texts[I], arguments[I].name)...};
}

template <class R, class Call>
std::optional<std::string> resultOf(Call&& call) {
  if constexpr (std::is_void_v<R>) {
    call();
    return std::nullopt;
  } else {
    return valueToStrep<Arg<R>>(call());
  }
}

template <class R>
constexpr std::string_view resultTypeName() {
  if constexpr (std::is_void_v<R>) {
    return "void";
  } else {
    return TypeName<Arg<R>>::value;
  }
}

template <class R>
const char* resultCppTypeName() {
  if constexpr (std::is_void_v<R>) {
    return nullptr;
  } else {
    return typeid(Arg<R>).name();
  }
}

// How a function or member function is called with arguments given as text: F takes arguments
// A... and returns R; Self is the object type a member function is called on (const for a const
// member function), void for a function.
template <auto F, class Self, class R, class... A>
struct CallableWith {
  static constexpr bool isStatic = std::is_void_v<Self>;
  static constexpr std::size_t arity = sizeof...(A);
  using Result = R;
  static std::vector<const char*> argumentCppTypeNames() { return {typeid(Arg<A>).name()...}; }
  static std::vector<std::string_view> argumentTypeNames() { return {TypeName<Arg<A>>::value...}; }
  static std::optional<std::string> call([[maybe_unused]] void* self,
                                         std::span<const std::string_view> texts,
                                         std::span<const ArgumentInfo> arguments) {
    auto decoded = decodeArguments<A...>(texts, arguments, std::index_sequence_for<A...>{});
    if constexpr (isStatic) {
      return resultOf<R>([&]() -> R { return std::apply(F, std::move(decoded)); });
    } else {
      Self& object = *static_cast<Self*>(self);
      return resultOf<R>([&]() -> R {
        return std::apply([&](auto&&... args) -> R { return (object.*F)(std::move(args)...); },
                          std::move(decoded));
      });
    }
  }
  template <auto Check>
  static void check([[maybe_unused]] const void* self, std::span<const std::string_view> texts,
                    std::span<const ArgumentInfo> arguments) {
    const auto decoded = decodeArguments<A...>(texts, arguments, std::index_sequence_for<A...>{});
    if constexpr (isStatic) {
      std::apply(Check, decoded);
    } else {
      const auto& object = *static_cast<const std::remove_const_t<Self>*>(self);
      std::apply([&](const auto&... args) { Check(object, args...); }, decoded);
    }
  }
};

template <auto F>
struct Callable;

template <class R, bool NE, class... A, R (*F)(A...) noexcept(NE)>
struct Callable<F> : CallableWith<F, void, R, A...> {};

template <class C, class R, bool NE, class... A, R (C::*F)(A...) noexcept(NE)>
struct Callable<F> : CallableWith<F, C, R, A...> {};

template <class C, class R, bool NE, class... A, R (C::*F)(A...) const noexcept(NE)>
struct Callable<F> : CallableWith<F, const C, R, A...> {};

}  // namespace detail

// One type-definition module: a name and its types in registration order.
class CORVANE_API TypeModule {
 public:
  explicit TypeModule(std::string name);

  // Registers T with the value operations derived from its members (an enumeration declared with
  // QUOR_ENUM is registered as kind enumeration, with its members).
  template <class T>
  TypeModule& add(std::string qualifiedName, bool hashable) & {
    TypeInfo info(std::move(qualifiedName), detail::makeTypeOps<T>(hashable),
                  DeclaredEnum<T> ? TypeKind::enumeration : TypeKind::value);
    if constexpr (DeclaredEnum<T>) info.membersAre(quorEnumType(T{}).members());
    addType(std::move(info));
    return *this;
  }
  template <class T>
  TypeModule&& add(std::string qualifiedName, bool hashable) && {
    return std::move(add<T>(std::move(qualifiedName), hashable));
  }
  TypeModule& add(TypeInfo type) & {
    addType(std::move(type));
    return *this;
  }
  TypeModule&& add(TypeInfo type) && { return std::move(add(std::move(type))); }
  // std::logic_error when the module already holds a type of that name.
  void addType(TypeInfo type);

  const std::string& name() const noexcept { return name_; }
  // Every type of the module, of every kind, in registration order.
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
  // registered; nothing is registered then. The type names of attributes and arguments that name
  // a type of this module or of one registered before become that type's registered name.
  void registerModule(TypeModule module);

  // UnknownNameError for unknown names.
  const TypeModule& module(std::string_view moduleName) const;
  const TypeInfo& type(std::string_view qualifiedName) const;
  const TypeModule* findModule(std::string_view moduleName) const noexcept;
  const TypeInfo* findType(std::string_view qualifiedName) const noexcept;
  // The first registered type whose C++ type has this typeid name, or nullptr.
  const TypeInfo* findCppType(const char* cppTypeName) const noexcept;
  // The entity type of a node, or nullptr when it is not a registered entity.
  const TypeInfo* typeOf(const Pelago::Node& node) const noexcept;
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

// The type record of the C++ type T: its registered type, or else a record of its own, named
// TypeName<T>, that is registered in no module (the host's types that attributes and entity keys
// use). Looked up on the first call, which must come after the libraries' registration at load.
template <class T>
const TypeInfo& typeRecordOf() {
  static const TypeInfo& type = []() -> const TypeInfo& {
    if (const TypeInfo* registered = ModuleRegistry::instance().findCppType(typeid(T).name())) {
      return *registered;
    }
    // Never destroyed, like the registry's records: values may outlive static destruction.
    return *new TypeInfo(std::string(TypeName<T>::value),
                         detail::makeTypeOps<T>(detail::Hashable<T>));
  }();
  return type;
}

template <class C>
TypeInfo& TypeInfo::constant(std::string constName, const C& value) & {
  AttributeInfo::Ops ops;
  ops.type = &typeRecordOf<C>;
  return add(AttributeInfo::constant(std::move(constName), std::string(TypeName<C>::value),
                                     typeid(C).name(), valueToStrep(value), ops));
}

template <auto F, auto Check>
TypeInfo& TypeInfo::callable(std::string callName, std::vector<std::string> argumentNames) & {
  using Call = detail::Callable<F>;
  if (argumentNames.size() != Call::arity) {
    throw std::logic_error("callable '" + callName + "' of '" + name_ + "' takes " +
                           std::to_string(Call::arity) + " arguments, " +
                           std::to_string(argumentNames.size()) + " names given");
  }
  const std::vector<const char*> cppNames = Call::argumentCppTypeNames();
  const std::vector<std::string_view> typeNames = Call::argumentTypeNames();
  std::vector<ArgumentInfo> arguments;
  for (std::size_t i = 0; i < argumentNames.size(); ++i) {
    arguments.push_back({std::move(argumentNames[i]), std::string(typeNames[i]), cppNames[i]});
  }
  AttributeInfo::Ops ops;
  ops.call = &Call::call;
  if constexpr (!std::is_null_pointer_v<decltype(Check)>) ops.check = &Call::template check<Check>;
  using R = typename Call::Result;
  return add(AttributeInfo::callable(std::move(callName), std::string(detail::resultTypeName<R>()),
                                     detail::resultCppTypeName<R>(), Call::isStatic,
                                     std::move(arguments), ops));
}

}  // namespace Quor
