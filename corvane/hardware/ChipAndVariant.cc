/*
 * Prints a chip type and table variant; the variant is cast to int so it prints as a number.
 */
#include "corvane/hardware/ChipAndVariant.h"

#include <ostream>

namespace AsicUtils {

std::ostream& operator<<(std::ostream& os, const ChipAndVariant& value) {
  return os << " chipType: " << value.chipType << " variant: " << static_cast<int>(value.variant);
}

}  // namespace AsicUtils
