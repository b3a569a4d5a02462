#pragma once

// The whole public API of the Corvane QoS driver library:
//   #include "corvane/corvane.h"

// Host framework services.
#include "corvane/Version.h"
#include "corvane/platform/Assert.h"
#include "corvane/platform/ChipType.h"
#include "corvane/platform/Export.h"
#include "corvane/platform/HashMap2018.h"
#include "corvane/platform/Node.h"
#include "corvane/platform/Publisher.h"
#include "corvane/platform/RangeException.h"
#include "corvane/platform/SandPPExport.h"
#include "corvane/platform/Toggle.h"
#include "corvane/platform/Trace.h"
#include "corvane/platform/Types.h"
#include "corvane/reflection/AttrText.h"
#include "corvane/reflection/EnumType.h"
#include "corvane/reflection/Hash.h"
#include "corvane/reflection/HostTypes.h"
#include "corvane/reflection/ModuleRegistry.h"
#include "corvane/reflection/TypeName.h"

// Hardware tables: the table contract, every generated table class and the registry.
#include "corvane/hardware/CorvaneMetaInfo.h"
#include "corvane/hardware/EntryImage.h"

// The QoS model: value types, enumerations and configuration entities.
#include "corvane/qos/types/QosBasicTypes.h"
#include "corvane/qos/types/QosConfigEntities.h"
#include "corvane/qos/types/QosEgressRemarkingTypes.h"

// Computations of hardware encodings from the model, and their finished results.
#include "corvane/qos/driver/EgressRemarkingProgram.h"
#include "corvane/qos/driver/FfcInstructionWords.h"
#include "corvane/qos/driver/PropagationProgram.h"
#include "corvane/qos/driver/QosEgressRemarkingDriver.h"
#include "corvane/qos/driver/QosToggles.h"

// The checked layer: by-name access for tools, bindings and hosts that take an operator's input,
// refusing bad input with exceptions instead of fatal assertions.
#include "corvane/checked/BitMap.h"
#include "corvane/checked/Entry.h"
#include "corvane/checked/Errors.h"
#include "corvane/checked/Names.h"
#include "corvane/checked/Reflection.h"
#include "corvane/checked/Results.h"
