#pragma once

// Stand-in for the packet-processing export library's encoding of the forward-plus-one QoS type.
//
// The real library belongs to the chip vendor's SDK and is outside this system. This stand-in
// answers from its own per-chip table of hardware codes (SandPPExport.cc), chosen here and meaning
// nothing beyond being distinct codes of 0..7 per chip; a host links the real library instead.
//
// Type codes passed in: 0 IPv4, 2 IPv6, 4 MPLS, 5 other. A chip the table does not hold, or a
// code other than these, answers kNoCode (above 7), which callers that bound the answer reject.
//
// For tests, the stand-in counts its calls and can be told to give one fixed answer instead of
// its table (e.g. 8, to exercise a caller's range check). Safe to call from several threads.

#include <optional>

#include "corvane/platform/ChipType.h"
#include "corvane/platform/Export.h"
#include "corvane/platform/Types.h"

namespace SandPPExport {

// The export library's forward-plus-one type, used by number.
enum qos_typefwdplus1_type : U8 {};

inline constexpr U8 kNoCode = 0xff;

// The 3-bit hardware code of a forward-plus-one type on a chip.
CORVANE_API U8 qos_typefwdplus1_type_value(Hardware::ChipType chipType, qos_typefwdplus1_type type);

namespace Testing {
// Calls of qos_typefwdplus1_type_value since the process started.
CORVANE_API U64 callCount() noexcept;
// The arguments of the latest call, if there was one.
struct Call {
  Hardware::ChipType chipType;
  qos_typefwdplus1_type type;
};
CORVANE_API std::optional<Call> lastCall() noexcept;
// From now on, every call answers `answer`; std::nullopt restores the table.
CORVANE_API void answerIs(std::optional<U8> answer) noexcept;
}  // namespace Testing

}  // namespace SandPPExport
