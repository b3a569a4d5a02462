#pragma once

// The QoS configuration entities of Corvane/QosBasicTypes: reference-counted sets that carry
// configuration between the host's QoS agents.
//
//   QosCodefConfigRequest, QosCodefConfigResponse   a named set of QosCodefConfig (chip name and
//       interface); observers registered with publisher() learn of every member added to or
//       removed from `request` / `response` (field id collectionFieldId).
//   CosToTcMapToIntf, DscpToTcMapToIntf             the interfaces that use one QoS map (`intfs`)
//   ExpToTcProfileToIntf                            the interfaces that use one EXP-to-TC profile
//                                                   (`intfs`)
//   TcDpToDscpMapToIntf                             the interfaces that use one DSCP rewrite map
//                                                   (`intf`); these four publish nothing.
//
//   auto request = Corvane::qosCodefConfigRequestFactory("agent");     // use count 1
//   request->publisher()->observerIs(observer);
//   request->requestIs(Corvane::QosCodefConfig("fap0", Ilvo::IntfId(12)));   // published once
//   request->requestIs(Corvane::QosCodefConfig("fap0", Ilvo::IntfId(12)));   // no change
//   request->requestDel(Corvane::QosCodefConfig("fap1", Ilvo::IntfId(12)));  // false
//
// The behaviour shared by all six is SetEntity's (SetEntity.h). Every class counts its heap
// allocations and releases in its `memAllocationTracker_`. All six are also reachable through
// the reflection (ModuleRegistry.h) as entity types of module "Corvane/QosBasicTypes", under
// their qualified names: the key reads as a value, the collection works as a set; only the two
// QosCodefConfig sets are constructed through it.

#include <functional>
#include <string_view>

#include "corvane/platform/Export.h"
#include "corvane/platform/Types.h"
#include "corvane/qos/types/QosBasicTypes.h"
#include "corvane/qos/types/SetEntity.h"
#include "corvane/reflection/Hash.h"
#include "corvane/reflection/HostTypes.h"
#include "corvane/reflection/ModuleRegistry.h"

namespace Corvane {

namespace detail {

// Members of the QosCodefConfig sets hash with QosCodefConfig's own hash, seed 0.
struct CORVANE_API QosCodefConfigMemberHash {
  std::size_t operator()(const QosCodefConfig& member) const {
    return static_cast<std::size_t>(member.hash(0));
  }
};

// Members of the interface sets hash as 64-bit values under the collection's seed.
struct CORVANE_API IntfIdMemberHash {
  U64 seed = Quor::HashHelper::hashSeed32();
  std::size_t operator()(Ilvo::IntfId member) const noexcept {
    return static_cast<std::size_t>(Quor::hashSingleAttr(seed, member.value()));
  }
};

template <class Entity>
using QosCodefConfigSet = SetEntity<Entity, Pelago::String, QosCodefConfig,
                                    QosCodefConfigMemberHash, std::equal_to<QosCodefConfig>, true>;

template <class Entity, class Key>
using IntfIdSet =
    SetEntity<Entity, Key, Ilvo::IntfId, IntfIdMemberHash, std::equal_to<Ilvo::IntfId>, false>;

}  // namespace detail

class CORVANE_API QosCodefConfigRequest final
    : public detail::QosCodefConfigSet<QosCodefConfigRequest> {
  CORVANE_SET_ENTITY(QosCodefConfigRequest, name, request);
  // A new entity with that name, held by the returned handle.
  static Ptr QosCodefConfigRequestIs(const Pelago::String& name);
};

class CORVANE_API QosCodefConfigResponse final
    : public detail::QosCodefConfigSet<QosCodefConfigResponse> {
  CORVANE_SET_ENTITY(QosCodefConfigResponse, name, response);
  // A new entity with that name, held by the returned handle.
  static Ptr QosCodefConfigResponseIs(const Pelago::String& name);
};

// The same as QosCodefConfigRequest::QosCodefConfigRequestIs.
CORVANE_API QosCodefConfigRequest::Ptr qosCodefConfigRequestFactory(const Pelago::String& name);
// The same as QosCodefConfigResponse::QosCodefConfigResponseIs.
CORVANE_API QosCodefConfigResponse::Ptr qosCodefConfigResponseFactory(const Pelago::String& name);

class CORVANE_API CosToTcMapToIntf final
    : public detail::IntfIdSet<CosToTcMapToIntf, QosLib::QosMap> {
  CORVANE_SET_ENTITY(CosToTcMapToIntf, qosMap, intfs);
};

class CORVANE_API DscpToTcMapToIntf final
    : public detail::IntfIdSet<DscpToTcMapToIntf, QosLib::QosMap> {
  CORVANE_SET_ENTITY(DscpToTcMapToIntf, qosMap, intfs);
};

class CORVANE_API ExpToTcProfileToIntf final
    : public detail::IntfIdSet<ExpToTcProfileToIntf, Qos::ExpToTcProfileName> {
  CORVANE_SET_ENTITY(ExpToTcProfileToIntf, profileName, intfs);
};

class CORVANE_API TcDpToDscpMapToIntf final
    : public detail::IntfIdSet<TcDpToDscpMapToIntf, Qos::DscpRewriteMapName> {
  CORVANE_SET_ENTITY(TcDpToDscpMapToIntf, mapName, intf);
};

namespace detail {
// Adds the six entity types to the module being built (Corvane/QosBasicTypes).
void addQosConfigEntities(Quor::TypeModule& module);
}  // namespace detail

}  // namespace Corvane
