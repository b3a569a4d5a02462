/*
 * Implements type-erased values and the registry that finds their types by name. A Value owns a
 * heap object and clones or frees it through its TypeInfo's TypeOps. Each TypeInfo operation first
 * checks that the value really is of its type. A TypeModule gathers TypeInfos under unique names.
 * ModuleRegistry owns registered modules, indexes every type by qualified name to its TypeInfo
 * inside the owning module, and guards both maps with a shared_mutex: exclusive for registration,
 * shared for look-ups.
 */
#include "corvane/platform/ModuleRegistry.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <shared_mutex>

namespace Quor {

NonHashableTypeError::NonHashableTypeError(std::string_view typeName)
    : std::logic_error("type '" + std::string(typeName) + "' is not hashable") {}

// --- Value -----------------------------------------------------------------------------------

Value::Value(const Value& other)
    : type_(other.type_),
      object_(other.object_ == nullptr ? nullptr : other.type_->ops_.clone(other.object_)) {}

// A moved-from value holds no object; using it throws std::logic_error.
Value::Value(Value&& other) noexcept : type_(other.type_), object_(other.object_) {
  // Leaves the source with no object, so its destructor's release destroys nothing and the object
  // is freed exactly once.
  other.object_ = nullptr;
}

// The clone is made before the old object is released, so if clone throws this value is left
// unchanged; the self check keeps self-assignment from destroying the object it is about to copy.
Value& Value::operator=(const Value& other) {
  if (this != &other) {
    void* copy = other.object_ == nullptr ? nullptr : other.type_->ops_.clone(other.object_);
    release();
    type_ = other.type_;
    object_ = copy;
  }
  return *this;
}

Value& Value::operator=(Value&& other) noexcept {
  if (this != &other) {
    release();
    type_ = other.type_;
    object_ = other.object_;
    other.object_ = nullptr;
  }
  return *this;
}

Value::~Value() { release(); }

// Destruction goes through the value's own type's ops, which know the C++ type; resetting object_
// makes a second release harmless.
void Value::release() noexcept {
  if (object_ != nullptr) type_->ops_.destroy(object_);
  object_ = nullptr;
}

// Used by as<T>: a moved-from value fails first, then the C++ type names are compared.
void Value::checkType(const char* cppTypeName) const {
  if (object_ == nullptr) throw std::logic_error("use of a moved-from Quor::Value");
  type_->checkCppType(cppTypeName);
}

// --- TypeInfo --------------------------------------------------------------------------------

TypeInfo::TypeInfo(std::string name, const TypeOps& ops) : name_(std::move(name)), ops_(ops) {}

bool TypeInfo::isCppType(const char* cppTypeName) const noexcept {
  // Names, not addresses: the same type seen from another shared object has another typeinfo.
  return std::strcmp(ops_.cppTypeName, cppTypeName) == 0;
}

void TypeInfo::checkCppType(const char* cppTypeName) const {
  if (!isCppType(cppTypeName)) {
    throw std::invalid_argument("the C++ type " + std::string(cppTypeName) +
                                " is not the type of '" + name_ + "'");
  }
}

// Accepts this TypeInfo, or another one with the same qualified name and C++ type name, as the
// same type seen from another shared object would be; a moved-from value fails only after the type
// check.
void TypeInfo::checkValue(const Value& value) const {
  if (value.type_ != this &&
      !(value.type_->name_ == name_ && isCppType(value.type_->ops_.cppTypeName))) {
    throw std::invalid_argument("a value of type '" + value.type_->name_ +
                                "' given to an operation of type '" + name_ + "'");
  }
  if (value.object_ == nullptr) throw std::logic_error("use of a moved-from Quor::Value");
}

Value TypeInfo::construct() const { return Value(*this, ops_.construct()); }

std::string TypeInfo::encode(const Value& value) const {
  checkValue(value);
  std::string out;
  ops_.encode(value.object_, out);
  return out;
}

// Any exception from the decoder passes through unchanged; on success the new object is owned by
// the returned Value at once.
Value TypeInfo::decode(std::string_view text) const { return Value(*this, ops_.decode(text)); }

bool TypeInfo::equal(const Value& a, const Value& b) const {
  checkValue(a);
  checkValue(b);
  return ops_.equal(a.object_, b.object_);
}

U64 TypeInfo::hash(const Value& value, U64 seed) const {
  // Hashability is checked first, so a non-hashable type throws NonHashableTypeError even when
  // given a value of another type.
  if (ops_.hash == nullptr) throw NonHashableTypeError(name_);
  checkValue(value);
  return ops_.hash(value.object_, seed);
}

// --- TypeModule ------------------------------------------------------------------------------

TypeModule::TypeModule(std::string name) : name_(std::move(name)) {}

// Names are compared by a linear scan of types_; a pointer from findType points into that vector,
// so a later addType that grows it can invalidate the pointer.
void TypeModule::addType(TypeInfo type) {
  if (findType(type.name()) != nullptr) {
    throw std::logic_error("type '" + type.name() + "' added twice to module '" + name_ + "'");
  }
  types_.push_back(std::move(type));
}

const TypeInfo* TypeModule::findType(std::string_view qualifiedName) const noexcept {
  for (const auto& type : types_) {
    if (type.name() == qualifiedName) return &type;
  }
  return nullptr;
}

const TypeInfo& TypeModule::type(std::string_view qualifiedName) const {
  if (const TypeInfo* type = findType(qualifiedName)) return *type;
  throw UnknownNameError("no type named '" + std::string(qualifiedName) + "' in module '" + name_ +
                         "'");
}

// --- ModuleRegistry --------------------------------------------------------------------------

struct ModuleRegistry::Impl {
  // Exclusive for registerModule and shared for every look-up, so look-ups from many threads can
  // run together.
  mutable std::shared_mutex mutex;
  // Modules never move once registered, so the pointers below stay valid.
  std::map<std::string, std::unique_ptr<TypeModule>, std::less<>> modules;
  // Maps each qualified type name to the TypeInfo inside its owning module; a name is unique
  // across all registered modules.
  std::map<std::string, const TypeInfo*, std::less<>> types;
};

ModuleRegistry::ModuleRegistry() : impl_(std::make_unique<Impl>()) {}
ModuleRegistry::~ModuleRegistry() = default;

ModuleRegistry& ModuleRegistry::instance() {
  // Never destroyed: values and look-ups stay valid while other static objects are torn down.
  static ModuleRegistry* const registry = new ModuleRegistry();
  return *registry;
}

// Every name is checked before anything is changed, so a refused module leaves both maps as they
// were. Example: a module with a fresh type plus a type named U5 that is already registered is
// refused whole, and its fresh type is not found afterwards.
void ModuleRegistry::registerModule(TypeModule module) {
  std::unique_lock lock(impl_->mutex);
  if (impl_->modules.contains(module.name())) {
    throw std::logic_error("type-definition module '" + module.name() + "' registered twice");
  }
  for (const auto& type : module.types()) {
    if (impl_->types.contains(type.name())) {
      throw std::logic_error("type '" + type.name() + "' of module '" + module.name() +
                             "' is already registered by module '" +
                             impl_->types.find(type.name())->second->moduleName() + "'");
    }
  }
  // The module goes onto the heap before its types are indexed, so the TypeInfo addresses stored
  // in types stay fixed when the unique_ptr later moves into modules.
  auto owned = std::make_unique<TypeModule>(std::move(module));
  for (auto& type : owned->types_) {
    type.moduleName_ = owned->name();
    impl_->types.emplace(type.name(), &type);
  }
  // The key is copied out before owned is moved from in the same call.
  const std::string name = owned->name();
  impl_->modules.emplace(name, std::move(owned));
}

// The pointer is used after the shared lock is released; it stays valid because registered modules
// are kept until the process exits.
const TypeModule* ModuleRegistry::findModule(std::string_view moduleName) const noexcept {
  std::shared_lock lock(impl_->mutex);
  const auto it = impl_->modules.find(moduleName);
  return it == impl_->modules.end() ? nullptr : it->second.get();
}

const TypeInfo* ModuleRegistry::findType(std::string_view qualifiedName) const noexcept {
  std::shared_lock lock(impl_->mutex);
  const auto it = impl_->types.find(qualifiedName);
  return it == impl_->types.end() ? nullptr : it->second;
}

const TypeModule& ModuleRegistry::module(std::string_view moduleName) const {
  if (const TypeModule* module = findModule(moduleName)) return *module;
  throw UnknownNameError("no type-definition module named '" + std::string(moduleName) + "'");
}

const TypeInfo& ModuleRegistry::type(std::string_view qualifiedName) const {
  if (const TypeInfo* type = findType(qualifiedName)) return *type;
  throw UnknownNameError("no type named '" + std::string(qualifiedName) + "'");
}

// std::map keeps the modules ordered by name, so the result is already sorted.
std::vector<const TypeModule*> ModuleRegistry::modules() const {
  std::shared_lock lock(impl_->mutex);
  std::vector<const TypeModule*> result;
  result.reserve(impl_->modules.size());
  for (const auto& [name, module] : impl_->modules) result.push_back(module.get());
  return result;
}

// When the registrar is a namespace-scope object this runs during static initialisation, and a
// duplicate name throws from there.
ModuleRegistrar::ModuleRegistrar(TypeModule module) {
  ModuleRegistry::instance().registerModule(std::move(module));
}

}  // namespace Quor
