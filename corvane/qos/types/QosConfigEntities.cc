/*
 * Defines the allocation trackers, destructors and named factories of six QoS configuration entity
 * classes, and registers reflection for them in a type module. Each class is described by a
 * TypeInfo holding its type, key and collection attribute names and a SetEntityReflector. The
 * reflector reaches the entity's key and member set through SetEntityAccess and converts between
 * type-erased Quor::Value keys and members and the class's own types. It walks the set with
 * SetEntityWalk, which fails once the set changes under it. Only the request and response classes
 * get a factory; the other four register with none.
 */
#include "corvane/qos/types/QosConfigEntities.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "corvane/reflection/ModuleRegistry.h"

namespace Corvane {

// ---- The six classes ----

AllocationTracker QosCodefConfigRequest::memAllocationTracker_;
AllocationTracker QosCodefConfigResponse::memAllocationTracker_;
AllocationTracker CosToTcMapToIntf::memAllocationTracker_;
AllocationTracker DscpToTcMapToIntf::memAllocationTracker_;
AllocationTracker ExpToTcProfileToIntf::memAllocationTracker_;
AllocationTracker TcDpToDscpMapToIntf::memAllocationTracker_;

QosCodefConfigRequest::~QosCodefConfigRequest() = default;
QosCodefConfigResponse::~QosCodefConfigResponse() = default;
CosToTcMapToIntf::~CosToTcMapToIntf() = default;
DscpToTcMapToIntf::~DscpToTcMapToIntf() = default;
ExpToTcProfileToIntf::~ExpToTcProfileToIntf() = default;
TcDpToDscpMapToIntf::~TcDpToDscpMapToIntf() = default;

// Returns the new entity already wrapped in Ptr; the free factory functions below forward to
// these.
QosCodefConfigRequest::Ptr QosCodefConfigRequest::QosCodefConfigRequestIs(
    const Pelago::String& name) {
  return Ptr(new QosCodefConfigRequest(name));
}

QosCodefConfigResponse::Ptr QosCodefConfigResponse::QosCodefConfigResponseIs(
    const Pelago::String& name) {
  return Ptr(new QosCodefConfigResponse(name));
}

QosCodefConfigRequest::Ptr qosCodefConfigRequestFactory(const Pelago::String& name) {
  return QosCodefConfigRequest::QosCodefConfigRequestIs(name);
}

QosCodefConfigResponse::Ptr qosCodefConfigResponseFactory(const Pelago::String& name) {
  return QosCodefConfigResponse::QosCodefConfigResponseIs(name);
}

// ---- Reflection ----

namespace detail {

// The gateway through which the reflection code reads an entity's key and members and changes its
// member set; every such access in this file goes through these four templates.
struct SetEntityAccess {
  template <class E>
  static const typename E::KeyType& key(const E& entity) noexcept {
    return entity.entityKey();
  }
  template <class E>
  static const typename E::MemberSet& members(const E& entity) noexcept {
    return entity.members();
  }
  template <class E>
  static void memberIs(E& entity, const typename E::MemberType& member) {
    entity.memberIs(member);
  }
  template <class E>
  static bool memberDel(E& entity, const typename E::MemberType& member) {
    return entity.memberDel(member);
  }
};

}  // namespace detail

namespace {

// A member is false when it equals its type's default.
template <class T>
bool isTrueValue(const T& value) {
  // A type convertible to bool uses that conversion; any other type is false when it equals its
  // default-constructed value.
  if constexpr (std::is_constructible_v<bool, const T&>) {
    return static_cast<bool>(value);
  } else {
    return !(value == T());
  }
}

// Quotes both names; e.g. ("members", "Foo") gives 'members' of 'Foo'.
std::string describe(std::string_view collection, std::string_view entityType) {
  std::string text;
  text.append("'").append(collection).append("' of '").append(entityType).append("'");
  return text;
}

template <class E>
class SetEntityWalk final : public Quor::MemberWalk {
  using Iterator = typename E::MemberSet::const_iterator;

 public:
  // Records the set's version at the start for later steps to compare against. The entity goes
  // into keepAlive_ only when handles already hold it, so the walk keeps it alive without wrapping
  // a node that no handle owns.
  SetEntityWalk(const E& entity, Iterator start)
      : entity_(&entity), position_(start), version_(entity.setVersion()) {
    if (entity.heldByHandle() && entity.useCount() != 0) keepAlive_.reset(&entity);
  }

  bool atEnd() const override {
    // Every atEnd call, and so every member() and advance(), first fails if the set's version
    // changed since the walk began, because the stored iterator belongs to the old state of the
    // set.
    checkUnchanged();
    return position_ == members().end();
  }
  Quor::Value member() const override {
    checkNotAtEnd();
    return Quor::typeRecordOf<typename E::MemberType>().wrap(*position_);
  }
  void advance() override {
    checkNotAtEnd();
    ++position_;
  }

