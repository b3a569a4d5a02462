#pragma once

// Corvane/QosBasicTypes: the basic vocabulary of the QoS model. Three enumerations, four constant
// sets and seven value types, all registered with the module registry when the library is loaded,
// and the module's trace handle "CorvaneBasicTypes".

#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "corvane/platform/Export.h"
#include "corvane/platform/Trace.h"
#include "corvane/platform/Types.h"
#include "corvane/qos/types/ValueRecord.h"
#include "corvane/reflection/AttrText.h"
#include "corvane/reflection/EnumType.h"
#include "corvane/reflection/HostTypes.h"

namespace Corvane {

inline constexpr std::string_view kQosBasicTypesModule = "Corvane/QosBasicTypes";

// The module's trace handle, created on first use.
CORVANE_API Quor::TraceHandle& basicTypesTraceHandle();

// ---- Enumerations ----

QUOR_ENUM(NwkQosIntMapId, defaultNwkQosMapId = 0, mplsRoutedNormalizeExpMapId = 1,
          nwkQosIntMapIdCount = 8)

// Value 9 has two names; both parse to 9 and the first prints.
QUOR_ENUM(QosIntMapId, qosIntMapIdUnused0 = 0, qosIntMapIdUnused1 = 1, mplsTc = 2,
          qosIntMapIdExpRewrite1 = 3, pcpDeiEncap = 4, qosIntMapIdExpRewrite2 = 5,
          qosIntMapIdExpRewrite3 = 6, pcpDei = 7, ipTunnelTosRewriteGlobal = 8,
          qosIntMapIdDscpPreserve = 9, routedTosRewriteGlobal = 9, qosIntMapIdExpRewrite4 = 10,
          routedEcnCongestion = 11, bridgedTosRewriteMap1 = 12, routedTosRewriteMap1 = 13,
          qosIntMapIdCosRewrite1 = 14, routedEcnCongestionRewriteMap1 = 15,
          bridgedTosRewriteMap2 = 16, routedTosRewriteMap2 = 17, qosIntMapIdCosRewrite2 = 18,
          routedEcnCongestionRewriteMap2 = 19, bridgedTosRewriteMap3 = 20,
          routedTosRewriteMap3 = 21, qosIntMapIdCosRewrite3 = 22,
          routedEcnCongestionRewriteMap3 = 23, bridgedTosRewriteMap4 = 24,
          routedTosRewriteMap4 = 25, qosIntMapIdCosRewrite4 = 26,
          routedEcnCongestionRewriteMap4 = 27, qosIntMapIdCosRewrite5 = 28,
          qosIntMapIdCosRewrite6 = 29, qosIntMapIdCosRewrite7 = 30, qosIntMapIdCosRewrite8 = 31,
          qosIntMapIdCount = 32)

// ---- Constant sets: no per-object state; every object equals every other and is false ----

class CORVANE_API QosEcnCsCamConstants {
 public:
  CORVANE_CONSTANT_SET(QosEcnCsCamConstants);

  // The qualifier names keep their historical spelling.
  static constexpr U32 noQualifer = 0;              // 17 bits
  static constexpr U32 noQualiferMask = 0x1ffff;    // 17 bits
  static constexpr U16 noQualifierMaskJ2 = 0xffff;  // 16 bits
  static constexpr U8 layerTypeMask = 0;            // 6 bits
  static constexpr U8 noLayerTypeMask = 0x3f;       // 6 bits
  static constexpr U8 noLayerTypeMaskJ2 = 0x1f;     // 5 bits
  static constexpr U8 csProfileMask = 0;            // 4 bits
  static constexpr U8 noCsProfileMask = 0xf;        // 4 bits
  static constexpr U8 priorityIpv4 = 0;             // 5 bits
  static constexpr U8 priorityIpv6 = 1;             // 5 bits
  static constexpr U8 actionIpv4 = 0;               // 5 bits
  static constexpr U8 actionIpv6 = 1;               // 5 bits
  static constexpr U8 basePriority = 0;             // 6 bits
  static constexpr U8 endPriority = 31;             // 6 bits
};

class CORVANE_API SchTcg {
 public:
  CORVANE_CONSTANT_SET(SchTcg);

