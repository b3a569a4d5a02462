#pragma once

// Corvane/QosEgressRemarkingTypes: the model of egress remarking. Twenty enumerations, four
// bounded integers, the network-QoS byte with its views, the selection keys and holders of named
// constants, all registered with the module registry when the library is loaded.

#include <string>
#include <string_view>
#include <tuple>

#include "corvane/platform/Export.h"
#include "corvane/platform/RangeException.h"
#include "corvane/platform/Types.h"
#include "corvane/qos/types/QosBasicTypes.h"
#include "corvane/qos/types/ValueRecord.h"
#include "corvane/reflection/AttrText.h"
#include "corvane/reflection/EnumType.h"
#include "corvane/reflection/HostTypes.h"

namespace Corvane {

inline constexpr std::string_view kQosEgressRemarkingTypesModule =
    "Corvane/QosEgressRemarkingTypes";

// ---- Enumerations ----

QUOR_ENUM(InitialNwkQosSelect, initialNwkQosSelectIngressNwkQos, initialNwkQosSelectFwdLyrQos,
          initialNwkQosSelectFwdPlus1LyrQos, initialNwkQosSelectTcNwkQos, initialNwkQosSelectCount)
QUOR_ENUM(QosVarType, qosVarTypePcpDei, qosVarTypeIpv4Tos, qosVarTypeIpv6Tc, qosVarTypeMplsTc,
          qosVarTypeBierDscp, qosVarTypeIpv4TosEcn, qosVarTypeIpv6TcEcn, qosVarTypeCount)
QUOR_ENUM(IngressNwkQosValid, ingressNwkQosInvalid, ingressNwkQosValid, ingressNwkQosValidCount)
QUOR_ENUM(QosTypeFwdPlus1, qosTypeFwdPlus1TypeIpv4, qosTypeFwdPlus1TypeIpv6,
          qosTypeFwdPlus1TypeMpls, qosTypeFwdPlus1Other, qosTypeFwdPlus1Count)
QUOR_ENUM(RemarkContextSelectionProfile, remarkContextSelectionProfileCosTrust,
          remarkContextSelectionProfileDscpTrust, remarkContextSelectionProfileUnTrust,
          remarkContextSelectionProfileMpls)
QUOR_ENUM(RemarkContext, remarkContextNoDscpRewrite, remarkContextImplicitTcDscpRewrite,
          remarkContextExplicitTcDscpRewrite, remarkContextMplsExpRewrite)
QUOR_ENUM(RemarkMappingTableId, remarkMappingTableIdNoDscpRewrite,
          remarkMappingTableIdImplicitTcDscpRewrite, remarkMappingTableIdExplicitTcDscpRewrite,
          remarkMappingTableIdExpToNormalizedTos)
QUOR_ENUM(FwdLyrProtocol, fwdLyrProtocolInit, fwdLyrProtocolEthernet, fwdLyrProtocolIpv4,
          fwdLyrProtocolIpv6, fwdLyrProtocolMpls, fwdLyrProtocolOther, fwdLyrProtocolCount)
QUOR_ENUM(FwdPlus1LayerProtocol, ipv4FwdPlus1LayerProtocol, ipv6FwdPlus1LayerProtocol,
          mplsFwdPlus1LayerProtocol, otherFwdPlus1LayerProtocol)
QUOR_ENUM(QosEgressFwdCode, egressFwdCodeEthernet, egressFwdCodeIpv4Uc, egressFwdCodeIpv4Mc,
          egressFwdCodeIpv6Uc, egressFwdCodeIpv6Mc, egressFwdCodeBierMpls, egressFwdCodeMpls,
          egressFwdCodeSrv6Endpoint, unknown)
QUOR_ENUM(FtmhEcnEligible, ftmhEcnDisable, ftmhEcnEnable)
QUOR_ENUM(FtmhEcnFwdKeep, ftmhEcnFwdKeepDisable, ftmhEcnFwdKeepEnable)
QUOR_ENUM(QosForwardP1RemarkProfile, ingressRemarkProfile0, ingressRemarkProfile1)
QUOR_ENUM(FwdPlus1RemarkType, fwdPlus1RemarkTypeExplicit, fwdPlus1RemarkTypeNonExplicit)
QUOR_ENUM(RemarkOrPreserve, remarkOrPreserveKeep, remarkOrPreserveRemark)
QUOR_ENUM(QosForwardP1ExplicitRemarkProfile, remarkTypeExplicit, remarkTypeInheritRemarkAll,
          remarkTypeInheritRemarkNonEcn)
QUOR_ENUM(QosModel, uniform, pipeNextSpace, pipeMySpace, initial, uniformEcn, pipeEcn, initEcn)
QUOR_ENUM(FaiNamespace, faiEthernet, faiIpv4, faiIpv6, faiMpls)
QUOR_ENUM(FwdQosRemarkOrKeepOrInxs, fwdQosRokoiRemark, fwdQosRokoiKeep, fwdQosRokoiInxs)
QUOR_ENUM(InxsQosProfile, inxsQosProfileNone, inxsQosProfileAlways, inxsQosProfileNoMapping)

// ---- Bounded integers: one byte `value`; construction above `max` throws ----

// Declares the members shared by the bounded integer types: the value, its range check with the
// type's rejection text, and construction from a number or a text (both wide, so that a number
// above a byte is rejected with the type's text rather than truncated or refused as a byte).
#define CORVANE_BOUNDED_BYTE(T, Max, Default)                                         \
 public:                                                                              \
  static constexpr std::string_view typeName = "Corvane::" #T;                        \
  static constexpr auto attributes() {                                                \
    return std::tuple(detail::boundedAttribute("value", &T::value_, &T::checkValue)); \
  }                                                                                   \
  static constexpr U8 min = 0;                                                        \
  static constexpr U8 max = Max;                                                      \
  constexpr T() noexcept = default;                                                   \
  constexpr explicit T(U64 value) : value_(checked(value)) {}                         \
  constexpr U8 value() const noexcept { return value_; }                              \
                                                                                      \
 private:                                                                             \
  static constexpr U8 checked(U64 value) {                                            \
    if (value > max) {                                                                \
      Pelago::RangeException::throwException(detail::boundedRangeText(typeName));     \
    }                                                                                 \
    return static_cast<U8>(value);                                                    \
  }                                                                                   \
  static void checkValue(U64 value) { checked(value); }                               \
  U8 value_ = Default;                                                                \
                                                                                      \
 public:                                                                              \
  using CorvaneBoundedByteSelf = T

// The hardware value of a forward-plus-one QoS type, 0..7.
class CORVANE_API QosTypeFwdPlus1HwValue {
 public:
  CORVANE_BOUNDED_BYTE(QosTypeFwdPlus1HwValue, 7, 0);
  CORVANE_VALUE_TYPE(QosTypeFwdPlus1HwValue);

