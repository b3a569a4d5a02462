// FfcInstructions: the shift counts from the ingress context action memories' layouts, and the
// FFC instruction words of the fixed decision table.

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "corvane/hardware/tables/IppbPhbEcnContextActionMem.h"
#include "corvane/hardware/tables/IppbPhbTcDpContextActionMem.h"
#include "corvane/hardware/tables/IppbRemarkContextActionMem.h"
#include "corvane/platform/Assert.h"
#include "corvane/platform/AttrText.h"
#include "corvane/platform/ChipType.h"
#include "corvane/platform/Trace.h"
#include "corvane/qos/driver/FfcInstructionWords.h"
#include "corvane/qos/driver/FfcShiftCounts.h"
#include "corvane/qos/driver/QosToggles.h"
#include "corvane/qos/types/QosBasicTypes.h"

namespace Corvane {

namespace {

using TcDpMem = Hardware::IppbPhbTcDpContextActionMem;
using EcnMem = Hardware::IppbPhbEcnContextActionMem;
using RemarkMem = Hardware::IppbRemarkContextActionMem;

constexpr std::string_view kFfcInstructionSignature =
    "U32 Corvane::FfcInstructions::ffcInstruction(PacketSelectorTypes, "
    "Corvane::FfcInstructions::Type, bool) const";

// One cell of the decision table: where the fetched field lies in the packet's parsed layers
// (index, fieldOffset, fieldSize) and where its bits land in the lookup key (keyOffset).
struct Cell {
  U8 index;
  U16 fieldOffset;
  U8 fieldSize;
  U8 keyOffset;
};

// A selector's two instructions.
struct Cells {
  Cell ffc0;
  Cell ffc1;
};

// ---- Application 0 ----
constexpr Cells kNone{{0, 0, 0, 0}, {0, 0, 0, 0}};
constexpr Cells kApp0Pcp{{0, 1037, 1, 0}, {0, 1039, 0, 2}};
constexpr Cells kApp0PcpDei{{0, 1036, 1, 0}, {0, 1038, 1, 2}};
constexpr Cells kApp0Sel15{{1, 1138, 2, 0}, {1, 1141, 2, 3}};
constexpr Cells kApp0Sel16{{1, 1142, 2, 0}, {1, 1145, 2, 3}};
constexpr Cells kApp0Layer1Exp{{1, 1129, 0, 0}, {1, 1130, 1, 1}};
constexpr Cells kApp0Sel25{{0, 1138, 2, 0}, {0, 1141, 2, 3}};
constexpr Cells kApp0Sel26{{0, 1142, 2, 0}, {0, 1145, 2, 3}};
constexpr Cells kApp0Sel33{{0, 1129, 0, 0}, {0, 1130, 1, 1}};

// ---- Application 1 ----
constexpr Cells kApp1Sel3{{1, 1136, 0, 0}, {1, 1137, 0, 1}};
constexpr Cells kApp1Sel6{{1, 1140, 0, 0}, {1, 1141, 0, 1}};
// Selectors 4, 5, 7 and 8 share ffc0; ffc1 fetches from a selector's own offset.
constexpr Cell kApp1PcpFfc0{0, 1037, 2, 0};
constexpr Cell kApp1PcpDeiFfc0{0, 1036, 3, 0};
constexpr Cells kApp1Exp{{1, 1129, 0, 0}, {1, 1130, 1, 1}};
constexpr Cells kApp1ExpOffSel9{{3, 1136, 0, 0}, {3, 1137, 0, 1}};
constexpr Cells kApp1ExpOffSel10{kApp1PcpFfc0, {3, 1136, 1, 3}};
constexpr Cells kApp1ExpOffSel10Dei{kApp1PcpDeiFfc0, {3, 1136, 1, 4}};
constexpr Cells kApp1ExpOffSel17{{3, 1136, 3, 0}, {3, 1140, 3, 4}};
constexpr Cells kApp1Sel15{{1, 1136, 3, 0}, {1, 1140, 3, 4}};
constexpr Cells kApp1Sel16{{1, 1140, 3, 0}, {1, 1144, 3, 4}};
constexpr Cells kApp1Sel25{{0, 1136, 3, 0}, {0, 1140, 3, 4}};
constexpr Cells kApp1Sel26{{0, 1140, 3, 0}, {0, 1144, 3, 4}};

template <U16 FieldOffset>
constexpr Cells kApp1PcpCells{kApp1PcpFfc0, {0, FieldOffset, 1, 3}};
template <U16 FieldOffset>
constexpr Cells kApp1PcpDeiCells{kApp1PcpDeiFfc0, {0, FieldOffset, 1, 4}};

// ---- Application 2 ----
constexpr Cells kApp2Sel36{{0, 1136, 3, 0}, {0, 1140, 3, 4}};
constexpr Cells kApp2Sel37{{0, 1140, 3, 0}, {0, 1144, 3, 4}};

// Each returns nullptr for a selector outside its application's table.
constexpr const Cells* app0Cells(unsigned selector, bool dei) {
  switch (selector) {
    case 0:
    case 18:
    case 19:
      return &kNone;
    case 1:
    case 2:
      return dei ? &kApp0PcpDei : &kApp0Pcp;
    case 15:
      return &kApp0Sel15;
    case 16:
      return &kApp0Sel16;
    case 17:
    case 34:
    case 35:
      return &kApp0Layer1Exp;
    case 25:
      return &kApp0Sel25;
    case 26:
      return &kApp0Sel26;
    case 33:
      return &kApp0Sel33;
    default:
      return nullptr;
  }
}

constexpr const Cells* app1Cells(unsigned selector, bool dei, bool normalizationOn) {
  switch (selector) {
    case 3:
    case 12:
      return &kApp1Sel3;
    case 4:
      return dei ? &kApp1PcpDeiCells<992> : &kApp1PcpCells<992>;
    case 5:
      return dei ? &kApp1PcpDeiCells<960> : &kApp1PcpCells<960>;
    case 6:
    case 13:
      return &kApp1Sel6;
    case 7:
      return dei ? &kApp1PcpDeiCells<996> : &kApp1PcpCells<996>;
    case 8:
      return dei ? &kApp1PcpDeiCells<964> : &kApp1PcpCells<964>;
    case 9:
    case 14:
      return normalizationOn ? &kApp1Exp : &kApp1ExpOffSel9;
    case 10:
    case 11:
      if (normalizationOn) return &kApp1Exp;
      return dei ? &kApp1ExpOffSel10Dei : &kApp1ExpOffSel10;
    case 15:
    case 20:
    case 22:
    case 27:
      return &kApp1Sel15;
    case 16:
    case 21:
    case 23:
    case 28:
      return &kApp1Sel16;
    case 17:
      return normalizationOn ? &kApp1Exp : &kApp1ExpOffSel17;
    case 24:
      return &kApp1Exp;
    case 25:
      return &kApp1Sel25;
    case 26:
      return &kApp1Sel26;
    default:
      return nullptr;
  }
}

constexpr const Cells* app2Cells(unsigned selector) {
  switch (selector) {
    case 36:
      return &kApp2Sel36;
    case 37:
      return &kApp2Sel37;
    default:
      return nullptr;
  }
}

// The selectors of an application's table, in ascending order. Which selectors a table holds does
// not depend on the DEI flag or the toggle.
constexpr bool handled(unsigned application, unsigned selector) {
  switch (application) {
    case 0:
      return app0Cells(selector, false) != nullptr;
    case 1:
      return app1Cells(selector, false, true) != nullptr;
    case 2:
      return app2Cells(selector) != nullptr;
    default:
      return false;
  }
}

template <unsigned Application>
constexpr auto kHandledSelectors = [] {
  constexpr unsigned kSelectors = 256;
  constexpr std::size_t count = [] {
    std::size_t n = 0;
    for (unsigned s = 0; s < kSelectors; ++s) n += handled(Application, s) ? 1 : 0;
    return n;
  }();
  std::array<PacketSelectorTypes, count> selectors{};
  std::size_t n = 0;
  for (unsigned s = 0; s < kSelectors; ++s) {
    if (handled(Application, s)) selectors[n++] = static_cast<PacketSelectorTypes>(s);
  }
  return selectors;
}();

template <class T>
[[noreturn, gnu::cold]] void unhandled(std::string_view what, const T& value, unsigned line) {
  (Quor::SassertHelper("0") << what << value)
      .fail(detail::kFfcSource, line, kFfcInstructionSignature);
}

}  // namespace

FfcInstructions::FfcInstructions() {
  // The default revision's chip type (0) is one no memory knows: the default object is the
  // reference value of the truth test, so it keeps its counts at 0 rather than stopping.
  if (detail::ffcLayoutsKnown<TcDpMem, EcnMem, RemarkMem>(fapRevision_.chipType(), qosAppType_)) {
    handleInitialized();
  }
}

FfcInstructions::FfcInstructions(QosAppType qosAppType,
                                 const Hardware::Sand::FapRevision& fapRevision)
    : qosAppType_(qosAppType), fapRevision_(fapRevision) {
  handleInitialized();
}

void FfcInstructions::handleInitialized() {
  detail::deriveFfcShiftCounts<TcDpMem, EcnMem, RemarkMem>(*this);
}

U32 FfcInstructions::ffcInstruction(PacketSelectorTypes packetSelectorType, Type ffcInstructionType,
                                    bool encodeDeiInFfc) const {
  const unsigned selector = packetSelectorType;
  const unsigned application = qosAppType_;
  QUOR_TRACE(basicTypesTraceHandle(), 8, "ffcInstruction",
             static_cast<const void*>(this) << " ffcInstruction"
                                            << "( packetSelectorType: " << selector
                                            << ", ffcInstructionType:" << ffcInstructionType
                                            << ", fapRevision:" << Quor::valueToStrep(fapRevision_)
                                            << ", qosAppType: " << application << " )");

  // MPLS EXP normalisation on ingress is a FapType-3 (chip set A) choice; every other family
  // always normalises.
  const bool normalizationOn = Hardware::chipTypeToFapType(fapRevision_.chipType()) != 3 ||
                               toggleMplsExpNwkQosNormalizationOnIngressEnabled();

  const Cells* cells = nullptr;
  switch (application) {
    case 1:
      cells = app1Cells(selector, encodeDeiInFfc, normalizationOn);
      if (cells == nullptr) unhandled("Unhandled packetSelectorType ", selector, __LINE__);
      break;
    case detail::kFfcEcnApplication:
      cells = app2Cells(selector);
      if (cells == nullptr) unhandled("Unhandled packetSelectorType ", selector, __LINE__);
      break;
    default:
      // Application 0's selectors first: a selector of that set names the application as the
      // fault, any other selector is the fault itself.
      cells = app0Cells(selector, encodeDeiInFfc);
      if (cells == nullptr) unhandled("Unhandled packetSelectorType ", selector, __LINE__);
      if (application != 0) unhandled("Unhandled qosAppType ", application, __LINE__);
      break;
  }
  if (ffcInstructionType != ffc0 && ffcInstructionType != ffc1) {
    unhandled("Unhandled FFC instruction type ", ffcInstructionType, __LINE__);
  }
  const Cell& cell = ffcInstructionType == ffc0 ? cells->ffc0 : cells->ffc1;
  constexpr U32 opcode = 0;

  QUOR_TRACE(basicTypesTraceHandle(), 8, "ffcInstruction",
             static_cast<const void*>(this)
                 << " ffcInstruction"
                 << " opcode:" << opcode << ", index:" << cell.index
                 << ", fieldOffset:" << cell.fieldOffset << ", fieldSize:" << cell.fieldSize
                 << ", keyOffset:" << cell.keyOffset << ", opcodeShiftBits:"
                 << opcodeShiftBits_.value() << ", indexShiftBits:" << indexShiftBits_.value()
                 << ", fieldOffsetShiftBits:" << fieldOffsetShiftBits_.value()
                 << ", fieldSizeShiftBits:" << fieldSizeShiftBits_.value());

  return U32{cell.index} << indexShiftBits_.value() |
         U32{cell.fieldOffset} << fieldOffsetShiftBits_.value() | U32{cell.keyOffset} |
         U32{cell.fieldSize} << fieldSizeShiftBits_.value() | opcode << opcodeShiftBits_.value();
}

std::span<const PacketSelectorTypes> ffcHandledSelectors(QosAppType qosAppType) {
  switch (qosAppType) {
    case 0:
      return kHandledSelectors<0>;
    case 1:
      return kHandledSelectors<1>;
    case 2:
      return kHandledSelectors<2>;
    default:
      return {};
  }
}

bool ffcChipTypeSupported(Hardware::ChipType chipType) {
  // Application 2 needs every one of the three memories.
  return detail::ffcLayoutsKnown<TcDpMem, EcnMem, RemarkMem>(chipType, static_cast<QosAppType>(2));
}

}  // namespace Corvane
