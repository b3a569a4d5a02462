#include "corvane/qos/types/QosEgressRemarkingTypes.h"

#include "corvane/platform/ModuleRegistry.h"

namespace Corvane {
namespace {

template <class E>
void addEnum(Quor::TypeModule& module) {
  // Enumerations hash by value.
  module.add<E>("Corvane::" + std::string(quorEnumType(E{}).typeName()), true);
}

Quor::TypeModule egressRemarkingTypesModule() {
  Quor::TypeModule module{std::string(kQosEgressRemarkingTypesModule)};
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
  Detail::addValueType<QosTypeFwdPlus1HwValue>(module);
  Detail::addValueType<RemarkProfile>(module);
  Detail::addValueType<HwEgressFwdCode>(module);
  Detail::addValueType<PphFai>(module);
  Detail::addValueType<NwkQosBase>(module);
  Detail::addValueType<NwkQos>(module);
  Detail::addValueType<NormalizedNwkQos>(module);
  Detail::addValueType<InitialNwkQosSelectKey>(module);
  Detail::addValueType<RemarkContextMappingTableIdHolder>(module);
  Detail::addValueType<RemarkMapIndex>(module);
  Detail::addValueType<QosNamedEgressMapScale>(module);
  Detail::addValueType<RemarkProfileConstants>(module);
  Detail::addValueType<RemarkTableKeyConstants>(module);
  Detail::addValueType<FaiNamespaceConstants>(module);
  return module;
}

const Quor::ModuleRegistrar registrar(egressRemarkingTypesModule());

}  // namespace
}  // namespace Corvane
