/*
 * Implements the reflection registry and the objects it holds. A Value owns one object, which it
 * copies and frees through its type's clone and destroy ops. AttributeInfo factories build stored,
 * constant and callable attributes. TypeInfo runs value operations through its function table
 * after checking each value's type, and runs entity operations through an EntityReflector that
 * supplies a node's key and its set of members. Types are collected in a TypeModule.
 * registerModule moves that module into the process-wide ModuleRegistry and indexes its types by
 * name, by C++ type name and, for entities, in a list that typeOf scans. Look-ups take a shared
 * lock and registration takes the exclusive lock.
 */
#include "corvane/reflection/ModuleRegistry.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <shared_mutex>

#include "corvane/reflection/internal/Quoted.h"

namespace Quor {
namespace {

using detail::quoted;

// "'attr' of 'Type'"
std::string describe(std::string_view attrName, std::string_view typeName) {
  return quoted(attrName) + " of " + quoted(typeName);
}

// Joins the argument names for error messages: arguments a and b give "a, b", and no arguments
// give "none".
std::string argumentList(const std::vector<ArgumentInfo>& arguments) {
  if (arguments.empty()) return "none";
  std::string text;
  for (const ArgumentInfo& argument : arguments) {
    if (!text.empty()) text += ", ";
    text += argument.name;
  }
  return text;
}

}  // namespace

NonHashableTypeError::NonHashableTypeError(std::string_view typeName)
    : std::logic_error("type '" + std::string(typeName) + "' is not hashable") {}

SetFalseError::SetFalseError(std::string_view typeName, std::string_view attributeName)
    : AttributeError("cannot add a false value to " + describe(attributeName, typeName)) {}

std::string_view kindName(TypeKind kind) noexcept {
  switch (kind) {
    case TypeKind::enumeration:
      return "enumeration";
    case TypeKind::value:
      return "value";
    case TypeKind::entity:
      return "entity";
    case TypeKind::driver:
      return "driver";
  }
  // Reached only by a number outside the listed enumerators, for example a cast integer.
  return "unknown";
}

std::string_view kindName(AttrKind kind) noexcept {
  switch (kind) {
    case AttrKind::value:
      return "value";
    case AttrKind::set:
      return "set";
    case AttrKind::constant:
      return "constant";
    case AttrKind::callable:
      return "callable";
  }
  return "unknown";
}

// --- Value -----------------------------------------------------------------------------------

Value::Value(const Value& other)
    : type_(other.type_),
      object_(other.object_ == nullptr ? nullptr : other.type_->ops_.clone(other.object_)) {}

// A moved-from value holds no object; using it throws std::logic_error.
Value::Value(Value&& other) noexcept : type_(other.type_), object_(other.object_) {
  // The source keeps its type_ but loses its object, so its destructor frees nothing and checkType
  // throws for it.
  other.object_ = nullptr;
}

Value& Value::operator=(const Value& other) {
  if (this != &other) {
    // The clone is made before the old object is released, so a throwing clone leaves *this
    // unchanged.
    void* copy = other.object_ == nullptr ? nullptr : other.type_->ops_.clone(other.object_);
    release();
    type_ = other.type_;
    object_ = copy;
  }
  return *this;
}

Value& Value::operator=(Value&& other) noexcept {
  // Without this guard a self-move would free the object and then keep the freed pointer.
  if (this != &other) {
    release();
    type_ = other.type_;
    object_ = other.object_;
    other.object_ = nullptr;
  }
  return *this;
}

Value::~Value() { release(); }

void Value::release() noexcept {
  // Clearing object_ makes a second release harmless.
  if (object_ != nullptr) type_->ops_.destroy(object_);
  object_ = nullptr;
}

void Value::checkType(const char* cppTypeName) const {
  // The moved-from check comes before the type check, so a moved-from value reports that fault
  // first.
  if (object_ == nullptr) throw std::logic_error("use of a moved-from Quor::Value");
  type_->checkCppType(cppTypeName);
}

// --- AttributeInfo ---------------------------------------------------------------------------

AttributeInfo AttributeInfo::stored(std::string name, std::string typeName, const char* cppTypeName,
                                    const Ops& ops) {
  AttributeInfo attr;
  attr.name_ = std::move(name);
  attr.kind_ = AttrKind::value;
  attr.typeName_ = std::move(typeName);
  attr.cppTypeName_ = cppTypeName;
  // A stored attribute keeps every op as given, including set.
  attr.ops_ = ops;
  return attr;
}

AttributeInfo AttributeInfo::constant(std::string name, std::string typeName,
                                      const char* cppTypeName, std::string text, const Ops& ops) {
  AttributeInfo attr;
  attr.name_ = std::move(name);
  attr.kind_ = AttrKind::constant;
  attr.typeName_ = std::move(typeName);
  attr.cppTypeName_ = cppTypeName;
  attr.constantText_ = std::move(text);
  attr.ops_ = ops;
  // A constant's text is fixed, so its set op is cleared.
  attr.ops_.set = nullptr;
  return attr;
}

AttributeInfo AttributeInfo::callable(std::string name, std::string resultTypeName,
                                      const char* resultCppTypeName, bool isStatic,
                                      std::vector<ArgumentInfo> arguments, const Ops& ops) {
  // Compares every pair of argument names once (j < i), so a duplicate pair throws before the
  // attribute is built.
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      if (arguments[i].name == arguments[j].name) {
        throw std::logic_error("callable " + quoted(name) + " names two arguments " +
                               quoted(arguments[i].name));
      }
    }
  }
  // A callable with no call op is rejected when it is built, not when it is first invoked.
  if (ops.call == nullptr) throw std::logic_error("callable " + quoted(name) + " has no call");
  AttributeInfo attr;
  attr.name_ = std::move(name);
  attr.kind_ = AttrKind::callable;
  attr.typeName_ = std::move(resultTypeName);
  attr.cppTypeName_ = resultCppTypeName;
  attr.isStatic_ = isStatic;
  attr.arguments_ = std::move(arguments);
  attr.ops_ = ops;
  // Callables are invoked, never assigned, so their set op is cleared.
  attr.ops_.set = nullptr;
  return attr;
}