 private:
  const typename E::MemberSet& members() const {
    return detail::SetEntityAccess::members(*entity_);
  }
  void checkUnchanged() const {
    if (entity_->setVersion() != version_) {
      throw std::logic_error(describe(E::collectionAttributeName, E::typeName) +
                             " changed during the walk; start again with find()");
    }
  }
  void checkNotAtEnd() const {
    // Goes through atEnd, so this check also runs the version check.
    if (atEnd()) {
      throw std::logic_error("the walk over " + describe(E::collectionAttributeName, E::typeName) +
                             " is at its end");
    }
  }

  // Holds the entity while handles hold it (a node no handle holds must not be given to one).
  Pelago::Ptr<const E> keepAlive_;
  const E* entity_;
  Iterator position_;
  U64 version_;
};

// The reflection of one set entity class. Keys and members are values of their type records: the
// module's own QosCodefConfig, and records of the host's types (Quor::typeRecordOf).
template <class E>
class SetEntityReflector final : public Quor::EntityReflector {
  using Key = typename E::KeyType;
  using Member = typename E::MemberType;
  using Access = detail::SetEntityAccess;

 public:
  using Factory = Pelago::Ptr<E> (*)(const Key& key);
  explicit SetEntityReflector(Factory factory) noexcept : factory_(factory) {}

  bool isInstance(const Pelago::Node& node) const noexcept override {
    // Matches the exact class or any class derived from it.
    return dynamic_cast<const E*>(&node) != nullptr;
  }
  const Quor::TypeInfo& keyType() const override { return Quor::typeRecordOf<Key>(); }
  const Quor::TypeInfo& memberType() const override { return Quor::typeRecordOf<Member>(); }

  // Reports whether a factory was given; the four classes registered with nullptr are not
  // constructible through reflection.
  bool constructible() const noexcept override { return factory_ != nullptr; }
  Pelago::Ptr<Pelago::Node> construct(const Quor::Value& key) const override {
    return factory_(key.as<Key>());
  }

  Quor::Value key(const Pelago::Node& entity) const override {
    return keyType().wrap(Access::key(of(entity)));
  }
  bool isTrue(const Quor::Value& member) const override { return isTrueValue(member.as<Member>()); }
  bool contains(const Pelago::Node& entity, const Quor::Value& member) const override {
    return Access::members(of(entity)).contains(member.as<Member>());
  }
  void insert(Pelago::Node& entity, const Quor::Value& member) const override {
    Access::memberIs(of(entity), member.as<Member>());
  }
  bool erase(Pelago::Node& entity, const Quor::Value& member) const override {
    return Access::memberDel(of(entity), member.as<Member>());
  }
  std::size_t count(const Pelago::Node& entity) const override {
    return Access::members(of(entity)).size();
  }
  std::unique_ptr<Quor::MemberWalk> walk(const Pelago::Node& entity,
                                         const Quor::Value* from) const override {
    const E& typed = of(entity);
    const auto& members = Access::members(typed);
    // With a starting member, the walk begins at that member; if the member is not in the set,
    // find returns end and the walk is empty at once.
    return std::make_unique<SetEntityWalk<E>>(
        typed, from == nullptr ? members.begin() : members.find(from->as<Member>()));
  }

 private:
  // The caller has checked the node's type.
  static const E& of(const Pelago::Node& node) { return static_cast<const E&>(node); }
  static E& of(Pelago::Node& node) { return static_cast<E&>(node); }

  Factory factory_;
};

template <class E>
Quor::TypeInfo entityType(typename SetEntityReflector<E>::Factory factory) {
  return Quor::TypeInfo(std::string(E::typeName), std::string(E::keyAttributeName),
                        std::string(E::collectionAttributeName),
                        std::make_shared<SetEntityReflector<E>>(factory));
}

}  // namespace

void detail::addQosConfigEntities(Quor::TypeModule& module) {
  // Request and response register their static named constructors as factories, so reflection can
  // create them from a key.
  module.add(entityType<QosCodefConfigRequest>(&QosCodefConfigRequest::QosCodefConfigRequestIs));
  module.add(entityType<QosCodefConfigResponse>(&QosCodefConfigResponse::QosCodefConfigResponseIs));
  // The host constructs these directly.
  module.add(entityType<CosToTcMapToIntf>(nullptr));
  module.add(entityType<DscpToTcMapToIntf>(nullptr));
  module.add(entityType<ExpToTcProfileToIntf>(nullptr));
  module.add(entityType<TcDpToDscpMapToIntf>(nullptr));
}

}  // namespace Corvane