  static constexpr U8 min = 0;
  static constexpr U8 max = 7;
};

class CORVANE_API SchHrToTcgTcPgMapBitLength {
 public:
  CORVANE_CONSTANT_SET(SchHrToTcgTcPgMapBitLength);

  static constexpr U8 value = 3;
};

class CORVANE_API EgressQPriorityMapBitLength {
 public:
  CORVANE_CONSTANT_SET(EgressQPriorityMapBitLength);

  static constexpr U8 value = 3;
};

// ---- Value types ----

// A PCP and DEI pair.
class CORVANE_API PcpDeiMap {
 public:
  static constexpr std::string_view typeName = "Corvane::PcpDeiMap";
  static constexpr auto attributes() {
    return std::tuple(detail::attribute("pcp", &PcpDeiMap::pcp_),
                      detail::attribute("dei", &PcpDeiMap::dei_));
  }

  CORVANE_VALUE_TYPE(PcpDeiMap);

  constexpr PcpDeiMap() noexcept = default;
  constexpr PcpDeiMap(U8 pcp, U8 dei) noexcept : pcp_(pcp), dei_(dei) {}

  constexpr U8 pcp() const noexcept { return pcp_; }
  constexpr void pcpIs(U8 pcp) noexcept { pcp_ = pcp; }
  constexpr U8 dei() const noexcept { return dei_; }
  constexpr void deiIs(U8 dei) noexcept { dei_ = dei; }

  // (pcp << 1) | dei in 8 bits; neither part is masked.
  constexpr U8 pcpDeiMap() const noexcept { return static_cast<U8>((pcp_ << 1) | dei_); }

 private:
  U8 pcp_ = 0;
  U8 dei_ = 0;
};

// A QoS profile: 0..254, and 255 as the invalid marker (the default).
class CORVANE_API QosProfile {
 public:
  static constexpr std::string_view typeName = "Corvane::QosProfile";
  static constexpr auto attributes() {
    return std::tuple(detail::attribute("value", &QosProfile::value_));
  }

  CORVANE_VALUE_TYPE(QosProfile);
  CORVANE_ORDERED_VALUE(QosProfile);
  CORVANE_HASHABLE_VALUE(QosProfile);

  static constexpr U8 min = 0;
  static constexpr U8 max = 254;
  static constexpr U8 invalid = 255;

  constexpr QosProfile() noexcept = default;
  constexpr explicit QosProfile(U8 value) noexcept : value_(value) {}

  constexpr U8 value() const noexcept { return value_; }
  constexpr void valueIs(U8 value) noexcept { value_ = value; }

 private:
  U8 value_ = invalid;
};

// A QoS propagation profile id. Its hardware value comes with the propagation computation.
class CORVANE_API QosPropagationProfile {
 public:
  static constexpr std::string_view typeName = "Corvane::QosPropagationProfile";
  static constexpr auto attributes() {
    return std::tuple(detail::attribute("qppId", &QosPropagationProfile::qppId_));
  }

  CORVANE_VALUE_TYPE(QosPropagationProfile);
  CORVANE_ORDERED_VALUE(QosPropagationProfile);
  CORVANE_HASHABLE_VALUE(QosPropagationProfile);

  constexpr QosPropagationProfile() noexcept = default;
  constexpr explicit QosPropagationProfile(Hardware::Sand::QosPropagationProfileId qppId) noexcept
      : qppId_(qppId) {}

  constexpr Hardware::Sand::QosPropagationProfileId qppId() const noexcept { return qppId_; }
  constexpr void qppIdIs(Hardware::Sand::QosPropagationProfileId qppId) noexcept { qppId_ = qppId; }

  // The profile's number in the chip's propagation profile register (VttPropagProfileMapping):
  // the id itself for ids 0..6 on every chip. An id above 6 or a variant above 1 is a fatal
  // assertion ("Unhandled Qos propagation profile" + id, "Unhandled variant " + variant).
  U8 hwQosPropagationProfile(U8 variant, const Hardware::Sand::FapRevision& fapRevision) const;