  // The code of a forward-plus-one type on a chip revision (defined with the QoS computations,
  // corvane/qos/driver): MPLS on a FapType 3 chip is 2 without asking; every other type is the
  // packet-processing export library's answer. qosTypeFwdPlus1Count or beyond is a fatal
  // assertion; an answer above 7 throws Pelago::RangeException.
  static QosTypeFwdPlus1HwValue getQosTypeFwdPlus1HwValue(const Hardware::Sand::FapRevision& fapRev,
                                                          QosTypeFwdPlus1 qosTypeFwdPlus1);
};

// An egress remark profile: 0..254, and 255 as the invalid marker (the default). Every byte is
// accepted.
class CORVANE_API RemarkProfile {
 public:
  static constexpr std::string_view typeName = "Corvane::RemarkProfile";
  static constexpr auto attributes() {
    return std::tuple(detail::fixedAttribute("value", &RemarkProfile::value_));
  }

  CORVANE_VALUE_TYPE(RemarkProfile);
  CORVANE_ORDERED_VALUE(RemarkProfile);
  CORVANE_HASHABLE_VALUE(RemarkProfile);

  static constexpr U8 min = 0;
  static constexpr U8 max = 254;
  static constexpr U8 invalid = 255;

  constexpr RemarkProfile() noexcept = default;
  constexpr explicit RemarkProfile(U8 value) noexcept : value_(value) {}

  constexpr U8 value() const noexcept { return value_; }

