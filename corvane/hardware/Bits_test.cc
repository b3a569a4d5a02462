// Bit primitives: runs of bits land where the numbering says and nothing else changes.

#include "corvane/hardware/Bits.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "corvane/hardware/testing/Support_test.h"

namespace {

// Reference model: one bit at a time.
bool bitAt(const U8* buf, unsigned i) { return (buf[i / 8] >> (i % 8)) & 1; }

// The cases cover a start at a byte boundary, runs inside one byte, runs crossing bytes, full
// 64-bit runs at odd offsets (7:64 spans nine bytes) and runs ending at byte 12's edge.
TEST(BitsTest, InsertAndExtractAgreeWithTheBitNumbering) {
  struct Case {
    unsigned offset, width;
  };
  const Case cases[] = {{0, 1},   {0, 5},  {3, 5},  {7, 2},  {0, 8},  {4, 8}, {30, 4},
                        {31, 33}, {0, 64}, {1, 64}, {7, 64}, {60, 4}, {91, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset << ":" << c.width);
    // The value is cut to the width, so the extracted value must equal it exactly.
    const U64 value = 0xA5C3'9F17'E28B'4D61ull & Hardware::detail::lowMask(c.width);
    std::array<U8, 12> buf;
    // The 0x5a background has both zeros and ones next to the field, so a stray write of either
    // bit value is caught.
    buf.fill(0x5a);
    const std::array<U8, 12> before = buf;
    Hardware::detail::insertBits(buf.data(), c.offset, c.width, value);
    for (unsigned i = 0; i < 96; ++i) {
      const bool inField = i >= c.offset && i < c.offset + c.width;
      const bool expected = inField ? (value >> (i - c.offset)) & 1 : bitAt(before.data(), i);
      ASSERT_EQ(bitAt(buf.data(), i), expected) << "bit " << i;
    }
    EXPECT_EQ(Hardware::detail::extractBits(buf.data(), c.offset, c.width), value);
  }
}

TEST(BitsTest, InsertKeepsOnlyTheLowBitsOfTheValue) {
  U8 buf[2] = {0, 0};
  // 0xff in 3 bits at bit 4 sets bits 4..6, giving 0x70. Bit 7 and the next byte keep their zeros.
  Hardware::detail::insertBits(buf, 4, 3, 0xff);
  EXPECT_EQ(buf[0], 0x70);
  EXPECT_EQ(buf[1], 0);
}

TEST(BitsTest, CopyBitsMovesRunsBetweenBuffers) {
  std::array<U8, 16> src{}, dst{};
  for (std::size_t i = 0; i < src.size(); ++i) src[i] = static_cast<U8>(0x11 * i + 7);
  dst.fill(0xff);
  // 77 bits from bit 3 of src land at bits 9..85 of dst. dst starts as all ones, so every bit
  // outside that range must still be one.
  Detail::copyBits(dst.data(), 16, src.data(), 16, 77, 9, 3);
  for (unsigned i = 0; i < 128; ++i) {
    const bool expected = i >= 9 && i < 86 ? bitAt(src.data(), i - 9 + 3) : true;
    ASSERT_EQ(bitAt(dst.data(), i), expected) << i;
  }
}

TEST(BitsTest, CopyBitsWithinOneBufferActsLikeMemmove) {
  // Shifts of ±13 overlap within one chunk and shifts of ±70 overlap across chunks. Positive
  // shifts put dst above src and force the top-down order. A count of 100 gives chunks of 64 and
  // 36 bits.
  for (int shift : {-13, 13, 70, -70}) {
    std::array<U8, 32> buf;
    for (std::size_t i = 0; i < buf.size(); ++i) buf[i] = static_cast<U8>(i * 37 + 1);
    const std::array<U8, 32> before = buf;
    // With shift -70, dst is bit 10; with shift 70, dst ends at bit 250. Both stay inside the 256
    // bits of the buffer.
    const int src = 80, dst = src + shift, count = 100;
    Detail::copyBits(buf.data(), 32, buf.data(), 32, count, dst, src);
    for (int i = 0; i < count; ++i) {
      ASSERT_EQ(bitAt(buf.data(), dst + i), bitAt(before.data(), src + i)) << shift << " bit " << i;
    }
  }
}

TEST(BitsDeathTest, CopyBitsRefusesToLeaveTheBuffers) {
  U8 a[4] = {}, b[4] = {};
  // 25 + 8 = 33 bits past a 32-bit destination. The full pattern also pins the "Assertion '...'
  // failed." wording.
  EXPECT_DEATH(Detail::copyBits(a, 4, b, 4, 8, 25, 0),
               CorvaneTest::lit("Assertion 'dstBitOffset + bitCount <= dstBytes * 8' failed."));
  EXPECT_DEATH(Detail::copyBits(a, 4, b, 4, 33, 0, 0),
               CorvaneTest::lit("dstBitOffset + bitCount <= dstBytes * 8"));
  // Source bits 8 + 9 = 17 exceed the 16 bits of the 2-byte source, while the destination fits.
  EXPECT_DEATH(Detail::copyBits(a, 4, b, 2, 9, 0, 8),
               CorvaneTest::lit("srcBitOffset + bitCount <= srcBytes * 8"));
  // A negative count fails the first check, whose message names bitCount.
  EXPECT_DEATH(Detail::copyBits(a, 4, b, 4, -1, 0, 0), CorvaneTest::lit("bitCount >= 0"));
}

TEST(BitsTest, MaskBufTreatsMissingWordsAsZero) {
  const unsigned src[3] = {0xffffffff, 0x12345678, 0xffffffff};
  const unsigned mask[2] = {0x0000ffff, 0xff00ff00};
  unsigned dst[4] = {9, 9, 9, 9};
  Detail::maskBuf(src, 3, dst, 4, mask, 2);
  EXPECT_EQ(dst[0], 0xffffu);
  // 0x12345678 AND 0xff00ff00 gives 0x12005600.
  EXPECT_EQ(dst[1], 0x12005600u);
  // Word 2 is beyond the mask's two words, so it becomes zero even though src holds ones there.
  EXPECT_EQ(dst[2], 0u);
  EXPECT_EQ(dst[3], 0u);
}

TEST(BitsTest, WordsOfWideValuesRoundTrip) {
  std::array<U32, 8> words{};
  for (std::size_t i = 0; i < words.size(); ++i) words[i] = 0x01020304u * U32(i + 1) ^ 0x80000001u;
  // 1, 48 and 144 end partway into a word and 96 ends on a 32-bit boundary. The offset of 5 keeps
  // every run off byte alignment.
  for (unsigned width : {1u, 48u, 96u, 144u, 192u, 256u}) {
    std::array<U8, 40> buf{};
    Hardware::detail::insertWords(buf.data(), 5, width, words.data());
    std::array<U32, 8> back{};
    Hardware::detail::extractWords(buf.data(), 5, width, back.data());
    for (unsigned i = 0; i < width; ++i) {
      ASSERT_EQ((back[i / 32] >> (i % 32)) & 1, (words[i / 32] >> (i % 32)) & 1)
          << width << " " << i;
      ASSERT_EQ(bitAt(buf.data(), 5 + i), ((words[i / 32] >> (i % 32)) & 1) != 0);
    }
    // The bit just past the run must stay zero, so a write past the run's width is caught.
    EXPECT_FALSE(bitAt(buf.data(), 5 + width));
  }
}

}  // namespace
