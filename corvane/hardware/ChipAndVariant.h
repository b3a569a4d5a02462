#pragma once

// A chip type with a table variant. Its text, " chipType: <name> variant: <number>", opens the
// table classes' assertion messages.

#include <iosfwd>

#include "corvane/platform/ChipType.h"
#include "corvane/platform/Export.h"
#include "corvane/platform/Types.h"

namespace AsicUtils {

struct ChipAndVariant {
  Hardware::ChipType chipType;
  U8 variant;
};

CORVANE_API std::ostream& operator<<(std::ostream& os, const ChipAndVariant& value);

}  // namespace AsicUtils