 private:
  U8 value_ = invalid;
};

// The egress forwarding code written to hardware, 0..63. The smaller bound of later chip
// generations is offered as a constant and is not enforced here.
class CORVANE_API HwEgressFwdCode {
 public:
  CORVANE_BOUNDED_BYTE(HwEgressFwdCode, 63, 0);
  CORVANE_VALUE_TYPE(HwEgressFwdCode);
  static constexpr U8 sandGen4Max = 63;
  static constexpr U8 sandGen5AndAboveMax = 31;
};

// A forwarding-attribute index of the packet processing header, 0..15.
class CORVANE_API PphFai {
 public:
  CORVANE_BOUNDED_BYTE(PphFai, 15, 0);
  CORVANE_VALUE_TYPE(PphFai);
};

#undef CORVANE_BOUNDED_BYTE

// ---- Network-QoS values ----

// The network-QoS byte.
class CORVANE_API NwkQosBase {
 public:
  static constexpr std::string_view typeName = "Corvane::NwkQosBase";
  static constexpr auto attributes() {
    return std::tuple(detail::attribute("nwkQos", &NwkQosBase::nwkQos_));
  }

  CORVANE_VALUE_TYPE(NwkQosBase);

  static constexpr U8 min = 0;
  static constexpr U8 max = 255;

  constexpr NwkQosBase() noexcept = default;
  constexpr explicit NwkQosBase(U8 nwkQos) noexcept : nwkQos_(nwkQos) {}

  constexpr U8 nwkQos() const noexcept { return nwkQos_; }
  constexpr void nwkQosIs(U8 nwkQos) noexcept { nwkQos_ = nwkQos; }

 protected:
  U8 nwkQos_ = 0;
};

// The network-QoS byte read and written through one of its views at a time (bit 7 is the most
// significant):
//   DSCP             bits 7..2
//   outer PCP/DEI    bits 7..4 (pcp 7..5, dei 4)
//   inner PCP/DEI    bits 3..0 (pcp 3..1, dei 0)
//   outer MPLS EXP   bits 5..3; setting it clears bits 7..6
//   inner MPLS EXP   bits 2..0; setting it clears bits 7..6
// A setter keeps the bits of its keep-mask and replaces the others by its argument, masked to the
// field's width.
class CORVANE_API NwkQos : public NwkQosBase {
 public:
  // Each type of the hierarchy has its own name.
  // cppcheck-suppress duplInheritedMember
  static constexpr std::string_view typeName = "Corvane::NwkQos";
  static constexpr auto attributes() { return NwkQosBase::attributes(); }

  static constexpr U8 dscpKeepMask = 0x03;
  static constexpr U8 outerPcpDeiKeepMask = 0x0f;
  static constexpr U8 innerPcpDeiKeepMask = 0xf0;
  static constexpr U8 outerMplsExpKeepMask = 0x07;
  static constexpr U8 innerMplsExpKeepMask = 0x38;

  constexpr NwkQos() noexcept = default;
  constexpr explicit NwkQos(U8 nwkQos) noexcept : NwkQosBase(nwkQos) {}

  constexpr U8 dscp() const noexcept { return static_cast<U8>(nwkQos_ >> 2); }
  constexpr void dscpIs(U8 dscp) noexcept { update(dscpKeepMask, dscp, 0x3f, 2); }

  constexpr PcpDeiMap outerPcpDei() const noexcept {
    return PcpDeiMap(static_cast<U8>(nwkQos_ >> 5), static_cast<U8>((nwkQos_ >> 4) & 1));
  }

  CORVANE_VALUE_TYPE(NwkQos);
  constexpr void outerPcpDeiIs(PcpDeiMap map) noexcept {
    update(outerPcpDeiKeepMask, map.pcpDeiMap(), 0x0f, 4);
  }

  constexpr PcpDeiMap innerPcpDei() const noexcept {
    return PcpDeiMap(static_cast<U8>((nwkQos_ >> 1) & 7), static_cast<U8>(nwkQos_ & 1));
  }
  constexpr void innerPcpDeiIs(PcpDeiMap map) noexcept {
    update(innerPcpDeiKeepMask, map.pcpDeiMap(), 0x0f, 0);
  }

  constexpr U8 outerMplsExp() const noexcept { return static_cast<U8>((nwkQos_ >> 3) & 7); }
  constexpr void outerMplsExpIs(U8 exp) noexcept { update(outerMplsExpKeepMask, exp, 0x07, 3); }

  constexpr U8 innerMplsExp() const noexcept { return static_cast<U8>(nwkQos_ & 7); }
  constexpr void innerMplsExpIs(U8 exp) noexcept { update(innerMplsExpKeepMask, exp, 0x07, 0); }

