#include "corvane/qos/types/QosBasicTypes.h"

#include "corvane/platform/ModuleRegistry.h"

namespace Corvane {

Quor::TraceHandle& basicTypesTraceHandle() {
  static Quor::TraceHandle handle("CorvaneBasicTypes", false);
  return handle;
}

// FfcInstructions: its constructors and operations are the FFC computation's
// (corvane/qos/driver/FfcInstructions.cc).

namespace {

Quor::TypeModule basicTypesModule() {
  Quor::TypeModule module{std::string(kQosBasicTypesModule)};
  module.add<FfcInstructions::Type>("Corvane::FfcInstructions::Type", true);
  module.add<NwkQosIntMapId>("Corvane::NwkQosIntMapId", true);
  module.add<QosIntMapId>("Corvane::QosIntMapId", true);
  Detail::addValueType<QosEcnCsCamConstants>(module);
  Detail::addValueType<SchTcg>(module);
  Detail::addValueType<SchHrToTcgTcPgMapBitLength>(module);
  Detail::addValueType<EgressQPriorityMapBitLength>(module);
  Detail::addValueType<PcpDeiMap>(module);
  Detail::addValueType<QosProfile>(module);
  Detail::addValueType<QosPropagationProfile>(module);
  Detail::addValueType<QosPropagProfileMapEntry>(module);
  Detail::addValueType<FfcInstructions>(module);
  Detail::addValueType<QosCodefConfig>(module);
  Detail::addValueType<QosBacklogConfig>(module);
  return module;
}

const Quor::ModuleRegistrar registrar(basicTypesModule());

}  // namespace
}  // namespace Corvane
