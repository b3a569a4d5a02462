#pragma once

// The feature toggles of the QoS computations, each read once per process.

#include <string_view>

#include "corvane/platform/Export.h"

namespace Corvane {

// The toggle's name and file, for whoever shows the state it was read in.
inline constexpr std::string_view kMplsExpNwkQosNormalizationOnIngressToggle =
    "MplsExpNwkQosNormalizationOnIngress";
inline constexpr std::string_view kQosToggleFile = "Qos.json";

// "MplsExpNwkQosNormalizationOnIngress" of toggle file "Qos.json", default on. Read through
// Quor::getToggleState on the first call (guarded one-time initialisation) and fixed for the rest
// of the process, so the egress remarking driver and the FFC instructions always agree on it.
//   On:  an MPLS or BIER forwarding layer starts from the ingress network-QoS value, as IP does.
//   Off: it starts from the forwarding layer's own QoS.
CORVANE_API bool toggleMplsExpNwkQosNormalizationOnIngressEnabled();

}  // namespace Corvane