 private:
  // new = (old & keepMask) | ((field & fieldMask) << shift), written only when it differs.
  constexpr void update(U8 keepMask, U8 field, U8 fieldMask, unsigned shift) noexcept {
    const U8 next =
        static_cast<U8>((nwkQos_ & keepMask) | (static_cast<unsigned>(field & fieldMask) << shift));
    if (next != nwkQos_) nwkQos_ = next;
  }
};

// A network-QoS byte normalised from a DSCP (the DSCP in bits 7..2), with a flag for the default.
class CORVANE_API NormalizedNwkQos : public NwkQosBase {
 public:
  // Each type of the hierarchy has its own name.
  // cppcheck-suppress duplInheritedMember
  static constexpr std::string_view typeName = "Corvane::NormalizedNwkQos";
  static constexpr auto attributes() {
    return std::tuple_cat(
        NwkQosBase::attributes(),
        std::tuple(detail::attribute("isDefaultNwkQos", &NormalizedNwkQos::isDefaultNwkQos_)));
  }

  CORVANE_VALUE_TYPE(NormalizedNwkQos);

  static constexpr U8 mplsRoutedDefaultNormalizedDscp = 8;

  constexpr NormalizedNwkQos() noexcept = default;
  // nwkQos = dscp * 4; the DSCP itself is not stored.
  constexpr NormalizedNwkQos(Qos::Dscp dscp, bool isDefaultNwkQos) noexcept
      : NwkQosBase(fromDscp(dscp)), isDefaultNwkQos_(isDefaultNwkQos) {}

  constexpr bool isDefaultNwkQos() const noexcept { return isDefaultNwkQos_; }
  constexpr void isDefaultNwkQosIs(bool isDefaultNwkQos) noexcept {
    isDefaultNwkQos_ = isDefaultNwkQos;
  }

  // nwkQos = dscp * 4; isDefaultNwkQos is left alone.
  constexpr void setNormalizedNwkQosFromDscp(Qos::Dscp dscp) noexcept { nwkQos_ = fromDscp(dscp); }

 private:
  static constexpr U8 fromDscp(Qos::Dscp dscp) noexcept {
    return static_cast<U8>((dscp.value() & 0x3f) << 2);
  }

  bool isDefaultNwkQos_ = false;
};

// ---- Keys and index types ----

// The key of the initial network-QoS selection. Ordered lexicographically by the numeric values.
class CORVANE_API InitialNwkQosSelectKey {
 public:
  static constexpr std::string_view typeName = "Corvane::InitialNwkQosSelectKey";
  static constexpr auto attributes() {
    using K = InitialNwkQosSelectKey;
    return std::tuple(detail::attribute("fwdLyrQosVarType", &K::fwdLyrQosVarType_),
                      detail::attribute("fwdPlus1LyrQosVarType", &K::fwdPlus1LyrQosVarType_),
                      detail::attribute("ingressNwkQosValid", &K::ingressNwkQosValid_));
  }

  CORVANE_VALUE_TYPE(InitialNwkQosSelectKey);
  CORVANE_ORDERED_VALUE(InitialNwkQosSelectKey);
  CORVANE_HASHABLE_VALUE_SEED32(InitialNwkQosSelectKey);

  constexpr InitialNwkQosSelectKey() noexcept = default;
  constexpr InitialNwkQosSelectKey(QosVarType fwdLyrQosVarType, QosVarType fwdPlus1LyrQosVarType,
                                   IngressNwkQosValid ingressNwkQosValid) noexcept
      : fwdLyrQosVarType_(fwdLyrQosVarType),
        fwdPlus1LyrQosVarType_(fwdPlus1LyrQosVarType),
        ingressNwkQosValid_(ingressNwkQosValid) {}

  constexpr QosVarType fwdLyrQosVarType() const noexcept { return fwdLyrQosVarType_; }
  constexpr void fwdLyrQosVarTypeIs(QosVarType value) noexcept { fwdLyrQosVarType_ = value; }
  constexpr QosVarType fwdPlus1LyrQosVarType() const noexcept { return fwdPlus1LyrQosVarType_; }
  constexpr void fwdPlus1LyrQosVarTypeIs(QosVarType value) noexcept {
    fwdPlus1LyrQosVarType_ = value;
  }
  constexpr IngressNwkQosValid ingressNwkQosValid() const noexcept { return ingressNwkQosValid_; }
  constexpr void ingressNwkQosValidIs(IngressNwkQosValid value) noexcept {
    ingressNwkQosValid_ = value;
  }

