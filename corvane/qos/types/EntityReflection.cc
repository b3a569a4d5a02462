/*
 * Implements the entity reflection: EntityTypeInfo wraps one EntityReflector and checks every call
 * before forwarding it, and EntityRegistry maps qualified names to the registered types. A set
 * operation first resolves the attribute by name, then checks its kind, then that the node is an
 * instance, then, where a member is given, that its type name matches. The reflector runs only
 * after all these checks pass, so a call that fails a check never reaches the entity. The registry
 * guards its map with a shared mutex: registration takes it exclusively, look-ups share it.
 */
#include "corvane/qos/types/EntityReflection.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <shared_mutex>

namespace Corvane {

namespace {

// Wraps text in single quotes with no escaping, for error messages: intfs becomes 'intfs'.
// Reserving size + 2 lets the three appends run without reallocating.
std::string quoted(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '\'';
  out += text;
  out += '\'';
  return out;
}

}  // namespace

// Being a std::invalid_argument, it is also caught by handlers written for the other checking
// failures.
SetFalseError::SetFalseError(std::string_view entityTypeName, std::string_view attributeName)
    : std::invalid_argument("cannot add a false value to " + quoted(attributeName) + " of " +
                            quoted(entityTypeName)) {}

// A value attribute reports the reflector's key type and a set attribute its member type. The
// pointer refers to the reflector owned by the EntityTypeInfo, so it is valid as long as that type
// lives.
const Quor::TypeInfo& EntityAttrInfo::type() const {
  return kind_ == EntityAttrKind::value ? reflector_->keyType() : reflector_->memberType();
}

// --- EntityTypeInfo --------------------------------------------------------------------------

EntityTypeInfo::EntityTypeInfo(std::string name, std::string moduleName, std::string keyName,
                               std::string collectionName,
                               std::unique_ptr<EntityReflector> reflector)
    : name_(std::move(name)), moduleName_(std::move(moduleName)), reflector_(std::move(reflector)) {
  // Checked first because both attribute entries built below keep a pointer to *reflector_.
  if (!reflector_)
    throw std::invalid_argument("entity type " + quoted(name_) + " has no reflector");
  // Equal names would make attribute() always find the key and never reach the collection.
  if (keyName == collectionName) {
    throw std::invalid_argument("entity type " + quoted(name_) + " names two attributes " +
                                quoted(keyName));
  }
  // The key goes in at index 0 with field id 0 and the collection at index 1 with field id 1.
  // construct() relies on index 0 being the key.
  attributes_.push_back(EntityAttrInfo(*reflector_, std::move(keyName), EntityAttrKind::value, 0));
  attributes_.push_back(
      EntityAttrInfo(*reflector_, std::move(collectionName), EntityAttrKind::set, 1));
}

// A linear search over the two entries, key first.
const EntityAttrInfo& EntityTypeInfo::attribute(std::string_view attrName) const {
  const auto found =
      std::find_if(attributes_.begin(), attributes_.end(),
                   [&](const EntityAttrInfo& attr) { return attr.name() == attrName; });
  if (found != attributes_.end()) return *found;
  throw Quor::UnknownNameError("no attribute named " + quoted(attrName) + " in " + quoted(name_));
}

bool EntityTypeInfo::isInstance(const Pelago::Node& node) const noexcept {
  return reflector_->isInstance(node);
}

bool EntityTypeInfo::constructible() const noexcept { return reflector_->constructible(); }

Pelago::Ptr<Pelago::Node> EntityTypeInfo::construct(const Quor::Value& key) const {
  // Constructibility is checked before the key's type, so a type that is not constructible fails
  // with std::logic_error even when the key is of the wrong type.
  if (!reflector_->constructible()) {
    throw std::logic_error(quoted(name_) + " is not constructed through the reflection");
  }
  checkMember(attributes_[0], key);
  return reflector_->construct(key);
}

// Shared by every accessor, with a fixed order of failures: an unknown name comes before a wrong
// kind, and a wrong kind before a node of another type. Asking for a set on the key reports "is
// not a set"; asking for a value on the set reports "is a set".
const EntityAttrInfo& EntityTypeInfo::checked(const Pelago::Node& entity, std::string_view attrName,
                                              EntityAttrKind kind) const {
  const EntityAttrInfo& attr = attribute(attrName);
  if (attr.kind() != kind) {
    throw std::invalid_argument(quoted(attr.name()) + " of " + quoted(name_) +
                                (kind == EntityAttrKind::set ? " is not a set" : " is a set"));
  }
  if (!reflector_->isInstance(entity)) {
    throw std::invalid_argument("the node given is not a " + quoted(name_));
  }
  return attr;
}

// Types are compared by their names, not by TypeInfo identity.
void EntityTypeInfo::checkMember(const EntityAttrInfo& attr, const Quor::Value& member) const {
  const Quor::TypeInfo& expected = attr.type();
  if (member.type().name() != expected.name()) {
    throw std::invalid_argument("a value of type " + quoted(member.type().name()) + " given for " +
                                quoted(attr.name()) + " of " + quoted(name_) + ", which holds " +
                                quoted(expected.name()));
  }
}

Quor::Value EntityTypeInfo::value(const Pelago::Node& entity, std::string_view attrName) const {
  // The attribute name is only validated here. The key is the only value attribute, so the
  // reflector's key() is always the answer.
  checked(entity, attrName, EntityAttrKind::value);
  return reflector_->key(entity);
}

bool EntityTypeInfo::contains(const Pelago::Node& entity, std::string_view attrName,
                              const Quor::Value& member) const {
  checkMember(checked(entity, attrName, EntityAttrKind::set), member);
  return reflector_->contains(entity, member);
}

void EntityTypeInfo::insert(Pelago::Node& entity, std::string_view attrName,
                            const Quor::Value& member) const {
  const EntityAttrInfo& attr = checked(entity, attrName, EntityAttrKind::set);
  checkMember(attr, member);
  // Falsehood is tested before the insert, so a false member throws with the set unchanged.
  // contains() and erase() accept false members.
  if (!reflector_->isTrue(member)) throw SetFalseError(name_, attr.name());
  reflector_->insert(entity, member);
}

bool EntityTypeInfo::erase(Pelago::Node& entity, std::string_view attrName,
                           const Quor::Value& member) const {
  checkMember(checked(entity, attrName, EntityAttrKind::set), member);
  return reflector_->erase(entity, member);
}

std::size_t EntityTypeInfo::count(const Pelago::Node& entity, std::string_view attrName) const {
  checked(entity, attrName, EntityAttrKind::set);
  return reflector_->count(entity);
}

MemberCursor EntityTypeInfo::begin(const Pelago::Node& entity, std::string_view attrName) const {
  checked(entity, attrName, EntityAttrKind::set);
  // A null start makes the walk begin at the first member.
  return MemberCursor(reflector_->walk(entity, nullptr));
}

MemberCursor EntityTypeInfo::find(const Pelago::Node& entity, std::string_view attrName,
                                  const Quor::Value& member) const {
  checkMember(checked(entity, attrName, EntityAttrKind::set), member);
  // The walk starts at member, or stands at its end at once when member is not in the set.
  return MemberCursor(reflector_->walk(entity, &member));
}

// --- EntityRegistry --------------------------------------------------------------------------

struct EntityRegistry::Impl {
  // Registration takes this exclusively and every look-up shares it, so look-ups from many threads
  // can run together.
  mutable std::shared_mutex mutex;
  // Types never move once registered, so references to them stay valid.
  std::map<std::string, std::unique_ptr<EntityTypeInfo>, std::less<>> types;
};

EntityRegistry::EntityRegistry() : impl_(std::make_unique<Impl>()) {}
EntityRegistry::~EntityRegistry() = default;

EntityRegistry& EntityRegistry::instance() {
  // Never destroyed: look-ups stay valid while other static objects are torn down.
  static EntityRegistry* const registry = new EntityRegistry();
  return *registry;
}

void EntityRegistry::registerType(std::unique_ptr<EntityTypeInfo> type) {
  if (!type) throw std::invalid_argument("no entity type given to register");
  std::unique_lock lock(impl_->mutex);
  // The duplicate test and the insert run under the same exclusive lock, so two registrations of
  // one name cannot both pass.
  if (impl_->types.contains(type->name())) {
    throw std::logic_error("entity type " + quoted(type->name()) + " registered twice");
  }
  const std::string name = type->name();
  impl_->types.emplace(name, std::move(type));
}

const EntityTypeInfo* EntityRegistry::findType(std::string_view qualifiedName) const noexcept {
  std::shared_lock lock(impl_->mutex);
  // The std::less<> comparator lets find() take the string_view directly, without building a
  // std::string.
  const auto it = impl_->types.find(qualifiedName);
  // The pointer stays usable after the lock is released, because registered types never move.
  return it == impl_->types.end() ? nullptr : it->second.get();
}

const EntityTypeInfo& EntityRegistry::type(std::string_view qualifiedName) const {
  // findType() takes and releases the shared lock, so the exception is built outside it.
  if (const EntityTypeInfo* found = findType(qualifiedName)) return *found;
  throw Quor::UnknownNameError("no entity type named " + quoted(qualifiedName));
}

const EntityTypeInfo* EntityRegistry::typeOf(const Pelago::Node& node) const noexcept {
  std::shared_lock lock(impl_->mutex);
  // Types are tried in name order, and the first type whose reflector accepts the node is
  // returned.
  for (const auto& [name, entry] : impl_->types) {
    if (entry->isInstance(node)) return entry.get();
  }
  return nullptr;
}

std::vector<const EntityTypeInfo*> EntityRegistry::types(std::string_view moduleName) const {
  std::shared_lock lock(impl_->mutex);
  std::vector<const EntityTypeInfo*> result;
  // The map's name order makes the result ordered by name; a module with no types gives an empty
  // vector.
  for (const auto& [name, entry] : impl_->types) {
    if (entry->moduleName() == moduleName) result.push_back(entry.get());
  }
  return result;
}

}  // namespace Corvane