 private:
  Hardware::Sand::QosPropagationProfileId qppId_{};
};

// A propagation profile with its propagation and compare strengths, one byte each; the hardware
// keeps each strength in 2 bits.
class CORVANE_API QosPropagProfileMapEntry {
 public:
  static constexpr std::string_view typeName = "Corvane::QosPropagProfileMapEntry";
  static constexpr auto attributes() {
    using E = QosPropagProfileMapEntry;
    return std::tuple(detail::attribute("qosPropagationProfile", &E::qosPropagationProfile_),
                      detail::attribute("phbPropagationStrength", &E::phbPropagationStrength_),
                      detail::attribute("phbCompareStrength", &E::phbCompareStrength_),
                      detail::attribute("dpPropagationStrength", &E::dpPropagationStrength_),
                      detail::attribute("dpCompareStrength", &E::dpCompareStrength_),
                      detail::attribute("rmPropagationStrength", &E::rmPropagationStrength_),
                      detail::attribute("rmCompareStrength", &E::rmCompareStrength_),
                      detail::attribute("ecnPropagationStrength", &E::ecnPropagationStrength_),
                      detail::attribute("ecnCompareStrength", &E::ecnCompareStrength_),
                      detail::attribute("ttlPropagationStrength", &E::ttlPropagationStrength_),
                      detail::attribute("ttlCompareStrength", &E::ttlCompareStrength_));
  }

  CORVANE_VALUE_TYPE(QosPropagProfileMapEntry);

  // The default entry is all zero, profile included.
  constexpr QosPropagProfileMapEntry() noexcept = default;
  // Every strength starts at 0.
  constexpr explicit QosPropagProfileMapEntry(QosPropagationProfile profile) noexcept
      : qosPropagationProfile_(profile) {}

  constexpr QosPropagationProfile qosPropagationProfile() const noexcept {
    return qosPropagationProfile_;
  }
  constexpr void qosPropagationProfileIs(QosPropagationProfile profile) noexcept {
    qosPropagationProfile_ = profile;
  }

#define CORVANE_STRENGTH_ACCESSORS(name)                          \
  constexpr U8 name() const noexcept { return name##_; }          \
  constexpr void name##Is(U8 value) noexcept { name##_ = value; } \
  static_assert(true)
  CORVANE_STRENGTH_ACCESSORS(phbPropagationStrength);
  CORVANE_STRENGTH_ACCESSORS(phbCompareStrength);
  CORVANE_STRENGTH_ACCESSORS(dpPropagationStrength);
  CORVANE_STRENGTH_ACCESSORS(dpCompareStrength);
  CORVANE_STRENGTH_ACCESSORS(rmPropagationStrength);
  CORVANE_STRENGTH_ACCESSORS(rmCompareStrength);
  CORVANE_STRENGTH_ACCESSORS(ecnPropagationStrength);
  CORVANE_STRENGTH_ACCESSORS(ecnCompareStrength);
  CORVANE_STRENGTH_ACCESSORS(ttlPropagationStrength);
  CORVANE_STRENGTH_ACCESSORS(ttlCompareStrength);
#undef CORVANE_STRENGTH_ACCESSORS

  // The fixed software strengths of a profile id (the same for variants 0 and 1): every strength
  // 0 except
  //   1: PHB, DP and RM propagation and compare strengths 1
  //   2: RM propagation and compare and TTL propagation strengths 1
  //   3: RM propagation and compare strengths 1
  //   5: ECN propagation and compare strengths 1
  // Id 4 or above 5, or a variant above 1, is a fatal assertion ("Unhandled Qos propagation
  // profile id" + id, "Unhandled variant" + variant).
  static QosPropagProfileMapEntry staticSwQosPropagProfileMapEntry(
      Hardware::Sand::QosPropagationProfileId qppId, U8 variant);

  // The entry as the chip's register holds it (the vttQosPropagProfileMapEntry layout of
  // VttPropagProfileMapping): on FapType 3 chips 16 bits of PHB, RM, ECN and TTL pairs (the DP
  // strengths have no place there); on the others 20 bits of PHB, DP, RM, ECN and TTL pairs;
  // each pair a propagation strength, then a compare strength, 2 bits each from bit 0. The
  // profile is not part of the value. A strength that is packed must fit its 2 bits: one above 3
  // is a fatal assertion naming it, never spilt into its neighbour. A chip type above 36 is a
  // fatal assertion ("Unhandled chipType " + chip type).
  U32 hwQosPropagProfileMapEntry(const Hardware::Sand::FapRevision& fapRevision) const;

 private:
  // The default profile is id 0 here (a default QosPropagationProfile is id 0 too).
  QosPropagationProfile qosPropagationProfile_{Hardware::Sand::QosPropagationProfileId{}};
  U8 phbPropagationStrength_ = 0;
  U8 phbCompareStrength_ = 0;
  U8 dpPropagationStrength_ = 0;
  U8 dpCompareStrength_ = 0;
  U8 rmPropagationStrength_ = 0;
  U8 rmCompareStrength_ = 0;
  U8 ecnPropagationStrength_ = 0;
  U8 ecnCompareStrength_ = 0;
  U8 ttlPropagationStrength_ = 0;
  U8 ttlCompareStrength_ = 0;
};

// The FFC instruction parameters of one QoS application on one chip revision: the application,
// the revision and the bit positions of the instruction word's sub-fields, and the instruction
// words computed from them.
//
// The shift counts are derived by handleInitialized() from the ingress context action memories'
// layouts (the TC/DP memory, the ECN memory for application 2, checked against the remark memory).
// Construction runs it, except decoding from text: the text carries the counts. The behaviour is
// defined with the FFC computation in corvane/qos/driver/FfcInstructions.cc.
//
// Failures: a layout position too large for its count throws Pelago::RangeException; a chip type
// the memories do not know, or TC/DP and remark layouts that disagree, is a fatal assertion. The
// default object is the exception: on a chip type the memories do not know (the all-zero
// revision's) it keeps its counts at 0, so that the reference value of the truth test can be built.
class CORVANE_API FfcInstructions {
 public:
  QUOR_NESTED_ENUM(Type, ffc0 = 0, ffc1 = 1)

