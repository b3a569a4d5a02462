/*
 * Returns the version text the build defines for this library.
 */
#include "corvane/Version.h"

namespace Corvane {

std::string_view version() noexcept { return CORVANE_VERSION_TEXT; }

}  // namespace Corvane
