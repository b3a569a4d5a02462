/*
 * Registers the Corvane/QosBasicTypes module with the module registry when the library is loaded.
 * basicTypesModule() builds a type module holding the enumerations, the constant sets with their
 * named constants, the value types and the configuration entities. A namespace-scope registrar
 * hands that module over during static initialisation. FfcInstructions is exposed with a callable
 * handleInitialized() guarded by a precondition check.
 */
#include "corvane/qos/types/QosBasicTypes.h"

#include <string>

#include "corvane/platform/ChipType.h"
#include "corvane/platform/internal/TraceHandleNames.h"
#include "corvane/qos/types/QosConfigEntities.h"
#include "corvane/reflection/AttrText.h"
#include "corvane/reflection/ModuleRegistry.h"

namespace Corvane {

Quor::TraceHandle& basicTypesTraceHandle() {
  // A function-local static, so the handle is built on the first call rather than at load. Callers
  // in other files' static initialisers therefore get a constructed handle whatever the
  // initialisation order.
  static Quor::TraceHandle handle(Quor::detail::kBasicTypesTraceName, false);
  return handle;
}

// FfcInstructions: its constructors and operations are the FFC computation's
// (corvane/qos/driver/FfcInstructions.cc).

namespace {

// handleInitialized() through the reflection's checked call: the value may carry any revision.
void checkHandleInitialized(const FfcInstructions& instructions) {
  // A value reached through the reflection may carry any revision. Checking here turns a chip type
  // the memories do not know into a catchable Quor::PreconditionError, where handleInitialized()
  // itself would end in a fatal assertion. For application 2 the ECN memory must know the chip
  // type too.
  if (!detail::ffcMemoriesKnow(instructions.fapRevision().chipType(), instructions.qosAppType())) {
    throw Quor::PreconditionError(
        "the ingress context action memories have no layout for fapRevision " +
        Quor::valueToStrep(instructions.fapRevision()) + " and qosAppType " +
        std::to_string(static_cast<unsigned>(instructions.qosAppType())));
  }
}

Quor::TypeModule basicTypesModule() {
  using detail::valueType;
  Quor::TypeModule module{std::string(kQosBasicTypesModule)};
  module.add<FfcInstructions::Type>("Corvane::FfcInstructions::Type", true);
  module.add<NwkQosIntMapId>("Corvane::NwkQosIntMapId", true);
  module.add<QosIntMapId>("Corvane::QosIntMapId", true);
  using Cam = QosEcnCsCamConstants;
  // The constant names match the C++ members, misspellings included, so reflected names and source
  // names agree.
  module.add(valueType<Cam>()
                 .constant("noQualifer", Cam::noQualifer)
                 .constant("noQualiferMask", Cam::noQualiferMask)
                 .constant("noQualifierMaskJ2", Cam::noQualifierMaskJ2)
                 .constant("layerTypeMask", Cam::layerTypeMask)
                 .constant("noLayerTypeMask", Cam::noLayerTypeMask)
                 .constant("noLayerTypeMaskJ2", Cam::noLayerTypeMaskJ2)
                 .constant("csProfileMask", Cam::csProfileMask)
                 .constant("noCsProfileMask", Cam::noCsProfileMask)
                 .constant("priorityIpv4", Cam::priorityIpv4)
                 .constant("priorityIpv6", Cam::priorityIpv6)
                 .constant("actionIpv4", Cam::actionIpv4)
                 .constant("actionIpv6", Cam::actionIpv6)
                 .constant("basePriority", Cam::basePriority)
                 .constant("endPriority", Cam::endPriority));
  module.add(valueType<SchTcg>().constant("min", SchTcg::min).constant("max", SchTcg::max));
  module.add(
      valueType<SchHrToTcgTcPgMapBitLength>().constant("value", SchHrToTcgTcPgMapBitLength::value));
  module.add(valueType<EgressQPriorityMapBitLength>().constant("value",
                                                               EgressQPriorityMapBitLength::value));
  module.add(valueType<PcpDeiMap>());
  module.add(valueType<QosProfile>()
                 .constant("min", QosProfile::min)
                 .constant("max", QosProfile::max)
                 .constant("invalid", QosProfile::invalid));
  module.add(valueType<QosPropagationProfile>());
  module.add(valueType<QosPropagProfileMapEntry>());
  // checkHandleInitialized is paired with the member function as its check, so a reflected call is
  // tested before handleInitialized() runs.
  module.add(valueType<FfcInstructions>()
                 .callable<&FfcInstructions::handleInitialized, &checkHandleInitialized>(
                     "handleInitialized", {}));
  module.add(valueType<QosCodefConfig>());
  module.add(valueType<QosBacklogConfig>());
  // The six configuration entities (QosConfigEntities.h).
  detail::addQosConfigEntities(module);
  return module;
}

// Constructed during the library's static initialisation, so basicTypesModule() runs once at load
// and the module is registered before any look-up.
const Quor::ModuleRegistrar basicTypesRegistrar(basicTypesModule());

}  // namespace
}  // namespace Corvane