const std::string& AttributeInfo::typeName() const {
  // An entity's key and member types are looked up when first asked for.
  return entity_ ? type().name() : typeName_;
}

const TypeInfo& AttributeInfo::type() const {
  // For entity attributes the type comes from the reflector: the set attribute gives the member
  // type and the key attribute gives the key type.
  if (entity_) return kind_ == AttrKind::set ? entity_->memberType() : entity_->keyType();
  // Without a type op there is no type record, and the message says whether the attribute is
  // callable or untyped.
  if (ops_.type == nullptr) {
    throw AttributeError(describe(name_, ownerName_) + " is " +
                         std::string(kind_ == AttrKind::callable ? "callable" : "untyped") +
                         ": it has no type record");
  }
  return ops_.type();
}

// --- TypeInfo --------------------------------------------------------------------------------

TypeInfo::TypeInfo(std::string name, const TypeOps& ops, TypeKind kind)
    : name_(std::move(name)), kind_(kind), ops_(ops) {
  // Entity types must use the constructor that takes a reflector.
  if (kind_ == TypeKind::entity) {
    throw std::logic_error("entity type " + quoted(name_) + " needs its reflector");
  }
}

TypeInfo::TypeInfo(std::string name, std::string keyName, std::string collectionName,
                   std::shared_ptr<const EntityReflector> reflector)
    : name_(std::move(name)), kind_(TypeKind::entity), entity_(std::move(reflector)) {
  if (!entity_) throw std::invalid_argument("entity type " + quoted(name_) + " has no reflector");
  // The key and the collection are both looked up by name in one list, so equal names would clash.
  if (keyName == collectionName) {
    throw std::invalid_argument("entity type " + quoted(name_) + " names two attributes " +
                                quoted(keyName));
  }
  // The key is added first and so gets field id 0; construct(key) depends on this when it checks
  // against attributes_[0]. The collection gets field id 1.
  AttributeInfo key;
  key.name_ = std::move(keyName);
  key.kind_ = AttrKind::value;
  key.entity_ = entity_;
  add(std::move(key));
  AttributeInfo collection;
  collection.name_ = std::move(collectionName);
  collection.kind_ = AttrKind::set;
  collection.entity_ = entity_;
  add(std::move(collection));
}

bool TypeInfo::isCppType(const char* cppTypeName) const noexcept {
  // Names, not addresses: the same type seen from another shared object has another typeinfo.
  return ops_.cppTypeName != nullptr && std::strcmp(ops_.cppTypeName, cppTypeName) == 0;
}

