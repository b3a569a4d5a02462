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
#include "corvane/platform/ChipType.h"
#include "corvane/platform/Trace.h"
#include "corvane/qos/driver/FfcInstructionWords.h"
#include "corvane/qos/driver/QosToggles.h"
#include "corvane/qos/driver/internal/FfcShiftCounts.h"
#include "corvane/qos/types/QosBasicTypes.h"
#include "corvane/reflection/AttrText.h"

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

// One line of the table: its cells in the four cases of the DEI flag and the normalisation, so
// that a call picks its cells with an index instead of further branches.
struct Line {
  Cells cells[4];
};

// The case index of a call: bit 0 the DEI flag, bit 1 normalisation off.
constexpr unsigned lineCase(bool dei, bool normalizationOn) {
  return (dei ? 1u : 0u) | (normalizationOn ? 0u : 2u);
}

// A line that depends on neither flag.
constexpr Line plain(Cells cells) { return {{cells, cells, cells, cells}}; }
// A line with a DEI form, the same whether normalisation is on or off.
constexpr Line withDei(Cells cells, Cells dei) { return {{cells, dei, cells, dei}}; }
// A line with an Off form (normalisation off), which may have a DEI form of its own; with
// normalisation on the DEI flag changes nothing.
constexpr Line withOff(Cells cells, Cells off) { return {{cells, cells, off, off}}; }
constexpr Line withOff(Cells cells, Cells off, Cells offDei) {
  return {{cells, cells, off, offDei}};
}

// ---- Application 0 ----
constexpr Line kApp0None = plain({{0, 0, 0, 0}, {0, 0, 0, 0}});
constexpr Line kApp0Pcp =
    withDei({{0, 1037, 1, 0}, {0, 1039, 0, 2}}, {{0, 1036, 1, 0}, {0, 1038, 1, 2}});
constexpr Line kApp0Sel15 = plain({{1, 1138, 2, 0}, {1, 1141, 2, 3}});
constexpr Line kApp0Sel16 = plain({{1, 1142, 2, 0}, {1, 1145, 2, 3}});
constexpr Line kApp0Sel17 = plain({{1, 1129, 0, 0}, {1, 1130, 1, 1}});
constexpr Line kApp0Sel25 = plain({{0, 1138, 2, 0}, {0, 1141, 2, 3}});
constexpr Line kApp0Sel26 = plain({{0, 1142, 2, 0}, {0, 1145, 2, 3}});
constexpr Line kApp0Sel33 = plain({{0, 1129, 0, 0}, {0, 1130, 1, 1}});

// ---- Application 1 ----
// Selectors 4, 5, 7 and 8 share ffc0; ffc1 fetches from the selector's own offset.
constexpr Cell kApp1PcpFfc0{0, 1037, 2, 0};
constexpr Cell kApp1PcpDeiFfc0{0, 1036, 3, 0};
constexpr Line app1Pcp(U16 ffc1FieldOffset) {
  return withDei({kApp1PcpFfc0, {0, ffc1FieldOffset, 1, 3}},
                 {kApp1PcpDeiFfc0, {0, ffc1FieldOffset, 1, 4}});
}
constexpr Cells kApp1Exp{{1, 1129, 0, 0}, {1, 1130, 1, 1}};

constexpr Line kApp1Sel3 = plain({{1, 1136, 0, 0}, {1, 1137, 0, 1}});
constexpr Line kApp1Sel4 = app1Pcp(992);
constexpr Line kApp1Sel5 = app1Pcp(960);
constexpr Line kApp1Sel6 = plain({{1, 1140, 0, 0}, {1, 1141, 0, 1}});
constexpr Line kApp1Sel7 = app1Pcp(996);
constexpr Line kApp1Sel8 = app1Pcp(964);
constexpr Line kApp1Sel9 = withOff(kApp1Exp, {{3, 1136, 0, 0}, {3, 1137, 0, 1}});
constexpr Line kApp1Sel10 =
    withOff(kApp1Exp, {kApp1PcpFfc0, {3, 1136, 1, 3}}, {kApp1PcpDeiFfc0, {3, 1136, 1, 4}});
