#include "corvane/platform/SandPPExport.h"

#include <array>
#include <atomic>

namespace SandPPExport {

namespace {

// Codes per chip for the type codes 0 (IPv4), 2 (IPv6), 4 (MPLS) and 5 (other). The values are
// this stand-in's own. The set-A chips give MPLS code 2, the value the library's callers use on
// them without asking.
struct ChipCodes {
  U8 ipv4, ipv6, mpls, other;
};
constexpr ChipCodes kSetA = {0, 1, 2, 3};
constexpr ChipCodes kSetB = {1, 2, 3, 0};
constexpr ChipCodes kLatest = {4, 5, 6, 7};  // BCM99450_A0, BCM99430_A0

constexpr std::array<std::optional<ChipCodes>, Hardware::kMaxKnownChipType + 1> kCodes = [] {
  std::array<std::optional<ChipCodes>, Hardware::kMaxKnownChipType + 1> codes{};
  for (Hardware::ChipType chip : Hardware::kSupportedChipTypes) {
    codes[chip] = Hardware::chipInMask(chip, Hardware::kChipSetAMask)              ? kSetA
                  : chip == Hardware::BCM99450_A0 || chip == Hardware::BCM99430_A0 ? kLatest
                                                                                   : kSetB;
  }
  return codes;
}();

std::atomic<U64> calls{0};
// The latest call's chip type and type code (bits 0..7 and 8..15), bit 16 once there was one.
std::atomic<U32> latest{0};
// An answer above 0xff means "none": answer from the table.
constexpr unsigned kTableAnswers = 0x100;
std::atomic<unsigned> fixedAnswer{kTableAnswers};

}  // namespace

U8 qos_typefwdplus1_type_value(Hardware::ChipType chipType, qos_typefwdplus1_type type) {
  calls.fetch_add(1, std::memory_order_relaxed);
  latest.store(U32{1} << 16 | U32{type} << 8 | chipType, std::memory_order_relaxed);
  const unsigned fixed = fixedAnswer.load(std::memory_order_relaxed);
  if (fixed != kTableAnswers) return static_cast<U8>(fixed);
  if (chipType > Hardware::kMaxKnownChipType || !kCodes[chipType]) return kNoCode;
  const ChipCodes& c = *kCodes[chipType];
  switch (static_cast<unsigned>(type)) {
    case 0:
      return c.ipv4;
    case 2:
      return c.ipv6;
    case 4:
      return c.mpls;
    case 5:
      return c.other;
    default:
      return kNoCode;
  }
}

namespace Testing {

U64 callCount() noexcept { return calls.load(std::memory_order_relaxed); }

std::optional<Call> lastCall() noexcept {
  const U32 packed = latest.load(std::memory_order_relaxed);
  if (packed == 0) return std::nullopt;
  return Call{static_cast<Hardware::ChipType>(packed & 0xff),
              static_cast<qos_typefwdplus1_type>((packed >> 8) & 0xff)};
}

void answerIs(std::optional<U8> answer) noexcept {
  fixedAnswer.store(answer ? *answer : kTableAnswers, std::memory_order_relaxed);
}

}  // namespace Testing

}  // namespace SandPPExport