 private:
  QosVarType fwdLyrQosVarType_ = qosVarTypePcpDei;
  QosVarType fwdPlus1LyrQosVarType_ = qosVarTypePcpDei;
  IngressNwkQosValid ingressNwkQosValid_ = ingressNwkQosInvalid;
};

// A remark context with its mapping table. Ordered lexicographically by the numeric values.
class CORVANE_API RemarkContextMappingTableIdHolder {
 public:
  static constexpr std::string_view typeName = "Corvane::RemarkContextMappingTableIdHolder";
  static constexpr auto attributes() {
    using H = RemarkContextMappingTableIdHolder;
    return std::tuple(detail::attribute("context", &H::context_),
                      detail::attribute("mappingTableId", &H::mappingTableId_));
  }

  CORVANE_VALUE_TYPE(RemarkContextMappingTableIdHolder);
  CORVANE_ORDERED_VALUE(RemarkContextMappingTableIdHolder);
  CORVANE_HASHABLE_VALUE_SEED32(RemarkContextMappingTableIdHolder);

  constexpr RemarkContextMappingTableIdHolder() noexcept = default;
  constexpr RemarkContextMappingTableIdHolder(RemarkContext context,
                                              RemarkMappingTableId mappingTableId) noexcept
      : context_(context), mappingTableId_(mappingTableId) {}

  constexpr RemarkContext context() const noexcept { return context_; }
  constexpr void contextIs(RemarkContext context) noexcept { context_ = context; }
  constexpr RemarkMappingTableId mappingTableId() const noexcept { return mappingTableId_; }
  constexpr void mappingTableIdIs(RemarkMappingTableId id) noexcept { mappingTableId_ = id; }

 private:
  RemarkContext context_ = remarkContextNoDscpRewrite;
  RemarkMappingTableId mappingTableId_ = remarkMappingTableIdNoDscpRewrite;
};

// The index of a remark mapping entry: the mapping table above bit 2, the traffic class below.
class CORVANE_API RemarkMapIndex {
 public:
  static constexpr std::string_view typeName = "Corvane::RemarkMapIndex";
  static constexpr auto attributes() {
    return std::tuple(detail::attribute("mappingTableId", &RemarkMapIndex::mappingTableId_),
                      detail::attribute("tc", &RemarkMapIndex::tc_));
  }

  CORVANE_VALUE_TYPE(RemarkMapIndex);

  constexpr RemarkMapIndex() noexcept = default;
  constexpr RemarkMapIndex(RemarkMappingTableId mappingTableId, Qos::TrafficClass tc) noexcept
      : mappingTableId_(mappingTableId), tc_(tc) {}

  constexpr RemarkMappingTableId mappingTableId() const noexcept { return mappingTableId_; }
  constexpr void mappingTableIdIs(RemarkMappingTableId id) noexcept { mappingTableId_ = id; }
  constexpr Qos::TrafficClass tc() const noexcept { return tc_; }
  constexpr void tcIs(Qos::TrafficClass tc) noexcept { tc_ = tc; }

  // (mappingTableId * 8) | tc; the traffic class is not masked.
  constexpr U8 encode() const noexcept {
    return static_cast<U8>((static_cast<unsigned>(mappingTableId_) << 3) | tc_.value());
  }

 private:
  // No traffic class: 16 is outside 0..7.
  static constexpr U8 defaultTc = 16;

  RemarkMappingTableId mappingTableId_ = remarkMappingTableIdNoDscpRewrite;
  Qos::TrafficClass tc_{defaultTc};
};

// ---- Constant holders: no stored attributes; every object equals every other ----

class CORVANE_API QosNamedEgressMapScale {
 public:
  CORVANE_CONSTANT_SET(QosNamedEgressMapScale);

  static constexpr U8 numTcToCosMapSupported = 8;
  static constexpr U8 numTcToExpMapSupported = 4;
  static constexpr U8 numTcToDscpMapSupported = 4;
};

class CORVANE_API RemarkProfileConstants {
 public:
  CORVANE_CONSTANT_SET(RemarkProfileConstants);

  static constexpr RemarkProfile defaultEgressRemarkProfile{0};
  static constexpr RemarkProfile dscpPreserveMplsIpRemarkProfile{7};
};

class CORVANE_API RemarkTableKeyConstants {
 public:
  CORVANE_CONSTANT_SET(RemarkTableKeyConstants);

  static constexpr U8 defaultIngressRMProfile = 0;
};

class CORVANE_API FaiNamespaceConstants {
 public:
  CORVANE_CONSTANT_SET(FaiNamespaceConstants);

  static constexpr U8 faiNamespaceFieldSize = 3;
};

}  // namespace Corvane
