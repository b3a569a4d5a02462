/*
 * Implements the out-of-line bit routines on top of the inline insertBits and extractBits.
 * copyBits checks its counts and bounds, then moves the run in 64-bit chunks, choosing the
 * direction when the buffers overlap. maskBuf ANDs two word arrays and treats missing words as
 * zero. insertWords, extractWords and setOnes cut wide runs into chunks of at most 64 bits.
 */
#include "corvane/hardware/Bits.h"

#include <cstdint>

#include "corvane/platform/Assert.h"

namespace Detail {
namespace {

constexpr const char* kBitsSource = "AsicUtils/BitUtils";
// Every failed check in copyBits reports this one signature, together with its own expression
// text.
constexpr const char* kCopyBits = "void Detail::copyBits(U8*, int, const U8*, int, int, int, int)";

void check(bool ok, const char* expression) {
  if (!ok) [[unlikely]] {
    Quor::assertionFailed(expression, kBitsSource, __LINE__, kCopyBits);
  }
}

}  // namespace

void copyBits(U8* dst, int dstBytes, const U8* src, int srcBytes, int bitCount, int dstBitOffset,
              int srcBitOffset) {
  check(bitCount >= 0 && dstBitOffset >= 0 && srcBitOffset >= 0 && dstBytes >= 0 && srcBytes >= 0,
        "bitCount >= 0 && dstBitOffset >= 0 && srcBitOffset >= 0");
  // A zero count returns before the bounds checks, so an empty copy at any non-negative offset
  // does nothing and does not fail.
  if (bitCount == 0) return;
  // The sums are done in 64 bits so that offset plus count, or bytes times 8, cannot overflow int
  // before the comparison.
  check(std::int64_t{dstBitOffset} + bitCount <= std::int64_t{dstBytes} * 8,
        "dstBitOffset + bitCount <= dstBytes * 8");
  check(std::int64_t{srcBitOffset} + bitCount <= std::int64_t{srcBytes} * 8,
        "srcBitOffset + bitCount <= srcBytes * 8");

  // Whole 64-bit chunks, then the rest. When the two ranges share memory and the destination lies
  // above the source, go from the top down so that no source bit is overwritten before it is read.
  const int chunks = (bitCount + 63) / 64;
  const auto d = reinterpret_cast<std::uintptr_t>(dst);
  const auto s = reinterpret_cast<std::uintptr_t>(src);
  // The ranges are shared when their byte spans intersect.
  const bool shared = d < s + std::uintptr_t(srcBytes) && s < d + std::uintptr_t(dstBytes);
  // Both bit positions are measured from the lower of the two addresses. In one buffer with dst 93
  // and src 80, the copy runs top down, so chunk 1 is copied before chunk 0 overwrites its source.
  const bool downward = shared && (d - std::min(d, s)) * 8 + std::uintptr_t(dstBitOffset) >
                                      (s - std::min(d, s)) * 8 + std::uintptr_t(srcBitOffset);
  for (int i = 0; i < chunks; ++i) {
    const int k = downward ? chunks - 1 - i : i;
    const unsigned at = unsigned(k) * 64;
    // Only the last chunk is short: bitCount 100 gives two chunks, of 64 and 36 bits.
    const unsigned width = std::min(64u, unsigned(bitCount) - at);
    Hardware::detail::insertBits(
        dst, unsigned(dstBitOffset) + at, width,
        Hardware::detail::extractBits(src, unsigned(srcBitOffset) + at, width));
  }
}

void maskBuf(const unsigned* src, int srcWords, unsigned* dst, int dstWords, const unsigned* mask,
             int maskWords) {
  // Writes exactly dstWords words. src and mask are read only below their own counts.
  for (int i = 0; i < dstWords; ++i) {
    const unsigned s = i < srcWords ? src[i] : 0u;
    const unsigned m = i < maskWords ? mask[i] : 0u;
    dst[i] = s & m;
  }
}

}  // namespace Detail

namespace Hardware::detail {

void insertWords(U8* buf, unsigned offset, unsigned width, const U32* words) noexcept {
  for (unsigned at = 0; at < width; at += 64) {
    const unsigned chunk = std::min(64u, width - at);
    // A chunk of 32 bits or fewer reads one word, so no more than ceil(width / 32) words are
    // touched. For width 96, the second chunk has 32 bits and reads only words[2].
    U64 value = words[at / 32];
    if (chunk > 32) value |= U64{words[at / 32 + 1]} << 32;
    insertBits(buf, offset + at, chunk, value);
  }
}

void extractWords(const U8* buf, unsigned offset, unsigned width, U32* words) noexcept {
  for (unsigned at = 0; at < width; at += 64) {
    const unsigned chunk = std::min(64u, width - at);
    const U64 value = extractBits(buf, offset + at, chunk);
    words[at / 32] = static_cast<U32>(value);
    if (chunk > 32) words[at / 32 + 1] = static_cast<U32>(value >> 32);
  }
}

void setOnes(U8* buf, unsigned offset, unsigned width) noexcept {
  for (unsigned at = 0; at < width; at += 64) {
    // All ones at full width. insertBits keeps only the low chunk bits of the value.
    insertBits(buf, offset + at, std::min(64u, width - at), ~U64{0});
  }
}

}  // namespace Hardware::detail