void TypeInfo::checkCppType(const char* cppTypeName) const {
  // Entity types are rejected before any name is compared.
  requireValues("wrap");
  if (!isCppType(cppTypeName)) {
    throw std::invalid_argument("the C++ type " + std::string(cppTypeName) +
                                " is not the type of '" + name_ + "'");
  }
}

void TypeInfo::checkValue(const Value& value) const {
  // A value from a different TypeInfo object is accepted when both its type name and its C++ type
  // name match. The moved-from check runs only after this.
  if (value.type_ != this &&
      !(value.type_->name_ == name_ && isCppType(value.type_->ops_.cppTypeName))) {
    throw std::invalid_argument("a value of type '" + value.type_->name_ +
                                "' given to an operation of type '" + name_ + "'");
  }
  if (value.object_ == nullptr) throw std::logic_error("use of a moved-from Quor::Value");
}

void TypeInfo::requireValues(std::string_view operation) const {
  if (kind_ == TypeKind::entity) {
    throw std::logic_error(std::string(operation) + ": " + quoted(name_) +
                           " is an entity type: its objects are nodes, not values");
  }
}

const EntityReflector& TypeInfo::requireEntity(std::string_view operation) const {
  if (kind_ != TypeKind::entity) {
    throw std::logic_error(std::string(operation) + ": " + quoted(name_) + " is a " +
                           std::string(kindName(kind_)) + " type, not an entity type");
  }
  return *entity_;
}

Value TypeInfo::construct() const {
  requireValues("construct");
  return Value(*this, ops_.construct());
}

std::string TypeInfo::encode(const Value& value) const {
  requireValues("encode");
  checkValue(value);
  std::string out;
  // The encode op writes the text into the empty string out.
  ops_.encode(value.object_, out);
  return out;
}

Value TypeInfo::decode(std::string_view text) const {
  requireValues("decode");
  return Value(*this, ops_.decode(text));
}

bool TypeInfo::equal(const Value& a, const Value& b) const {
  requireValues("equal");
  checkValue(a);
  checkValue(b);
  return ops_.equal(a.object_, b.object_);
}

U64 TypeInfo::hash(const Value& value, U64 seed) const {
  requireValues("hash");
  // A missing hash op means the type is not hashable; this is reported before the value is
  // checked.
  if (ops_.hash == nullptr) throw NonHashableTypeError(name_);
  checkValue(value);
  return ops_.hash(value.object_, seed);
}

bool TypeInfo::isTrue(const Value& value) const {
  requireValues("isTrue");
  checkValue(value);
  // Without a truth op, a value counts as true when it is not equal to a newly built default
  // value. For example, a numeric type whose default is 0 gives false for 0.
  if (ops_.truth != nullptr) return ops_.truth(value.object_);
  return !equal(value, construct());
}

// --- TypeInfo: attributes --------------------------------------------------------------------

TypeInfo& TypeInfo::add(AttributeInfo attribute) & {
  // Attribute names must be unique within a type; the search is linear.
  if (findAttribute(attribute.name()) != nullptr) {
    throw std::logic_error("attribute " + describe(attribute.name(), name_) + " added twice");
  }
  attribute.ownerName_ = name_;
  // The field id is the attribute's position, so ids follow the order of add calls: 0, 1, 2 and so
  // on.
  attribute.fieldId_ = static_cast<Pelago::FieldId>(attributes_.size());
  attributes_.push_back(std::move(attribute));
  return *this;
}

const AttributeInfo* TypeInfo::findAttribute(std::string_view attrName) const noexcept {
  for (const AttributeInfo& attr : attributes_) {
    if (attr.name() == attrName) return &attr;
  }
  return nullptr;
}

const AttributeInfo& TypeInfo::attribute(std::string_view attrName) const {
  if (const AttributeInfo* found = findAttribute(attrName)) return *found;
  throw UnknownNameError("no attribute named " + quoted(attrName) + " in " + quoted(name_));
}

std::string TypeInfo::get(const Value& value, std::string_view attrName) const {
  requireValues("get");
  checkValue(value);
  const AttributeInfo& attr = attribute(attrName);
  // A constant returns its stored text without calling any op.
  if (attr.kind() == AttrKind::constant) return attr.constantText();
  if (attr.kind() != AttrKind::value || attr.ops_.get == nullptr) {
    throw AttributeError(describe(attr.name(), name_) + " is " +
                         std::string(attr.kind() == AttrKind::callable ? "callable" : "a set") +
                         ", not a value attribute");
  }
  std::string out;
  attr.ops_.get(value.object_, out);
  return out;
}

