#pragma once

// Reflection of entities: reference-counted nodes reached by their type's qualified name, whose
// attributes are read and changed by attribute name without knowing the C++ class. It sits beside
// the value-type registry (ModuleRegistry.h) and speaks its values: a key reads as a Quor::Value
// and set members go in and come out as Quor::Values.
//
//   const Corvane::EntityTypeInfo& type =
//       Corvane::EntityRegistry::instance().type("Corvane::QosCodefConfigRequest");
//   Pelago::Ptr<Pelago::Node> request = type.construct(type.attribute("name").type().wrap(name));
//   type.insert(*request, "request", memberValue);
//   for (auto cursor = type.begin(*request, "request"); !cursor.atEnd(); cursor.advance()) {
//     use(cursor.member().as<Corvane::QosCodefConfig>());
//   }
//
// Each entity type has a key attribute (a value, read with value()) and a collection attribute
// (a set: contains, insert, erase, count, begin, find). Failures:
//  * an unknown type or attribute name: Quor::UnknownNameError;
//  * a set operation on the key, value() on the set, a node of another type, or a member Value of
//    another type: std::invalid_argument naming them;
//  * construct() on a type that is not built through the reflection: std::logic_error;
//  * insert() of a false member (one equal to its type's default): Corvane::SetFalseError, and
//    the set is unchanged; erase() takes any member;
//  * a cursor used after its set changed: std::logic_error (start again with find()).
//
// The registry is filled when the library is loaded; look-ups may run on any thread. Operations
// on an entity are serialised by its users, as for the entity's own operations.

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "corvane/platform/Export.h"
#include "corvane/platform/ModuleRegistry.h"
#include "corvane/platform/Node.h"
#include "corvane/platform/Publisher.h"
#include "corvane/platform/Types.h"

namespace Corvane {

// Adding a false value to a set through the reflection.
class CORVANE_API SetFalseError : public std::invalid_argument {
 public:
  // "cannot add a false value to 'intfs' of 'Corvane::CosToTcMapToIntf'"
  SetFalseError(std::string_view entityTypeName, std::string_view attributeName);
};

enum class EntityAttrKind : U8 { value, set };

// One step of a walk over a set's members; implemented per entity class.
class CORVANE_API MemberWalk {
 public:
  virtual ~MemberWalk() = default;
  virtual bool atEnd() const = 0;
  virtual Quor::Value member() const = 0;
  virtual void advance() = 0;
};

// A walk over the members of one entity's set, in the set's order. While handles hold the entity
// the cursor holds it too; an entity that no handle holds must outlive its cursors.
class CORVANE_API MemberCursor {
 public:
  explicit MemberCursor(std::unique_ptr<MemberWalk> walk) noexcept : walk_(std::move(walk)) {}

  bool atEnd() const { return walk_->atEnd(); }
  // The member the cursor stands on; std::logic_error at the end.
  Quor::Value member() const { return walk_->member(); }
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
  virtual const Quor::TypeInfo& keyType() const = 0;
  virtual const Quor::TypeInfo& memberType() const = 0;

  // Whether the type is constructed through the reflection; construct() is called only then.
  virtual bool constructible() const noexcept = 0;
  virtual Pelago::Ptr<Pelago::Node> construct(const Quor::Value& key) const = 0;

  virtual Quor::Value key(const Pelago::Node& entity) const = 0;
  virtual bool isTrue(const Quor::Value& member) const = 0;
  virtual bool contains(const Pelago::Node& entity, const Quor::Value& member) const = 0;
  virtual void insert(Pelago::Node& entity, const Quor::Value& member) const = 0;
  virtual bool erase(Pelago::Node& entity, const Quor::Value& member) const = 0;
  virtual std::size_t count(const Pelago::Node& entity) const = 0;
  // From the first member, or from `from` (at the end when it is not a member).
  virtual std::unique_ptr<MemberWalk> walk(const Pelago::Node& entity,
                                           const Quor::Value* from) const = 0;
};

class EntityTypeInfo;

class CORVANE_API EntityAttrInfo {
 public:
  const std::string& name() const noexcept { return name_; }
  EntityAttrKind kind() const noexcept { return kind_; }
  // The field id under which changes of the attribute are published.
  Pelago::FieldId fieldId() const noexcept { return fieldId_; }
  // The type of the key, or of the set's members.
  const Quor::TypeInfo& type() const;

