/*
 * Throws a RangeException that carries the given text; the call never returns.
 */
#include "corvane/platform/RangeException.h"

namespace Pelago {

void RangeException::throwException(std::string text) { throw RangeException(std::move(text)); }

}  // namespace Pelago