void TypeInfo::set(Value& value, std::string_view attrName, std::string_view text) const {
  requireValues("set");
  checkValue(value);
  const AttributeInfo& attr = attribute(attrName);
  // The constant and callable factories clear set, so those attributes are refused here along with
  // stored attributes that have no set op.
  if (!attr.settable()) {
    throw AttributeError(describe(attr.name(), name_) + " is not settable (a " +
                         std::string(kindName(attr.kind())) + " attribute" +
                         (attr.kind() == AttrKind::value ? " fixed at construction)" : ")"));
  }
  attr.ops_.set(value.object_, text);
}

std::optional<std::string> TypeInfo::invoke(void* self, const AttributeInfo& attr, bool checked,
                                            std::span<const Argument> arguments) const {
  const std::string called = describe(attr.name(), name_);
  if (attr.kind() != AttrKind::callable) {
    throw AttributeError(called + " is a " + std::string(kindName(attr.kind())) +
                         " attribute, not callable");
  }
  // A static callable needs no object; any other callable needs one.
  if (!attr.isStatic() && self == nullptr) {
    throw AttributeError(called + " is called on a value of the type; give one");
  }
  const std::vector<ArgumentInfo>& declared = attr.arguments();
  // Texts are stored by declared position, so the call op receives them in declared order whatever
  // order the caller used.
  std::vector<std::string_view> texts(declared.size());
  std::vector<bool> given(declared.size(), false);
  for (const Argument& argument : arguments) {
    const auto found =
        std::find_if(declared.begin(), declared.end(),
                     [&](const ArgumentInfo& info) { return info.name == argument.name; });
    if (found == declared.end()) {
      throw AttributeError(called + " has no argument named " + quoted(argument.name) +
                           " (its arguments: " + argumentList(declared) + ")");
    }
    const auto index = static_cast<std::size_t>(found - declared.begin());
    if (given[index]) {
      throw AttributeError("argument " + quoted(argument.name) + " of " + called +
                           " is given twice");
    }
    given[index] = true;
    texts[index] = argument.text;
  }
  // Unknown and repeated names have already thrown, so a count mismatch can only mean missing
  // arguments. For example, declared (a, b) with only b given yields "takes 2 arguments ('a',
  // 'b'), 1 given; missing 'a'".
  if (arguments.size() != declared.size()) {
    std::string missing;
    for (std::size_t i = 0; i < declared.size(); ++i) {
      if (!given[i]) missing += (missing.empty() ? "" : ", ") + quoted(declared[i].name);
    }
    throw AttributeError(called + " takes " + std::to_string(declared.size()) + " argument" +
                         (declared.size() == 1 ? "" : "s") + " (" + argumentList(declared) + "), " +
                         std::to_string(arguments.size()) + " given; missing " + missing);
  }
  // A static callable is given a null object even when a value was supplied.
  void* const object = attr.isStatic() ? nullptr : self;
  // The check op runs only in the checked form and only if it is present, always before the call.
  if (checked && attr.ops_.check != nullptr) attr.ops_.check(object, texts, declared);
  return attr.ops_.call(object, texts, declared);
}

std::optional<std::string> TypeInfo::call(std::string_view attrName,
                                          std::span<const Argument> arguments) const {
  // This form passes no object, so it throws for any callable that is not static.
  return invoke(nullptr, attribute(attrName), false, arguments);
}

std::optional<std::string> TypeInfo::callChecked(std::string_view attrName,
                                                 std::span<const Argument> arguments) const {
  return invoke(nullptr, attribute(attrName), true, arguments);
}

std::optional<std::string> TypeInfo::callChecked(Value& self, std::string_view attrName,
                                                 std::span<const Argument> arguments) const {
  requireValues("call");
  checkValue(self);
  return invoke(self.object_, attribute(attrName), true, arguments);
}

std::optional<std::string> TypeInfo::call(Value& self, std::string_view attrName,
                                          std::span<const Argument> arguments) const {
  requireValues("call");
  checkValue(self);
  return invoke(self.object_, attribute(attrName), false, arguments);
}

// --- TypeInfo: entities ----------------------------------------------------------------------

bool TypeInfo::isInstance(const Pelago::Node& node) const noexcept {
  return entity_ && entity_->isInstance(node);
}