constexpr Line kApp1Sel15 = plain({{1, 1136, 3, 0}, {1, 1140, 3, 4}});
constexpr Line kApp1Sel16 = plain({{1, 1140, 3, 0}, {1, 1144, 3, 4}});
constexpr Line kApp1Sel17 = withOff(kApp1Exp, {{3, 1136, 3, 0}, {3, 1140, 3, 4}});
constexpr Line kApp1Sel24 = plain(kApp1Exp);
constexpr Line kApp1Sel25 = plain({{0, 1136, 3, 0}, {0, 1140, 3, 4}});
constexpr Line kApp1Sel26 = plain({{0, 1140, 3, 0}, {0, 1144, 3, 4}});

// ---- Application 2 ----
constexpr Line kApp2Sel36 = plain({{0, 1136, 3, 0}, {0, 1140, 3, 4}});
constexpr Line kApp2Sel37 = plain({{0, 1140, 3, 0}, {0, 1144, 3, 4}});

// The line of a selector in each application's table, or nullptr for a selector outside it.
constexpr const Line* app0Line(unsigned selector) {
  switch (selector) {
    case 0:
    case 18:
    case 19:
      return &kApp0None;
    case 1:
    case 2:
      return &kApp0Pcp;
    case 15:
      return &kApp0Sel15;
    case 16:
      return &kApp0Sel16;
    case 17:
    case 34:
    case 35:
      return &kApp0Sel17;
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

constexpr const Line* app1Line(unsigned selector) {
  switch (selector) {
    case 3:
    case 12:
      return &kApp1Sel3;
    case 4:
      return &kApp1Sel4;
    case 5:
      return &kApp1Sel5;
    case 6:
    case 13:
      return &kApp1Sel6;
    case 7:
      return &kApp1Sel7;
    case 8:
      return &kApp1Sel8;
    case 9:
    case 14:
      return &kApp1Sel9;
    case 10:
    case 11:
      return &kApp1Sel10;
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
      return &kApp1Sel17;
    case 24:
      return &kApp1Sel24;
    case 25:
      return &kApp1Sel25;
    case 26:
      return &kApp1Sel26;
    default:
      return nullptr;
  }
}

constexpr const Line* app2Line(unsigned selector) {
  switch (selector) {
    case 36:
      return &kApp2Sel36;
    case 37:
      return &kApp2Sel37;
    default:
      return nullptr;
  }
}

// The three switches as tables by selector, built at compile time: a call costs one bounds test
// and one load. Selectors at or above kSelectorBound are in no table.
constexpr unsigned kSelectorBound = 64;
using LineTable = std::array<const Line*, kSelectorBound>;

constexpr LineTable lineTable(const Line* (*lineOf)(unsigned)) {
  LineTable table{};
  for (unsigned s = 0; s < kSelectorBound; ++s) table[s] = lineOf(s);
  return table;
}
constexpr LineTable kApp0Lines = lineTable(&app0Line);
constexpr LineTable kApp1Lines = lineTable(&app1Line);
constexpr LineTable kApp2Lines = lineTable(&app2Line);
static_assert(app0Line(kSelectorBound) == nullptr && app1Line(kSelectorBound) == nullptr &&
              app2Line(kSelectorBound) == nullptr);

constexpr const Line* lineIn(const LineTable& table, unsigned selector) {
  return selector < kSelectorBound ? table[selector] : nullptr;
}

// The selectors of an application's table, in ascending order.
constexpr bool handled(unsigned application, unsigned selector) {
  switch (application) {
    case 0:
      return app0Line(selector) != nullptr;
    case 1:
      return app1Line(selector) != nullptr;
    case 2:
      return app2Line(selector) != nullptr;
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

// The opcode sub-field of every word.
constexpr U32 kOpcode = 0;

// The module's trace handle and the toggle, each fetched once into this file: ffcInstruction is
// on the host's programming path and asks both on every call.
const Quor::TraceHandle& traceHandle() {
  static const Quor::TraceHandle& handle = basicTypesTraceHandle();
  return handle;
}

bool normalizationToggle() {
  static const bool enabled = toggleMplsExpNwkQosNormalizationOnIngressEnabled();
  return enabled;
}

// The traces are composed out of line, so that the untraced path carries none of it.
[[gnu::cold, gnu::noinline]] void traceEntry(const FfcInstructions& f,
                                             PacketSelectorTypes packetSelectorType,
                                             FfcInstructions::Type ffcInstructionType) {
  Quor::TraceHelper helper(traceHandle(), 8, detail::kFfcSource, __LINE__, "ffcInstruction");
  helper.stream() << static_cast<const void*>(&f) << " ffcInstruction"
                  << "( packetSelectorType: " << static_cast<unsigned>(packetSelectorType)
                  << ", ffcInstructionType:" << ffcInstructionType
                  << ", fapRevision:" << Quor::valueToStrep(f.fapRevision())
                  << ", qosAppType: " << static_cast<unsigned>(f.qosAppType()) << " )";
}

[[gnu::cold, gnu::noinline]] void traceExit(const FfcInstructions& f, const Cell& cell) {
  Quor::TraceHelper helper(traceHandle(), 8, detail::kFfcSource, __LINE__, "ffcInstruction");
  helper.stream() << static_cast<const void*>(&f) << " ffcInstruction"
                  << " opcode:" << kOpcode << ", index:" << cell.index
                  << ", fieldOffset:" << cell.fieldOffset << ", fieldSize:" << cell.fieldSize
                  << ", keyOffset:" << cell.keyOffset
                  << ", opcodeShiftBits:" << f.opcodeShiftBits().value()
                  << ", indexShiftBits:" << f.indexShiftBits().value()
                  << ", fieldOffsetShiftBits:" << f.fieldOffsetShiftBits().value()
                  << ", fieldSizeShiftBits:" << f.fieldSizeShiftBits().value();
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
  const Quor::TraceHandle& trace = traceHandle();
  if (trace.enabled(8)) [[unlikely]] {
    traceEntry(*this, packetSelectorType, ffcInstructionType);
  }

  // MPLS EXP normalisation on ingress is a FapType-3 (chip set A) choice; every other family
  // always normalises.
  const bool normalizationOn =
      Hardware::chipTypeToFapType(fapRevision_.chipType()) != 3 || normalizationToggle();

  const unsigned selector = packetSelectorType;
  const unsigned application = qosAppType_;
  const Line* line = nullptr;
  switch (application) {
    case 1:
      line = lineIn(kApp1Lines, selector);
      if (line == nullptr) unhandled("Unhandled packetSelectorType ", selector, __LINE__);
      break;
    case detail::kFfcEcnApplication:
      line = lineIn(kApp2Lines, selector);
      if (line == nullptr) unhandled("Unhandled packetSelectorType ", selector, __LINE__);
      break;
    default:
      // Application 0's selectors first: a selector of that set names the application as the
      // fault, any other selector is the fault itself.
      line = lineIn(kApp0Lines, selector);
      if (line == nullptr) unhandled("Unhandled packetSelectorType ", selector, __LINE__);
      if (application != 0) unhandled("Unhandled qosAppType ", application, __LINE__);
      break;
  }
  if (ffcInstructionType != ffc0 && ffcInstructionType != ffc1) [[unlikely]] {
    unhandled("Unhandled FFC instruction type ", ffcInstructionType, __LINE__);
  }
  const Cells& cells = line->cells[lineCase(encodeDeiInFfc, normalizationOn)];
  const Cell& cell = ffcInstructionType == ffc0 ? cells.ffc0 : cells.ffc1;

  if (trace.enabled(8)) [[unlikely]] {
    traceExit(*this, cell);
  }
  return U32{cell.index} << indexShiftBits_.value() |
         U32{cell.fieldOffset} << fieldOffsetShiftBits_.value() | U32{cell.keyOffset} |
         U32{cell.fieldSize} << fieldSizeShiftBits_.value() | kOpcode << opcodeShiftBits_.value();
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

bool detail::ffcMemoriesKnow(Hardware::ChipType chipType, QosAppType qosAppType) noexcept {
  return detail::ffcLayoutsKnown<TcDpMem, EcnMem, RemarkMem>(chipType, qosAppType);
}

bool ffcChipTypeSupported(Hardware::ChipType chipType) {
  // Application 2 needs every one of the three memories.
  return detail::ffcMemoriesKnow(chipType, static_cast<QosAppType>(2));
}

}  // namespace Corvane
