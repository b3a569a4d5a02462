#include "corvane/qos/types/QosConfigEntities.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "corvane/platform/ModuleRegistry.h"
#include "corvane/qos/types/EntityReflection.h"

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

namespace Detail {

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

}  // namespace Detail

namespace {

// The value types of the keys and members. The host's types are not registered with the
// value-type registry, so their type records live here; QosCodefConfig's is the module's own.
template <class T>
const Quor::TypeInfo& reflectedType();

template <class T>
const Quor::TypeInfo& hostType(const char* name) {
  Quor::TypeOps ops = Quor::Detail::makeTypeOps<T>(Quor::Detail::Hashable<T>);
  if constexpr (std::is_same_v<T, Pelago::String>) {
    ops.hash = [](const void* object, U64 seed) -> U64 {
      return Quor::hashSingleAttr(seed, *static_cast<const Pelago::String*>(object));
    };
  }
  // Never destroyed, like the registry's records: values may outlive static destruction.
  return *new Quor::TypeInfo(name, ops);
}

template <>
const Quor::TypeInfo& reflectedType<Pelago::String>() {
  static const Quor::TypeInfo& type = hostType<Pelago::String>("Pelago::String");
  return type;
}
template <>
const Quor::TypeInfo& reflectedType<Ilvo::IntfId>() {
  static const Quor::TypeInfo& type = hostType<Ilvo::IntfId>("Ilvo::IntfId");
  return type;
}
template <>
const Quor::TypeInfo& reflectedType<QosLib::QosMap>() {
  static const Quor::TypeInfo& type = hostType<QosLib::QosMap>("QosLib::QosMap");
  return type;
}
template <>
const Quor::TypeInfo& reflectedType<Qos::ExpToTcProfileName>() {
  static const Quor::TypeInfo& type = hostType<Qos::ExpToTcProfileName>("Qos::ExpToTcProfileName");
  return type;
}
template <>
const Quor::TypeInfo& reflectedType<Qos::DscpRewriteMapName>() {
  static const Quor::TypeInfo& type = hostType<Qos::DscpRewriteMapName>("Qos::DscpRewriteMapName");
  return type;
}
template <>
const Quor::TypeInfo& reflectedType<QosCodefConfig>() {
  // Looked up on first use, when the module's registration has run.
  static const Quor::TypeInfo& type =
      Quor::ModuleRegistry::instance().type(QosCodefConfig::typeName);
  return type;
}

// A member is false when it equals its type's default.
template <class T>
bool isTrueValue(const T& value) {
  if constexpr (std::is_constructible_v<bool, const T&>) {
    return static_cast<bool>(value);
  } else {
    return !(value == T());
  }
}

std::string describe(std::string_view collection, std::string_view entityType) {
  std::string text;
  text.append("'").append(collection).append("' of '").append(entityType).append("'");
  return text;
}

template <class E>
class SetEntityWalk final : public MemberWalk {
  using Iterator = typename E::MemberSet::const_iterator;

 public:
  SetEntityWalk(const E& entity, Iterator start)
      : entity_(&entity), position_(start), version_(entity.setVersion()) {
    if (entity.useCount() != 0) keepAlive_.reset(&entity);
  }

  bool atEnd() const override {
    checkUnchanged();
    return position_ == members().end();
  }
  Quor::Value member() const override {
    checkNotAtEnd();
    return reflectedType<typename E::MemberType>().wrap(*position_);
  }
  void advance() override {
    checkNotAtEnd();
    ++position_;
  }

 private:
  const typename E::MemberSet& members() const {
    return Detail::SetEntityAccess::members(*entity_);
  }
  void checkUnchanged() const {
    if (entity_->setVersion() != version_) {
      throw std::logic_error(describe(E::collectionAttributeName, E::typeName) +
                             " changed during the walk; start again with find()");
    }
  }
  void checkNotAtEnd() const {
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

template <class E>
class SetEntityReflector final : public EntityReflector {
  using Key = typename E::KeyType;
  using Member = typename E::MemberType;
  using Access = Detail::SetEntityAccess;

 public:
  using Factory = Pelago::Ptr<E> (*)(const Key& key);
  explicit SetEntityReflector(Factory factory) noexcept : factory_(factory) {}

  bool isInstance(const Pelago::Node& node) const noexcept override {
    return dynamic_cast<const E*>(&node) != nullptr;
  }
  const Quor::TypeInfo& keyType() const override { return reflectedType<Key>(); }
  const Quor::TypeInfo& memberType() const override { return reflectedType<Member>(); }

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
  std::unique_ptr<MemberWalk> walk(const Pelago::Node& entity,
                                   const Quor::Value* from) const override {
    const E& typed = of(entity);
    const auto& members = Access::members(typed);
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
std::unique_ptr<EntityTypeInfo> entityType(typename SetEntityReflector<E>::Factory factory) {
  return std::make_unique<EntityTypeInfo>(
      std::string(E::typeName), std::string(kQosBasicTypesModule), std::string(E::keyAttributeName),
      std::string(E::collectionAttributeName), std::make_unique<SetEntityReflector<E>>(factory));
}

// Registers the six entity types when the library is loaded.
const struct EntityRegistrar {
  EntityRegistrar() {
    EntityRegistry& registry = EntityRegistry::instance();
    registry.registerType(
        entityType<QosCodefConfigRequest>(&QosCodefConfigRequest::QosCodefConfigRequestIs));
    registry.registerType(
        entityType<QosCodefConfigResponse>(&QosCodefConfigResponse::QosCodefConfigResponseIs));
    // The host constructs these directly.
    registry.registerType(entityType<CosToTcMapToIntf>(nullptr));
    registry.registerType(entityType<DscpToTcMapToIntf>(nullptr));
    registry.registerType(entityType<ExpToTcProfileToIntf>(nullptr));
    registry.registerType(entityType<TcDpToDscpMapToIntf>(nullptr));
  }
} entityRegistrar;

}  // namespace
}  // namespace Corvane
