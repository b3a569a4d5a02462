#pragma once

// The whole public API of the Corvane QoS driver library:
//   #include "corvane/corvane.h"

// Host framework services.
#include "corvane/platform/Assert.h"
#include "corvane/platform/AttrText.h"
#include "corvane/platform/ChipType.h"
#include "corvane/platform/EnumType.h"
#include "corvane/platform/Export.h"
#include "corvane/platform/Hash.h"
#include "corvane/platform/HashMap2018.h"
#include "corvane/platform/HostTypes.h"
#include "corvane/platform/ModuleRegistry.h"
#include "corvane/platform/Node.h"
#include "corvane/platform/Publisher.h"
#include "corvane/platform/RangeException.h"
#include "corvane/platform/Toggle.h"
#include "corvane/platform/Trace.h"
#include "corvane/platform/Types.h"
