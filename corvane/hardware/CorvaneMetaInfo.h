#pragma once

// The chief header of the hardware tables: the table contract, every generated table class, the
// registry that creates table objects by name, and the set of blocks with parity handling.

#include <memory>
#include <unordered_set>

#include "corvane/hardware/AsicBase.h"
#include "corvane/hardware/BcmAsicBase.h"
#include "corvane/hardware/Bits.h"
#include "corvane/hardware/ChipAndVariant.h"
#include "corvane/hardware/EntrySpans.h"
#include "corvane/hardware/TableCatalogue.h"
#include "corvane/hardware/TableFrame.h"
#include "corvane/hardware/tables/Tables.h"
#include "corvane/platform/ChipType.h"
#include "corvane/platform/Export.h"
#include "corvane/platform/Types.h"
#include "corvane/reflection/HostTypes.h"

namespace Hardware {

// A new object of the named class over its own zeroed entry image, for that chip and variant.
// Every call makes a new object. A name the library does not hold is a fatal assertion
// ("invalid name given: <name>"); an unsupported chip or variant stops in the class's
// constructor. Tools that must not stop use tryCreateTable (TableCatalogue.h).
CORVANE_API std::shared_ptr<AsicUtils::AsicBase> stringObj(Pelago::String name, ChipType chipType,
                                                           U8 variant);

namespace CorvaneMetaInfo {
// The blocks the host handles parity for: 0x950091, 0x970096 and 0x17600f4. Built at load.
CORVANE_API extern const std::unordered_set<Hardware::Block> blocksForParityHandling;
}  // namespace CorvaneMetaInfo

}  // namespace Hardware
