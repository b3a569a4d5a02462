#pragma once

// The version of the loaded library, as the build defines it (the project's version in the top
// CMakeLists.txt): "0.1.0". The tool's --version and the Python module's __version__ read it.

#include <string_view>

#include "corvane/platform/Export.h"

namespace Corvane {

CORVANE_API std::string_view version() noexcept;

}  // namespace Corvane