 private:
  friend class EntityTypeInfo;
  EntityAttrInfo(const EntityReflector& reflector, std::string name, EntityAttrKind kind,
                 Pelago::FieldId fieldId)
      : reflector_(&reflector), name_(std::move(name)), kind_(kind), fieldId_(fieldId) {}

  const EntityReflector* reflector_;
  std::string name_;
  EntityAttrKind kind_;
  Pelago::FieldId fieldId_;
};

class CORVANE_API EntityTypeInfo {
 public:
  // The key attribute has field id 0 and the collection field id 1.
  EntityTypeInfo(std::string name, std::string moduleName, std::string keyName,
                 std::string collectionName, std::unique_ptr<EntityReflector> reflector);
  EntityTypeInfo(const EntityTypeInfo&) = delete;
  EntityTypeInfo& operator=(const EntityTypeInfo&) = delete;

  const std::string& name() const noexcept { return name_; }
  const std::string& moduleName() const noexcept { return moduleName_; }
  // Key, then collection.
  const std::vector<EntityAttrInfo>& attributes() const noexcept { return attributes_; }
  const EntityAttrInfo& attribute(std::string_view attrName) const;
  bool isInstance(const Pelago::Node& node) const noexcept;

  bool constructible() const noexcept;
  // A new entity with that key (use count 1, held by the returned handle).
  Pelago::Ptr<Pelago::Node> construct(const Quor::Value& key) const;

  // The value of a value attribute.
  Quor::Value value(const Pelago::Node& entity, std::string_view attrName) const;

  // The set attribute `attrName`.
  bool contains(const Pelago::Node& entity, std::string_view attrName,
                const Quor::Value& member) const;
  void insert(Pelago::Node& entity, std::string_view attrName, const Quor::Value& member) const;
  // True when `member` was a member.
  bool erase(Pelago::Node& entity, std::string_view attrName, const Quor::Value& member) const;
  std::size_t count(const Pelago::Node& entity, std::string_view attrName) const;
  MemberCursor begin(const Pelago::Node& entity, std::string_view attrName) const;
  // A walk that starts at `member`; at its end at once when `member` is not a member.
  MemberCursor find(const Pelago::Node& entity, std::string_view attrName,
                    const Quor::Value& member) const;

 private:
  const EntityAttrInfo& checked(const Pelago::Node& entity, std::string_view attrName,
                                EntityAttrKind kind) const;
  void checkMember(const EntityAttrInfo& attr, const Quor::Value& member) const;

  std::string name_;
  std::string moduleName_;
  std::unique_ptr<EntityReflector> reflector_;
  std::vector<EntityAttrInfo> attributes_;
};

class CORVANE_API EntityRegistry {
 public:
  // The process-wide registry (created on first use, never destroyed).
  static EntityRegistry& instance();

  // std::logic_error when a type of that name is registered already.
  void registerType(std::unique_ptr<EntityTypeInfo> type);

  // Quor::UnknownNameError for an unknown name.
  const EntityTypeInfo& type(std::string_view qualifiedName) const;
  const EntityTypeInfo* findType(std::string_view qualifiedName) const noexcept;
  // The type of a node, or nullptr when it is not a registered entity.
  const EntityTypeInfo* typeOf(const Pelago::Node& node) const noexcept;
  // The entity types of one module, ordered by name.
  std::vector<const EntityTypeInfo*> types(std::string_view moduleName) const;

  EntityRegistry(const EntityRegistry&) = delete;
  EntityRegistry& operator=(const EntityRegistry&) = delete;

 private:
  EntityRegistry();
  ~EntityRegistry();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace Corvane
