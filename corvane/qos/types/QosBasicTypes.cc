#include "corvane/qos/types/QosBasicTypes.h"

#include <atomic>

#include "corvane/platform/ModuleRegistry.h"

namespace Corvane {

Quor::TraceHandle& basicTypesTraceHandle() {
  static Quor::TraceHandle handle("CorvaneBasicTypes", false);
  return handle;
}

namespace {

std::atomic<FfcInstructions::ShiftCountDeriver> ffcShiftCountDeriver{nullptr};

}  // namespace

FfcInstructions::FfcInstructions() { handleInitialized(); }

FfcInstructions::FfcInstructions(QosAppType qosAppType,
                                 const Hardware::Sand::FapRevision& fapRevision)
    : qosAppType_(qosAppType), fapRevision_(fapRevision) {
  handleInitialized();
}

void FfcInstructions::handleInitialized() {
  if (const ShiftCountDeriver derive = ffcShiftCountDeriver.load(std::memory_order_acquire)) {
    derive(*this);
  }
}

void FfcInstructions::shiftCountDeriverIs(ShiftCountDeriver deriver) noexcept {
  ffcShiftCountDeriver.store(deriver, std::memory_order_release);
}

FfcInstructions::ShiftCountDeriver FfcInstructions::shiftCountDeriver() noexcept {
  return ffcShiftCountDeriver.load(std::memory_order_acquire);
}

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
