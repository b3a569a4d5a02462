#pragma once

// The names of the library's own trace handles, in one list. The handles are made on first use,
// so this list, not the handles alive at the time, tells a CORVANE_TRACE item that names none of
// them.

#include <array>
#include <string_view>

namespace Quor::detail {

// The table classes'.
inline constexpr std::string_view kMetaInfoTraceName = "AsicUtilsCorvaneMetaInfo";
// The QoS model computations'.
inline constexpr std::string_view kBasicTypesTraceName = "CorvaneBasicTypes";

inline constexpr std::array<std::string_view, 2> kLibraryTraceNames = {kMetaInfoTraceName,
                                                                       kBasicTypesTraceName};

}  // namespace Quor::detail