  static constexpr std::string_view typeName = "Corvane::FfcInstructions";
  static constexpr auto attributes() {
    using F = FfcInstructions;
    // The application and revision are fixed at construction (the shift counts derive from them);
    // the shift counts are settable.
    return std::tuple(detail::fixedAttribute("qosAppType", &F::qosAppType_),
                      detail::fixedAttribute("fapRevision", &F::fapRevision_),
                      detail::attribute("fieldOffsetShiftBits", &F::fieldOffsetShiftBits_),
                      detail::attribute("fieldSizeShiftBits", &F::fieldSizeShiftBits_),
                      detail::attribute("opcodeShiftBits", &F::opcodeShiftBits_),
                      detail::attribute("indexShiftBits", &F::indexShiftBits_));
  }
  CORVANE_VALUE_TYPE(FfcInstructions);

  // All attributes zero, then handleInitialized() if the memories know the revision's chip type.
  FfcInstructions();
  // Stores both, then handleInitialized().
  FfcInstructions(QosAppType qosAppType, const Hardware::Sand::FapRevision& fapRevision);
  // All attributes zero and nothing derived: where decoding starts.
  explicit FfcInstructions(detail::UndecodedTag) noexcept {}

  // Derives the four shift counts from the layouts of the revision's chip type.
  void handleInitialized();

  // The instruction word for a packet selector and an instruction slot (ffc0 or ffc1).
  // encodeDeiInFfc asks that the DEI bit be fetched with the field where the selector has a DEI
  // form. An application, selector or slot outside the decision table is a fatal assertion.
  U32 ffcInstruction(PacketSelectorTypes packetSelectorType, Type ffcInstructionType,
                     bool encodeDeiInFfc) const;

