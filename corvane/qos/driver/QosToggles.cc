/*
 * Reads the MPLS EXP ingress-normalization toggle once per process through a function-local
 * static, defaulting to on.
 */
#include "corvane/qos/driver/QosToggles.h"

#include "corvane/platform/Toggle.h"

namespace Corvane {

bool toggleMplsExpNwkQosNormalizationOnIngressEnabled() {
  static const bool enabled =
      Quor::getToggleState(kMplsExpNwkQosNormalizationOnIngressToggle, kQosToggleFile, true);
  return enabled;
}

}  // namespace Corvane