bool TypeInfo::constructible() const noexcept { return entity_ && entity_->constructible(); }

Pelago::Ptr<Pelago::Node> TypeInfo::construct(const Value& key) const {
  const EntityReflector& entity = requireEntity("construct");
  if (!entity.constructible()) {
    throw std::logic_error(quoted(name_) + " is not constructed through the reflection");
  }
  // The key must have the type of attributes_[0], the key attribute that the entity constructor
  // added first.
  checkMember(attributes_[0], key);
  return entity.construct(key);
}

const AttributeInfo& TypeInfo::checkedEntityAttribute(const Pelago::Node& entity,
                                                      std::string_view attrName,
                                                      AttrKind kind) const {
  // The operation label only shapes the error message when the type is not an entity.
  requireEntity(kind == AttrKind::set ? "set operation" : "value");
  const AttributeInfo& attr = attribute(attrName);
  if (attr.kind() != kind) {
    throw AttributeError(describe(attr.name(), name_) +
                         (kind == AttrKind::set ? " is not a set" : " is a set"));
  }
  // The node is checked only after the attribute's name and kind are confirmed.
  if (!entity_->isInstance(entity)) {
    throw std::invalid_argument("the node given is not a " + quoted(name_));
  }
  return attr;
}

void TypeInfo::checkMember(const AttributeInfo& attr, const Value& member) const {
  const TypeInfo& expected = attr.type();
  // Types are compared by registered name, not by TypeInfo address.
  if (member.type().name() != expected.name()) {
    throw std::invalid_argument("a value of type " + quoted(member.type().name()) + " given for " +
                                describe(attr.name(), name_) + ", which holds " +
                                quoted(expected.name()));
  }
}

Value TypeInfo::value(const Pelago::Node& entity, std::string_view attrName) const {
  checkedEntityAttribute(entity, attrName, AttrKind::value);
  // An entity's only value attribute is its key, so the key is returned once the name is
  // confirmed.
  return entity_->key(entity);
}

std::string TypeInfo::get(const Pelago::Node& entity, std::string_view attrName) const {
  requireEntity("get");
  const AttributeInfo* attr = findAttribute(attrName);
  // A constant returns its text without checking that the node is an instance of this type.
  if (attr != nullptr && attr->kind() == AttrKind::constant) return attr->constantText();
  const Value key = value(entity, attrName);
  return key.type().encode(key);
}

bool TypeInfo::contains(const Pelago::Node& entity, std::string_view attrName,
                        const Value& member) const {
  checkMember(checkedEntityAttribute(entity, attrName, AttrKind::set), member);
  return entity_->contains(entity, member);
}

void TypeInfo::insert(Pelago::Node& entity, std::string_view attrName, const Value& member) const {
  const AttributeInfo& attr = checkedEntityAttribute(entity, attrName, AttrKind::set);
  checkMember(attr, member);
  // Members that the reflector judges false are rejected before any insert.
  if (!entity_->isTrue(member)) throw SetFalseError(name_, attr.name());
  entity_->insert(entity, member);
}

bool TypeInfo::erase(Pelago::Node& entity, std::string_view attrName, const Value& member) const {
  checkMember(checkedEntityAttribute(entity, attrName, AttrKind::set), member);
  return entity_->erase(entity, member);
}

std::size_t TypeInfo::count(const Pelago::Node& entity, std::string_view attrName) const {
  checkedEntityAttribute(entity, attrName, AttrKind::set);
  return entity_->count(entity);
}

MemberCursor TypeInfo::begin(const Pelago::Node& entity, std::string_view attrName) const {
  checkedEntityAttribute(entity, attrName, AttrKind::set);
  // begin passes no member to walk, while find passes the member it is looking for.
  return MemberCursor(entity_->walk(entity, nullptr));
}

MemberCursor TypeInfo::find(const Pelago::Node& entity, std::string_view attrName,
                            const Value& member) const {
  checkMember(checkedEntityAttribute(entity, attrName, AttrKind::set), member);
  return MemberCursor(entity_->walk(entity, &member));
}

// --- TypeModule ------------------------------------------------------------------------------

TypeModule::TypeModule(std::string name) : name_(std::move(name)) {}