  QosAppType qosAppType() const noexcept { return qosAppType_; }
  void qosAppTypeIs(QosAppType qosAppType) noexcept { qosAppType_ = qosAppType; }
  const Hardware::Sand::FapRevision& fapRevision() const noexcept { return fapRevision_; }
  void fapRevisionIs(const Hardware::Sand::FapRevision& fapRevision) noexcept {
    fapRevision_ = fapRevision;
  }
  U3 fieldOffsetShiftBits() const noexcept { return fieldOffsetShiftBits_; }
  void fieldOffsetShiftBitsIs(U3 bits) noexcept { fieldOffsetShiftBits_ = bits; }
  U3 fieldSizeShiftBits() const noexcept { return fieldSizeShiftBits_; }
  void fieldSizeShiftBitsIs(U3 bits) noexcept { fieldSizeShiftBits_ = bits; }
  U5 opcodeShiftBits() const noexcept { return opcodeShiftBits_; }
  void opcodeShiftBitsIs(U5 bits) noexcept { opcodeShiftBits_ = bits; }
  U5 indexShiftBits() const noexcept { return indexShiftBits_; }
  void indexShiftBitsIs(U5 bits) noexcept { indexShiftBits_ = bits; }

 private:
  QosAppType qosAppType_{};
  Hardware::Sand::FapRevision fapRevision_{};
  U3 fieldOffsetShiftBits_{};
  U3 fieldSizeShiftBits_{};
  U5 opcodeShiftBits_{};
  U5 indexShiftBits_{};
};

namespace detail {
// Whether the ingress context action memories that handleInitialized() reads know the chip type
// for the application (the ECN memory only for application 2). Callers that build or re-derive
// FfcInstructions from outside input ask this first.
CORVANE_API bool ffcMemoriesKnow(Hardware::ChipType chipType, QosAppType qosAppType) noexcept;
}  // namespace detail

// A FAP and an interface. Ordered by name, then by interface id as an unsigned 64-bit number.
class CORVANE_API QosCodefConfig {
 public:
  static constexpr std::string_view typeName = "Corvane::QosCodefConfig";
  static constexpr auto attributes() {
    return std::tuple(detail::attribute("fapName", &QosCodefConfig::fapName_),
                      detail::attribute("intfId", &QosCodefConfig::intfId_));
  }

  CORVANE_VALUE_TYPE(QosCodefConfig);
  CORVANE_ORDERED_VALUE(QosCodefConfig);
  CORVANE_HASHABLE_VALUE(QosCodefConfig);

  // Empty name and the interface id of the empty name.
  QosCodefConfig() : intfId_(std::string_view()) {}
  QosCodefConfig(Pelago::String fapName, Ilvo::IntfId intfId)
      : fapName_(std::move(fapName)), intfId_(intfId) {}

  const Pelago::String& fapName() const noexcept { return fapName_; }
  void fapNameIs(Pelago::String fapName) { fapName_ = std::move(fapName); }
  Ilvo::IntfId intfId() const noexcept { return intfId_; }
  void intfIdIs(Ilvo::IntfId intfId) noexcept { intfId_ = intfId; }

 private:
  Pelago::String fapName_;
  Ilvo::IntfId intfId_;
};

// A QosCodefConfig to add or to remove. Ordered by the config, then false before true.
class CORVANE_API QosBacklogConfig {
 public:
  static constexpr std::string_view typeName = "Corvane::QosBacklogConfig";
  static constexpr auto attributes() {
    return std::tuple(detail::attribute("qosCodefConfig", &QosBacklogConfig::qosCodefConfig_),
                      detail::attribute("operationAdd", &QosBacklogConfig::operationAdd_));
  }

  CORVANE_VALUE_TYPE(QosBacklogConfig);
  CORVANE_ORDERED_VALUE(QosBacklogConfig);
  CORVANE_HASHABLE_VALUE(QosBacklogConfig);

  QosBacklogConfig() = default;
  QosBacklogConfig(QosCodefConfig qosCodefConfig, bool operationAdd)
      : qosCodefConfig_(std::move(qosCodefConfig)), operationAdd_(operationAdd) {}

  const QosCodefConfig& qosCodefConfig() const noexcept { return qosCodefConfig_; }
  void qosCodefConfigIs(QosCodefConfig qosCodefConfig) {
    qosCodefConfig_ = std::move(qosCodefConfig);
  }
  bool operationAdd() const noexcept { return operationAdd_; }
  void operationAddIs(bool operationAdd) noexcept { operationAdd_ = operationAdd; }

 private:
  QosCodefConfig qosCodefConfig_;
  bool operationAdd_ = false;
};

}  // namespace Corvane
