/*
 * Builds the reflection module for the egress remarking types and hands it to the module registry
 * through a registrar constructed at namespace scope when the library is initialised. A single
 * template adds each enumeration by its own type name. The value types are added with their named
 * bounds and constants. The one callable, getQosTypeFwdPlus1HwValue, is paired with a checker
 * whose arguments match the parameter names it is registered with.
 */
#include "corvane/qos/types/QosEgressRemarkingTypes.h"

#include <string>

#include "corvane/platform/ChipType.h"
#include "corvane/reflection/AttrText.h"
#include "corvane/reflection/ModuleRegistry.h"

namespace Corvane {
namespace {

// The registered name comes from quorEnumType on a value-initialised E, so no enumeration needs
// its name passed in here.
template <class E>
void addEnum(Quor::TypeModule& module) {
  // Enumerations hash by value.
  module.add<E>("Corvane::" + std::string(quorEnumType(E{}).typeName()), true);
}

// getQosTypeFwdPlus1HwValue through the reflection's checked call: the four forward-plus-one types
// its mapping handles, on a revision whose FapType is known.
void checkGetQosTypeFwdPlus1HwValue(const Hardware::Sand::FapRevision& fapRev,
                                    const QosTypeFwdPlus1& qosTypeFwdPlus1) {
  // Values from qosTypeFwdPlus1Count upwards have no hardware value. Rejecting them here gives a
  // PreconditionError naming the value, rather than reaching the fatal assertion the callee keeps
  // for that range.
  if (qosTypeFwdPlus1 >= qosTypeFwdPlus1Count) {
    throw Quor::PreconditionError("qosTypeFwdPlus1: " + stringValue(qosTypeFwdPlus1) +
                                  " has no hardware value");
  }
  // The callee's mapping depends on the chip's FapType (MPLS on FapType 3 is answered directly),
  // so a revision whose chip type has none is refused. The chip type is printed as a number
  // through unsigned{}.
  if (!Hardware::chipTypeHasFapType(fapRev.chipType())) {
    throw Quor::PreconditionError("fapRev: chip type " +
                                  std::to_string(unsigned{fapRev.chipType()}) + " has no FapType");
  }
}

// The module is built and returned by value; it is registered only when the registrar below
// receives it.
Quor::TypeModule egressRemarkingTypesModule() {
  Quor::TypeModule module{std::string(kQosEgressRemarkingTypesModule)};
  // The twenty enumerations are added in the order the header declares them.
  addEnum<InitialNwkQosSelect>(module);
  addEnum<QosVarType>(module);
  addEnum<IngressNwkQosValid>(module);
  addEnum<QosTypeFwdPlus1>(module);
  addEnum<RemarkContextSelectionProfile>(module);
  addEnum<RemarkContext>(module);
  addEnum<RemarkMappingTableId>(module);
  addEnum<FwdLyrProtocol>(module);
  addEnum<FwdPlus1LayerProtocol>(module);
  addEnum<QosEgressFwdCode>(module);
  addEnum<FtmhEcnEligible>(module);
  addEnum<FtmhEcnFwdKeep>(module);
  addEnum<QosForwardP1RemarkProfile>(module);
  addEnum<FwdPlus1RemarkType>(module);
  addEnum<RemarkOrPreserve>(module);
  addEnum<QosForwardP1ExplicitRemarkProfile>(module);
  addEnum<QosModel>(module);
  addEnum<FaiNamespace>(module);
  addEnum<FwdQosRemarkOrKeepOrInxs>(module);
  addEnum<InxsQosProfile>(module);
  using detail::valueType;
  using HwValue = QosTypeFwdPlus1HwValue;
  // The parameter names follow the checker's argument order: fapRev, then qosTypeFwdPlus1.
  module.add(valueType<HwValue>()
                 .constant("min", HwValue::min)
                 .constant("max", HwValue::max)
                 .callable<&HwValue::getQosTypeFwdPlus1HwValue, &checkGetQosTypeFwdPlus1HwValue>(
                     "getQosTypeFwdPlus1HwValue", {"fapRev", "qosTypeFwdPlus1"}));
  module.add(valueType<RemarkProfile>()
                 .constant("min", RemarkProfile::min)
                 .constant("max", RemarkProfile::max)
                 .constant("invalid", RemarkProfile::invalid));
  // Both generation bounds are published, but construction checks only max, 63. Values 32..63
  // therefore pass even where sandGen5AndAboveMax, 31, applies.
  module.add(valueType<HwEgressFwdCode>()
                 .constant("min", HwEgressFwdCode::min)
                 .constant("max", HwEgressFwdCode::max)
                 .constant("sandGen4Max", HwEgressFwdCode::sandGen4Max)
                 .constant("sandGen5AndAboveMax", HwEgressFwdCode::sandGen5AndAboveMax));
  module.add(valueType<PphFai>().constant("min", PphFai::min).constant("max", PphFai::max));
  // NwkQos and NormalizedNwkQos inherit the bounds of the byte.
  module.add(
      valueType<NwkQosBase>().constant("min", NwkQosBase::min).constant("max", NwkQosBase::max));
  module.add(valueType<NwkQos>().constant("min", NwkQos::min).constant("max", NwkQos::max));
  module.add(valueType<NormalizedNwkQos>()
                 .constant("min", NormalizedNwkQos::min)
                 .constant("max", NormalizedNwkQos::max)
                 .constant("mplsRoutedDefaultNormalizedDscp",
                           NormalizedNwkQos::mplsRoutedDefaultNormalizedDscp));
  // The keys and the index type are registered with no named constants.
  module.add(valueType<InitialNwkQosSelectKey>());
  module.add(valueType<RemarkContextMappingTableIdHolder>());
  module.add(valueType<RemarkMapIndex>());
  using Scale = QosNamedEgressMapScale;
  module.add(valueType<Scale>()
                 .constant("numTcToCosMapSupported", Scale::numTcToCosMapSupported)
                 .constant("numTcToExpMapSupported", Scale::numTcToExpMapSupported)
                 .constant("numTcToDscpMapSupported", Scale::numTcToDscpMapSupported));
  module.add(valueType<RemarkProfileConstants>()
                 .constant("defaultEgressRemarkProfile",
                           RemarkProfileConstants::defaultEgressRemarkProfile)
                 .constant("dscpPreserveMplsIpRemarkProfile",
                           RemarkProfileConstants::dscpPreserveMplsIpRemarkProfile));
  module.add(valueType<RemarkTableKeyConstants>().constant(
      "defaultIngressRMProfile", RemarkTableKeyConstants::defaultIngressRMProfile));
  module.add(valueType<FaiNamespaceConstants>().constant(
      "faiNamespaceFieldSize", FaiNamespaceConstants::faiNamespaceFieldSize));
  return module;
}

// Constructed during dynamic initialisation of this translation unit, so the module is built and
// registered when the library is initialised.
const Quor::ModuleRegistrar egressRemarkingTypesRegistrar(egressRemarkingTypesModule());

}  // namespace
}  // namespace Corvane