void TypeModule::addType(TypeInfo type) {
  // Type names must be unique within a module; the search is linear.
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
  mutable std::shared_mutex mutex;
  // Modules never move once registered, so the pointers below stay valid.
  std::map<std::string, std::unique_ptr<TypeModule>, std::less<>> modules;
  // Maps each qualified name to a TypeInfo stored inside its owning module.
  std::map<std::string, const TypeInfo*, std::less<>> types;
  // By typeid name; the first registration of a C++ type wins.
  std::map<std::string, const TypeInfo*, std::less<>> cppTypes;
  // Entities are kept in registration order, and typeOf returns the first one that matches.
  std::vector<const TypeInfo*> entities;

  const TypeInfo* cppType(const char* cppTypeName) const {
    if (cppTypeName == nullptr) return nullptr;
    const auto it = cppTypes.find(std::string_view(cppTypeName));
    return it == cppTypes.end() ? nullptr : it->second;
  }
};

ModuleRegistry::ModuleRegistry() : impl_(std::make_unique<Impl>()) {}
ModuleRegistry::~ModuleRegistry() = default;

ModuleRegistry& ModuleRegistry::instance() {
  // Never destroyed: values and look-ups stay valid while other static objects are torn down.
  static ModuleRegistry* const registry = new ModuleRegistry();
  return *registry;
}

void ModuleRegistry::registerModule(TypeModule module) {
  std::unique_lock lock(impl_->mutex);
  // Every check runs before anything is changed, so a rejected module leaves the registry
  // unchanged.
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
  // The module is moved to the heap before any pointers to its types are taken, and it never moves
  // again.
  auto owned = std::make_unique<TypeModule>(std::move(module));
  for (auto& type : owned->types_) {
    type.moduleName_ = owned->name();
    impl_->types.emplace(type.name(), &type);
    // emplace keeps an existing entry, which is why the first registration of a C++ type wins.
    if (type.ops_.cppTypeName != nullptr) impl_->cppTypes.emplace(type.ops_.cppTypeName, &type);
    if (type.kind() == TypeKind::entity) impl_->entities.push_back(&type);
  }
  // Attributes and arguments show the registered names of the types they use.
  auto resolve = [&](std::string& typeName, const char* cppTypeName) {
    // Names whose C++ type is not registered keep their given text. This runs after indexing, so a
    // module's own types also resolve.
    if (const TypeInfo* named = impl_->cppType(cppTypeName)) typeName = named->name();
  };
  for (auto& type : owned->types_) {
    for (auto& attr : type.attributes_) {
      resolve(attr.typeName_, attr.cppTypeName_);
      for (auto& argument : attr.arguments_) resolve(argument.typeName, argument.cppTypeName);
    }
  }
  // The name is copied first because owned is moved in the same emplace call.
  const std::string name = owned->name();
  impl_->modules.emplace(name, std::move(owned));
}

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

const TypeInfo* ModuleRegistry::findCppType(const char* cppTypeName) const noexcept {
  std::shared_lock lock(impl_->mutex);
  return impl_->cppType(cppTypeName);
}

// A linear scan over the entity types, made under the shared lock.
const TypeInfo* ModuleRegistry::typeOf(const Pelago::Node& node) const noexcept {
  std::shared_lock lock(impl_->mutex);
  for (const TypeInfo* type : impl_->entities) {
    if (type->isInstance(node)) return type;
  }
  return nullptr;
}

const TypeModule& ModuleRegistry::module(std::string_view moduleName) const {
  // findModule releases its lock before returning; the pointer stays valid because registered
  // modules are never moved.
  if (const TypeModule* module = findModule(moduleName)) return *module;
  throw UnknownNameError("no type-definition module named '" + std::string(moduleName) + "'");
}

const TypeInfo& ModuleRegistry::type(std::string_view qualifiedName) const {
  if (const TypeInfo* type = findType(qualifiedName)) return *type;
  throw UnknownNameError("no type named '" + std::string(qualifiedName) + "'");
}

std::vector<const TypeModule*> ModuleRegistry::modules() const {
  std::shared_lock lock(impl_->mutex);
  std::vector<const TypeModule*> result;
  result.reserve(impl_->modules.size());
  for (const auto& [name, module] : impl_->modules) result.push_back(module.get());
  return result;
}

ModuleRegistrar::ModuleRegistrar(TypeModule module) {
  // A registrar registers its module when it is constructed, so any duplicate throws from that
  // constructor.
  ModuleRegistry::instance().registerModule(std::move(module));
}

}  // namespace Quor
