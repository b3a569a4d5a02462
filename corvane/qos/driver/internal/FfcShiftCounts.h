#pragma once

// How FfcInstructions derives its four shift counts from the ingress context action memories. Not
// API: FfcInstructions::handleInitialized() instantiates it with the generated memory classes.
//
// It is a template over the three memory classes so that what no real chip can show (a position
// too large for its count, TC/DP and remark layouts that disagree) can still be shown, on stand-in
// layouts, to fail in the right order with the right texts.

#include <string_view>

#include "corvane/platform/Assert.h"
#include "corvane/platform/ChipType.h"
#include "corvane/qos/types/QosBasicTypes.h"
#include "corvane/reflection/HostTypes.h"

namespace Corvane::detail {

inline constexpr std::string_view kFfcSource = "Corvane/QosBasicTypes";
inline constexpr std::string_view kHandleInitializedSignature =
    "void Corvane::FfcInstructions::handleInitialized()";

// The application whose counts come from the ECN memory's layout rather than the TC/DP memory's.
inline constexpr unsigned kFfcEcnApplication = 2;

// Whether every memory the derivation builds for this application knows the chip type (variant 0).
template <class TcDpMem, class EcnMem, class RemarkMem>
bool ffcLayoutsKnown(Hardware::ChipType chipType, QosAppType qosAppType) {
  return TcDpMem::chipTypeVariantValid(chipType, 0) &&
         (qosAppType != kFfcEcnApplication || EcnMem::chipTypeVariantValid(chipType, 0)) &&
         RemarkMem::chipTypeVariantValid(chipType, 0);
}

// The four counts from one memory's sub-field positions, in this order; the first position out of
// its count's range throws Pelago::RangeException and leaves the later counts as they were.
template <class Mem>
void ffcShiftCountsFrom(FfcInstructions& instructions, const Mem& mem) {
  instructions.fieldOffsetShiftBitsIs(U3(mem.fieldOffsetOffset()));
  instructions.fieldSizeShiftBitsIs(U3(mem.fieldSizeOffset()));
  instructions.opcodeShiftBitsIs(U5(mem.opcodeOffset()));
  instructions.indexShiftBitsIs(U5(mem.indexOffset()));
}

// The TC/DP memory's layout first; for the ECN application the ECN memory's layout replaces it;
// then the TC/DP and remark memories must agree on every position (the host stores the same words
// in both). A memory that does not know the chip type stops the process in its constructor.
template <class TcDpMem, class EcnMem, class RemarkMem>
void deriveFfcShiftCounts(FfcInstructions& instructions) {
  const Hardware::ChipType chipType = instructions.fapRevision().chipType();
  const TcDpMem phbTcDpContextActionMem(chipType, nullptr, 0, false, 0);
  ffcShiftCountsFrom(instructions, phbTcDpContextActionMem);
  if (instructions.qosAppType() == kFfcEcnApplication) {
    const EcnMem phbEcnContextActionMem(chipType, nullptr, 0, false, 0);
    ffcShiftCountsFrom(instructions, phbEcnContextActionMem);
  }
  const RemarkMem remarkContextActionMem(chipType, nullptr, 0, false, 0);
  QUOR_SASSERT(
      phbTcDpContextActionMem.fieldOffsetOffset() == remarkContextActionMem.fieldOffsetOffset(),
      kFfcSource, kHandleInitializedSignature);
  QUOR_SASSERT(
      phbTcDpContextActionMem.fieldSizeOffset() == remarkContextActionMem.fieldSizeOffset(),
      kFfcSource, kHandleInitializedSignature);
  QUOR_SASSERT(phbTcDpContextActionMem.opcodeOffset() == remarkContextActionMem.opcodeOffset(),
               kFfcSource, kHandleInitializedSignature);
  QUOR_SASSERT(phbTcDpContextActionMem.indexOffset() == remarkContextActionMem.indexOffset(),
               kFfcSource, kHandleInitializedSignature);
}

}  // namespace Corvane::detail
