// The frame on the classes generated from the fixture data: each shape that a real layout takes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "corvane/hardware/tables/FxArrayed.h"
#include "corvane/hardware/tables/FxCam.h"
#include "corvane/hardware/tables/FxCamCopy.h"
#include "corvane/hardware/tables/FxMulti.h"
#include "corvane/hardware/tables/FxPacking.h"
#include "corvane/hardware/tables/FxRegister.h"
#include "corvane/hardware/testing/Support_test.h"

namespace {

using namespace Hardware;
using CorvaneTest::assertion;
using CorvaneTest::lit;

// Bits are numbered from the least significant bit of byte 0: bit i is bit i % 8 of byte i / 8, so
// bit 9 is bit 1 of buf[1] and bit 255 is the top bit of buf[31].
bool bitAt(const U8* buf, unsigned i) { return (buf[i / 8] >> (i % 8)) & 1; }

// Every bit of the buffer: ones exactly in [offset, offset + width).
void expectOnlyBits(const U8* buf, unsigned bytes, unsigned offset, unsigned width) {
  // Checks every bit of the buffer, not just the field, so a stray bit anywhere fails; with offset
  // 28 and width 8 only bits 28 to 35 may be one. ASSERT_EQ in this void helper returns from the
  // helper on the first wrong bit, and the failing bit number is streamed into the message.
  for (unsigned i = 0; i < 8 * bytes; ++i) {
    ASSERT_EQ(bitAt(buf, i), i >= offset && i < offset + width) << "bit " << i;
  }
}

// ---------------------------------------------------------------------------------------------
// Packing

TEST(FixturePackingTest, EachScalarFieldOwnsExactlyItsBits) {
  // One row per scalar field: the name used by the string accessors, the numeric id used by the id
  // accessors, the chip the object is built for, and the span the field must occupy on that chip.
  struct Case {
    const char* name;
    U32 id;
    ChipType chip;
    unsigned offset, width;
  };
  // narrowOnA has two rows with the same id: 16 bits on one chip and 17 on another, so the
  // expected span depends on the chip, not only on the class. lastBit at 255 with width 1 is the
  // final bit of the 32-byte buffers used below.
  const Case cases[] = {
      {"bit0", 1000, BCM88690_B0, 0, 1},         {"acrossWord", 1001, BCM88870_A0, 28, 8},
      {"wide64", 1002, BCM88870_A0, 37, 64},     {"u48", 1003, BCM88690_B0, 101, 48},
      {"narrowOnA", 1004, BCM88800_A0, 160, 16}, {"narrowOnA", 1004, BCM88490_A0, 160, 17},
      {"fieldOffset", 63, BCM88870_A0, 180, 11}, {"index", 74, BCM88870_A0, 191, 3},
      {"type", 176, BCM88870_A0, 194, 1},        {"context", 19, BCM88870_A0, 195, 4},
      {"lastBit", 1005, BCM99430_A0, 255, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " on " << c.chip);
    // WithStorage takes a chip and a variant and supplies its own buffer, reached through buf().
    // lowMask(width) is a value with width low ones, so writing it by name must set exactly the
    // field's bits.
    FxPacking::WithStorage byName(c.chip, 0);
    byName.stringFieldIs(c.name, Hardware::detail::lowMask(c.width));
    expectOnlyBits(byName.buf(), 32, c.offset, c.width);
    // The same write goes through the numeric id. The name read-back and the width and offset
    // metadata must then agree with the row, so name, id and layout tables are checked against
    // each other.
    FxPacking::WithStorage byId(c.chip, 0);
    byId.setField64(c.id, Hardware::detail::lowMask(c.width));
    expectOnlyBits(byId.buf(), 32, c.offset, c.width);
    EXPECT_EQ(byId.stringField(c.name, 0), Hardware::detail::lowMask(c.width));
    EXPECT_EQ(byId.fieldWidth(c.id), c.width);
    EXPECT_EQ(byId.fieldOffset(c.id), c.offset);

    // Clearing the field in a buffer of ones leaves every other bit set.
    FxPacking::WithStorage ones(c.chip, 0);
    // Starting from all ones catches a setter that clears bits outside its field, which the
    // zero-buffer checks above cannot see.
    std::fill(ones.buf(), ones.buf() + 32, U8{0xff});
    ones.setField64(c.id, 0);
    for (unsigned i = 0; i < 256; ++i) {
      ASSERT_EQ(bitAt(ones.buf(), i), !(i >= c.offset && i < c.offset + c.width)) << i;
    }
  }
}

// The buffer here is owned by the test: the constructor gets the chip, a pointer, a length of 32
// bytes, a false flag and variant 0.
TEST(FixturePackingTest, TypedAccessorsRoundTrip) {
  std::array<U8, 32> buf{};
  FxPacking t(BCM88870_A0, buf.data(), 32, false, 0);
  // Every nibble of this value differs, so a shift or a truncation in the 64-bit path shows up.
  const U64 big = 0xfedcba9876543210ull;
  t.wide64Is(big);
  EXPECT_EQ(t.wide64(), big);
  t.u48Is(0xffffffffffffull);
  EXPECT_EQ(t.u48(), 0xffffffffffffull);
  t.acrossWordIs(0xab);
  EXPECT_EQ(t.acrossWord(), 0xab);
  // acrossWord covers bits 28 to 35, so for 0xab the low nibble 0xb lands in bits 28 to 31 (the
  // high nibble of buf[3]) and the high nibble 0xa in bits 32 to 35 (the low nibble of buf[4]).
  EXPECT_EQ(buf[3] >> 4, 0xb);
  EXPECT_EQ(buf[4] & 0xf, 0xa);
  t.lastBitIs(1);
  // Bit 255 is bit 7 of buf[31], so the byte is 0x80. The wide64 value is read again afterwards to
  // show that the writes to u48, acrossWord and lastBit left bits 37 to 100 alone.
  EXPECT_EQ(buf[31], 0x80);
  EXPECT_EQ(t.wide64(), big);
}

// Some field names are also names of generic operations. Called with no argument, fieldOffset()
// reads the field; called with an id, it returns where that field lies. fieldOffsetOffset() gives
// the offset of the field called fieldOffset.
TEST(FixturePackingTest, FieldsNamedLikeGenericOperationsKeepBothMeanings) {
  std::array<U8, 32> buf{};
  FxPacking t(BCM88870_A0, buf.data(), 32, false, 0);
  // Each value fits its width: 0x5a5 fits the 11-bit field (largest 0x7ff), 5 fits 3 bits and 9
  // fits 4 bits.
  t.fieldOffsetIs(0x5a5);
  t.indexIs(5);
  t.typeIs(1);
  t.contextIs(9);
  EXPECT_EQ(t.fieldOffset(), 0x5a5);  // the field
  EXPECT_EQ(t.fieldOffset(63), 180);  // the generic operation: where field 63 lies
  EXPECT_EQ(t.fieldOffsetOffset(), 180);
  EXPECT_EQ(t.index(), 5);
  EXPECT_EQ(t.type(), 1);
  EXPECT_EQ(t.context(), 9);
  // Field 19 is context, at bit 195 in the packing table, which shows the id form still reaches
  // the generic operation.
  EXPECT_EQ(t.fieldOffset(19), 195);
}

TEST(FixturePackingTest, TheValueBoundFollowsTheObjectsChipGroup) {
  std::array<U8, 32> buf{};
  // 16 bits on set A: a U32 setter stores the low 16 bits without a test.
  FxPacking a(BCM88800_A0, buf.data(), 32, false, 0);
  // 0x1ffff needs 17 bits. On the 16-bit chip the setter keeps 0xffff and bit 176 (160 + 16), the
  // 17th bit, stays clear.
  a.narrowOnAIs(0x1ffff);
  EXPECT_EQ(a.narrowOnA(), 0xffffu);
  EXPECT_EQ(a.narrowOnALen(), 16);
  EXPECT_FALSE(bitAt(buf.data(), 176));
  // 17 bits on set B: the same value fits.
  buf.fill(0);
  // The buffer is cleared first so bits left by the first object cannot hide a wrong result. The
  // same setter on a chip where the field is 17 bits keeps all of 0x1ffff.
  FxPacking b(BCM88860_A0, buf.data(), 32, false, 0);
  b.narrowOnAIs(0x1ffff);
  EXPECT_EQ(b.narrowOnA(), 0x1ffffu);
  EXPECT_EQ(b.narrowOnALen(), 17);
  // Exact widths take any value: 8 bits behind a U16, 64 bits behind a U64.
  b.acrossWordIs(0x1ff);
  EXPECT_EQ(b.acrossWord(), 0xff);
  b.wide64Is(~U64{0});
  EXPECT_EQ(b.wide64(), ~U64{0});
}

TEST(FixturePackingDeathTest, BoundsAndBufferLengths) {
  std::array<U8, 32> buf{};
  FxPacking b(BCM88860_A0, buf.data(), 32, false, 0);
  // A setter whose field is narrower than its parameter type asserts value <= max on the widest
  // span among the chips; on this 17-bit chip 0x20000 is one past 0x1ffff.
  EXPECT_DEATH(b.narrowOnAIs(0x20000),
               assertion("void Hardware::FxPacking::narrowOnAIs(U32)", "value <= 0x1ffff"));
  EXPECT_DEATH(b.u48Is(U64{1} << 48),
               assertion("void Hardware::FxPacking::u48Is(const U64&)", "value <= 0xffffffffffff"));
  EXPECT_DEATH(b.bit0Is(2), assertion("void Hardware::FxPacking::bit0Is(U8)", "value <= 0x1"));
  // lastBit lives in byte 31, so a 31-byte length trips the len_ >= 32 check in both the setter
  // and the whole-payload reader.
  FxPacking shortBuf(BCM88860_A0, buf.data(), 31, false, 0);
  EXPECT_DEATH(shortBuf.lastBitIs(1),
               assertion("void Hardware::FxPacking::lastBitIs(U8)", "len_ >= 32"));
  EXPECT_DEATH(shortBuf.payload(),
               assertion("Raw256 Hardware::FxPacking::payload() const", "len_ >= 32"));
  FxPacking twelve(BCM88860_A0, buf.data(), 12, false, 0);
  // wide64 ends at bit 100, in byte 12, so it needs 13 bytes. acrossWord ends in byte 4, so a
  // 12-byte buffer still round-trips it through the comma expression, a write followed by a read.
  EXPECT_DEATH(twelve.wide64Is(1),
               assertion("void Hardware::FxPacking::wide64Is(const U64&)", "len_ >= 13"));
  EXPECT_EQ((twelve.acrossWordIs(1), twelve.acrossWord()), 1);
}

TEST(FixturePackingTest, WideFieldsByWordAndNeverPastTheValue) {
  FxPacking::WithStorage t(BCM88870_A0, 0);
  Raw256 v{};
  // Each 32-bit word gets its own value, 0x11111111 times (w + 1), so a swapped or shifted word is
  // visible.
  for (unsigned w = 0; w < 8; ++w) v.words[w] = 0x11111111u * (w + 1);
  t.payloadIs(v);
  EXPECT_EQ(t.payload(), v);
  for (U16 i = 0; i < 4; ++i) {
    // On a wide field, stringField(name, i) returns 64-bit chunk i, with word 2i low and word 2i +
    // 1 high; for example, i = 1 gives words 2 and 3.
    EXPECT_EQ(t.stringField("payload", i), U64{v.words[2 * i]} | U64{v.words[2 * i + 1]} << 32)
        << i;
  }
  // An index at or past the value's 64-bit words reads zero instead of memory beyond the value.
  for (U16 i : {U16{4}, U16{5}, U16{1000}, U16{0xffff}}) EXPECT_EQ(t.stringField("payload", i), 0u);

  // A 100-bit field at bit 30 through a Raw128: words beyond the field are zero.
  Raw128 m{};
  // All 128 bits of the Raw128 are set, but the field is only 100 bits wide. Chunk 0 is 64 ones,
  // chunk 1 holds the other 36 bits (100 - 64), and chunk 2 is zero.
  m.words = {0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu};
  t.middleIs(m);
  EXPECT_EQ(t.stringField("middle", 0), ~U64{0});
  EXPECT_EQ(t.stringField("middle", 1), Hardware::detail::lowMask(36));
  EXPECT_EQ(t.stringField("middle", 2), 0u);
  EXPECT_EQ(t.middleLen(), 100);

  // The payload covers the whole entry, so all fields are the payload.
  EXPECT_EQ(t.getAllFields(), t.payload());
}

TEST(FixturePackingDeathTest, WideFieldsAreNotReachedByNumberOrNameSetters) {
  FxPacking::WithStorage t(BCM88870_A0, 0);
  // The by-name and by-id setters carry a single U64, so a wide field such as payload, and the id
  // 1006 used here, end in assert(false) rather than a partial write.
  EXPECT_DEATH(t.stringFieldIs("payload", 1),
               assertion("virtual void Hardware::FxPacking::stringFieldIs(const String&, const "
                         "U64&)",
                         "false"));
  EXPECT_DEATH(t.setField64(1006, 1),
               assertion("virtual void Hardware::FxPacking::setField64(U32, U64)", "false"));
}

// ---------------------------------------------------------------------------------------------
// CAM halves, a field of one variant, arrays

TEST(FixtureCamTest, MaskAccessorsAreToldApartByConstness) {
  std::array<U8, 16> buf{};
  FxCam t(BCM88870_A0, buf.data(), 16, false, 0);
  // The non-const overload is a mask operation that writes ones over the 4-bit field profile, the
  // low nibble of buf[0]. The const overload reads the field named profileMask, which lies in the
  // high nibble.
  t.profileMask();  // non-const: sets every bit of field profile
  EXPECT_EQ(buf[0], 0x0f);
  const FxCam& view = t;
  EXPECT_EQ(view.profileMask(), 0);  // const: reads field profileMask
  t.profileMaskMask();
  EXPECT_EQ(buf[0], 0xff);
  EXPECT_EQ(view.profileMask(), 0xf);
}

TEST(FixtureCamTest, AFieldOfOneVariant) {
  // Metadata queries need no buffer, so nullptr with length 0 is enough. The last argument picks
  // the variant; onlyVariant1 exists only in variant 1 of this chip, which is why the variant
  // counts differ by one field, 19 against 20.
  FxCam v0(BCM88870_A0, nullptr, 0, false, 0);
  FxCam v1(BCM88870_A0, nullptr, 0, false, 1);
  FxCam a(BCM88690_B0, nullptr, 0, false, 0);
  EXPECT_FALSE(v0.isOnlyVariant1Valid());
  EXPECT_TRUE(v1.isOnlyVariant1Valid());
  EXPECT_FALSE(a.isOnlyVariant1Valid());
  EXPECT_EQ(v0.fieldWidth(1010), 0);
  EXPECT_EQ(v1.fieldWidth(1010), 23);
  EXPECT_EQ(v1.onlyVariant1Offset(), 8);
  EXPECT_EQ(v0.fieldCount(), 19);
  EXPECT_EQ(v1.fieldCount(), 20);
  EXPECT_EQ(a.fieldCount(), 4);
  // The variant count is per chip: 1 on one chip and 2 on the chip that has the extra variant.
  EXPECT_EQ(FxCam::tableVariantCount(BCM88690_B0), 1u);
  EXPECT_EQ(FxCam::tableVariantCount(BCM88870_A0), 2u);
}

TEST(FixtureCamDeathTest, AFieldOfOneVariantNamesThatVariant) {
  std::array<U8, 16> buf{};
  FxCam v0(BCM88870_A0, buf.data(), 16, false, 0);
  FxCam a(BCM88690_B0, buf.data(), 16, false, 0);
  const char* set = "void Hardware::FxCam::onlyVariant1Is(U32)";
  // On a chip where the field exists in some variant, the check names that variant (variant_ ==
  // 1). On a chip where it exists in no variant, the setter asserts plain 0.
  EXPECT_DEATH(v0.onlyVariant1Is(1), assertion(set, "variant_ == 1"));
  EXPECT_DEATH(v0.onlyVariant1Offset(),
               assertion("U16 Hardware::FxCam::onlyVariant1Offset() const", "variant_ == 1"));
  EXPECT_DEATH(a.onlyVariant1Is(1), assertion(set, "0"));
  // The length accessor prints the chip and variant instead of an assertion text; the "^" anchors
  // the message to the start of the death output.
  EXPECT_DEATH(
      v0.onlyVariant1Len(),
      CorvaneTest::join(
          "^", lit(" chipType: BCM88870_A0 variant: 0 does not have field ONLY_VARIANT_1\n")));
  EXPECT_DEATH(a.onlyVariant1Len(),
               lit(" chipType: BCM88690_B0 variant: 0 does not have field ONLY_VARIANT_1"));
}

TEST(FixtureCamTest, IndexedAccessReachesTheElements) {
  std::array<U8, 16> buf{};
  // tc is an array of 3-bit elements starting at bit 32, with element i at 32 + 3i. Element 5
  // therefore sits at bit 47 (32 + 15) and element 15 at bit 77 (32 + 45).
  FxCam t(BCM88860_A0, buf.data(), 16, false, 1);
  t.tcIs(5, 7);
  expectOnlyBits(buf.data(), 16, 32 + 15, 3);
  EXPECT_EQ(t.tc5(), 7);
  EXPECT_EQ(t.tc(5), 7);
  t.tcIs(0, 5);  // element 0 and the base field share bits
  EXPECT_EQ(t.tc(), 5);
  EXPECT_EQ(t.tc0(), 5);
  t.tcIs(15, 1);
  EXPECT_EQ(t.tc15(), 1);
  EXPECT_EQ(t.tc15Offset(), 32 + 45);
}

TEST(FixtureCamDeathTest, IndexedAccessChecksIndexAndElement) {
  std::array<U8, 16> buf{};
  FxCam b(BCM88860_A0, buf.data(), 16, false, 0);
  // Indexed access prints an out-of-range message naming the accessor before asserting index < 16.
  EXPECT_DEATH(b.tc(16),
               CorvaneTest::join("^", lit("Array index 16 out of range for tc\n"), ".*",
                                 assertion("U8 Hardware::FxCam::tc(U32) const", "index < 16")));
  EXPECT_DEATH(b.tcIs(16, 0), lit("Array index 16 out of range for tcIs"));
  // The index is a U32, so 0xffffffff is printed in decimal and rejected in the same way as 16.
  EXPECT_DEATH(b.tcIs(0xffffffff, 0), lit("Array index 4294967295 out of range for tcIs"));
  // On set A only element 0 exists: element 3 fails its chip test.
  FxCam a(BCM88800_A0, buf.data(), 16, false, 0);
  // On this chip only element 0 exists. tc(3) forwards to tc3(), which asserts 0 because the
  // element is absent there, while 8 fails tc3Is because it exceeds the 3-bit maximum of 7.
  EXPECT_EQ((a.tcIs(0, 3), a.tc(0)), 3);
  EXPECT_DEATH(a.tc(3), assertion("U8 Hardware::FxCam::tc3() const", "0"));
  EXPECT_DEATH(b.tcIs(3, 8), assertion("void Hardware::FxCam::tc3Is(U8)", "value <= 0x7"));
}

// ---------------------------------------------------------------------------------------------
// Another class's layout (fieldsOf), on set A and two chips of set B

TEST(FixtureCamCopyTest, TheLayoutOfFxCamOnItsOwnChips) {
  std::array<U8, 16> cam{}, copy{};
  FxCam original(BCM99450_A0, cam.data(), 16, false, 1);
  FxCamCopy t(BCM99450_A0, copy.data(), 16, false, 1);
  // The two classes write the same fields in the same order into separate buffers. Equal bytes
  // then show that FxCamCopy puts every field at FxCam's positions for this chip and variant.
  original.tcIs(9, 5);
  t.tcIs(9, 5);
  original.onlyVariant1Is(0x123);
  t.onlyVariant1Is(0x123);
  t.profileMask();
  original.profileMask();
  EXPECT_EQ(copy, cam);
  EXPECT_EQ(t.fieldCount(), 20);
  // The static form takes chip and variant directly; 4 matches FxCam's count on that chip in
  // AFieldOfOneVariant.
  EXPECT_EQ(FxCamCopy::fieldCount(BCM88690_B0, 0), 4);

  // Its chips: set A with one variant, 27 and 28 with two; none of the rest of set B.
  EXPECT_EQ(FxCamCopy::tableVariantCount(BCM88690_B0), 1u);
  EXPECT_EQ(FxCamCopy::tableVariantCount(BCM99430_A0), 2u);
  EXPECT_EQ(FxCamCopy::tableVariantCount(BCM88860_A0), 0u);
  EXPECT_FALSE(FxCamCopy::chipTypeVariantValid(BCM88490_A0, 0));
  U32 address = 0, aux = 0, block = 0;
  // getSchanAddress returns false for a chip outside the class's chips. Otherwise it fills
  // address, aux and block from the chip, variant, identifier, entry and array index. With
  // identifier 3 and entry 15, the expected block is 78 + 3 * 256 and the address ends in 0x00f.
  EXPECT_FALSE(FxCamCopy::getSchanAddress(BCM88870_A0, 0, address, aux, block, 0, 0, 0));
  ASSERT_TRUE(FxCamCopy::getSchanAddress(BCM99430_A0, 1, address, aux, block, 3, 15, 0));
  EXPECT_EQ(address, 0x41000fu);
  EXPECT_EQ(block, 78u + 3 * 256);
}

TEST(FixtureCamCopyDeathTest, ChecksFollowTheCopysChips) {
  const std::string sig =
      "static bool Hardware::FxCamCopy::getSchanAddress(U32, U8, U32&, U32&, U32&, U16, U32, U16)";
  U32 a = 0, x = 0, b = 0;
  // The array-index check is written per chip: one chip asserts arrayIndex == 0, another
  // arrayIndex < 1, and both reject index 1.
  EXPECT_DEATH(FxCamCopy::getSchanAddress(BCM88800_A0, 0, a, x, b, 0, 0, 1),
               assertion(sig, "arrayIndex == 0"));
  EXPECT_DEATH(FxCamCopy::getSchanAddress(BCM99450_A0, 0, a, x, b, 0, 0, 1),
               assertion(sig, "arrayIndex < 1"));
  // Building the class for a chip and variant outside its metainfo dies at construction, naming
  // both.
  EXPECT_DEATH(FxCamCopy(BCM88860_A0, nullptr, 0, false, 0),
               lit(" chipType: BCM88860_A0 variant: 0 not in metainfo for FxCamCopy!"));
  std::array<U8, 16> buf{};
  FxCamCopy a0(BCM88690_B0, buf.data(), 16, false, 0);
  EXPECT_DEATH(a0.tc(3), assertion("U8 Hardware::FxCamCopy::tc3() const", "0"));
}

// ---------------------------------------------------------------------------------------------
// Several variants per chip

TEST(FixtureMultiTest, VariantsHaveTheirOwnAddressesAndBlocks) {
  struct Case {
    ChipType chip;
    U8 variant;
    U16 identifier;
    U32 entry, address, aux, block;
  };
  // Same identifier and entry but different variants give different addresses and blocks, as in
  // the two rows for one chip: variant 0 gives block 801 and variant 2 gives block 800. Entry 2047
  // shows up as 0x7ff in the address.
  const Case cases[] = {
      {BCM88690_B0, 0, 1, 5, 0x20005, 12, 10},     {BCM88690_B0, 1, 0, 0, 0x2610000, 30, 2},
      {BCM88860_A0, 0, 3, 7, 0x1900007, 0, 801},   {BCM88860_A0, 2, 3, 7, 0x1480007, 0, 800},
      {BCM88870_A0, 5, 0, 2047, 0x11807ff, 0, 32}, {BCM88490_A0, 3, 0, 0, 0x980000, 0, 26},
      {BCM99450_A0, 4, 2, 1, 0x1080001, 0, 576},   {BCM99430_A0, 1, 1, 0, 0x1780000, 0, 334},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.chip << " variant " << int(c.variant));
    U32 address = 0, aux = 0, block = 0;
    ASSERT_TRUE(
        FxMulti::getSchanAddress(c.chip, c.variant, address, aux, block, c.identifier, c.entry, 0));
    EXPECT_EQ(address, c.address);
    EXPECT_EQ(aux, c.aux);
    EXPECT_EQ(block, c.block);
  }
  // Valid variants run from 0 to the count minus 1: with 6 variants, 5 is valid and 6 is not, and
  // getSchanAddress returns false for 6.
  EXPECT_EQ(FxMulti::tableVariantCount(BCM88690_B0), 2u);
  EXPECT_EQ(FxMulti::tableVariantCount(BCM88870_A0), 6u);
  EXPECT_TRUE(FxMulti::chipTypeVariantValid(BCM88870_A0, 5));
  EXPECT_FALSE(FxMulti::chipTypeVariantValid(BCM88870_A0, 6));
  EXPECT_FALSE(FxMulti::chipTypeVariantValid(BCM88690_B0, 2));
  U32 a = 0, x = 0, b = 0;
  EXPECT_FALSE(FxMulti::getSchanAddress(BCM88870_A0, 6, a, x, b, 0, 0, 0));
}

TEST(FixtureMultiDeathTest, ChecksNameNoVariantWhereSeveralQualify) {
  std::array<U8, 4> buf{};
  FxMulti b0(BCM88870_A0, buf.data(), 4, false, 0);
  // twoVariants exists in more than one variant, so a write from a variant that lacks it asserts 0
  // instead of naming a variant.
  EXPECT_DEATH(b0.twoVariantsIs(1), assertion("void Hardware::FxMulti::twoVariantsIs(U8)", "0"));
  FxMulti b3(BCM88870_A0, buf.data(), 4, false, 3);
  b3.twoVariantsIs(3);
  // In variant 3 the field starts at bit 3, so writing 3 gives buf[0] == 24.
  EXPECT_EQ(buf[0], 3 << 3);
  // entries, width and the constructor reject a variant outside the chip's range, in the same way
  // as a missing field.
  EXPECT_DEATH(FxMulti::entries(BCM88870_A0, 6),
               assertion("static U32 Hardware::FxMulti::entries(U32, U8)", "0"));
  EXPECT_DEATH(FxMulti::width(BCM88690_B0, 2),
               assertion("static U16 Hardware::FxMulti::width(U32, U8)", "0"));
  EXPECT_DEATH(FxMulti(BCM88870_A0, buf.data(), 4, false, 6),
               lit(" chipType: BCM88870_A0 variant: 6 not in metainfo for FxMulti!"));
}

// ---------------------------------------------------------------------------------------------
// Registers

TEST(FixtureRegisterTest, MetadataOfARegister) {
  FxRegister r(BCM88870_A0, nullptr, 0, false, 0);
  EXPECT_FALSE(r.isTable());
  EXPECT_EQ(FxRegister::regWidth(BCM88870_A0, 0), 6);
  EXPECT_EQ(r.width(), 6);
  EXPECT_EQ(r.addrStride(), 1u);
  EXPECT_EQ(r.maxIdentifier(), 0u);
  EXPECT_EQ(r.arrayElements(), 1u);
  EXPECT_EQ(r.fieldCount(), 3);
  // Width is in bits (6) and there are 3 fields and 4 instances; hasIdentifier accepts 0 through
  // 4, so 4 passes and 5 fails.
  EXPECT_EQ(r.instanceCount(), 4);
  // A register accepts identifiers up to its instance count inclusive.
  EXPECT_TRUE(FxRegister::hasIdentifier(BCM88870_A0, 0, 4));
  EXPECT_FALSE(FxRegister::hasIdentifier(BCM88870_A0, 0, 5));
  EXPECT_TRUE(FxRegister::hasIdentifier(BCM88690_B0, 0, 2));
  EXPECT_TRUE(FxRegister::chipTypeVariantValid(BCM88870_A0, 0));
}

TEST(FixtureRegisterTest, TheExtraIdentifier) {
  struct Case {
    ChipType chip;
    U16 identifier;
    U32 address, aux, block;  // aux and block stay 0xee when only the address is written
  };
  const Case cases[] = {
      {BCM88690_B0, 1, 0x22b, 12, 10},     {BCM88690_B0, 2, 0x22b, 0xee, 0xee},
      {BCM88800_A0, 1, 0x22b, 8, 4},       {BCM88490_A0, 1, 0x22c, 0, 27},
      {BCM88870_A0, 3, 0x22c, 0, 801},     {BCM88870_A0, 4, 0x22c, 0xee, 0xee},
      {BCM99450_A0, 4, 0x22c, 0xee, 0xee},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.chip << " identifier " << c.identifier);
    // aux and block start at 0xee, so a row expecting 0xee shows that this chip and identifier
    // write only the address.
    U32 address = 0, aux = 0xee, block = 0xee;
    ASSERT_TRUE(FxRegister::getSchanAddress(c.chip, 0, address, aux, block, c.identifier, 0, 0));
    EXPECT_EQ(address, c.address);
    EXPECT_EQ(aux, c.aux);
    EXPECT_EQ(block, c.block);
  }
}

TEST(FixtureRegisterDeathTest, TableOperationsStayBaseDefaults) {
  FxRegister r(BCM88870_A0, nullptr, 0, false, 0);
  // The calls go through an AsicBase reference, so each one reaches the class's override if there
  // is one and the asserting base default if not.
  const AsicUtils::AsicBase& base = r;
  EXPECT_DEATH(base.entries(), lit("Assertion 'false && \"entries invalid for this class\"'"));
  EXPECT_DEATH(base.tableVariantCount(),
               assertion("virtual U32 AsicUtils::AsicBase::tableVariantCount() const", "false"));
  EXPECT_DEATH(base.entrySpans(), lit("AsicUtils::AsicBase::entrySpans() const"));
  // ... while a table leaves maxIdentifier to the base.
  FxMulti t(BCM88870_A0, nullptr, 0, false, 0);
  const AsicUtils::AsicBase& tb = t;
  // The table FxMulti overrides the table operations but leaves maxIdentifier, which still
  // asserts.
  EXPECT_DEATH(tb.maxIdentifier(),
               lit("Assertion 'false && \"maxIdentifier invalid for this class\"'"));
}

TEST(FixtureRegisterTest, OverlappingViewsOfOneVector) {
  FxRegister::WithStorage r(BCM88870_A0, 0);
  // The storage is 24 bytes, 192 bits. whole64, vectorAddr and vector are overlapping views of the
  // same bits: vectorAddr is the low 6 bits, hence low & 0x3f.
  EXPECT_EQ(r.len(), 24);
  const U64 low = 0x0123456789abcdefull;
  r.whole64Is(low);
  EXPECT_EQ(r.vectorAddr(), low & 0x3f);
  EXPECT_EQ(r.stringField("vector", 0), low);
  Raw256 v{};
  v.words = {1, 2, 3, 4, 5, 6, 7, 8};
  r.vectorIs(v);
  // Chunk 2 holds words 4 and 5, which are 5 and 6. Chunk 3 would cover bits 192 to 255, past the
  // register, and chunk 9 is past the Raw256, so both read 0.
  EXPECT_EQ(r.stringField("vector", 2), U64{5} | U64{6} << 32);
  EXPECT_EQ(r.stringField("vector", 3), 0u);  // bits 192..255 are not the register's
  EXPECT_EQ(r.stringField("vector", 9), 0u);
  const Raw256 all = r.getAllFields();
  EXPECT_EQ(all.words[5], 6u);
  EXPECT_EQ(all.words[6], 0u);
  // vectorIs replaced the earlier 64-bit write, so whole64 now reads words 0 and 1.
  EXPECT_EQ(r.whole64(), U64{1} | U64{2} << 32);
}

// ---------------------------------------------------------------------------------------------
// Arrayed register

TEST(FixtureArrayedTest, ElementsPerChipAndStride) {
  // Element count and stride depend on the chip. The expected addresses are a base plus 62 for
  // element 31 and plus 30 for element 15, two per element in both.
  EXPECT_EQ(FxArrayed::arrayElements(BCM88800_A0, 0), 32u);
  EXPECT_EQ(FxArrayed::arrayElements(BCM88690_B0, 0), 16u);
  EXPECT_EQ(FxArrayed::addrStride(BCM88690_B0, 0), 2u);
  U32 address = 0, aux = 0, block = 0;
  ASSERT_TRUE(FxArrayed::getSchanAddress(BCM88800_A0, 0, address, aux, block, 0, 0, 31));
  EXPECT_EQ(address, 0x14fu + 62);
  ASSERT_TRUE(FxArrayed::getSchanAddress(BCM88690_B0, 0, address, aux, block, 1, 0, 15));
  EXPECT_EQ(address, 0x144u + 30);
  EXPECT_EQ(block, 10u);
  EXPECT_FALSE(FxArrayed::getSchanAddress(BCM88870_A0, 0, address, aux, block, 0, 0, 0));
  FxArrayed::WithStorage r(BCM88850_A0, 0);
  // getAllFields returns exactly the 32 ones written through forcePortFcN, so no other bit is set.
  r.forcePortFcNIs(0xffffffffu);
  EXPECT_EQ(r.getAllFields(), 0xffffffffu);
}

TEST(FixtureArrayedDeathTest, ArrayIndexBoundPerChip) {
  const std::string sig =
      "static bool Hardware::FxArrayed::getSchanAddress(U32, U8, U32&, U32&, U32&, U16, U32, U16)";
  U32 a = 0, x = 0, b = 0;
  // The arrayIndex bound in the assertion follows the chip's element count: 32 on one chip and 16
  // on another.
  EXPECT_DEATH(FxArrayed::getSchanAddress(BCM88800_A0, 0, a, x, b, 0, 0, 32),
               assertion(sig, "arrayIndex < 32"));
  EXPECT_DEATH(FxArrayed::getSchanAddress(BCM88480_B0, 0, a, x, b, 0, 0, 16),
               assertion(sig, "arrayIndex < 16"));
  EXPECT_DEATH(FxArrayed(BCM88870_A0, nullptr, 0, false, 0),
               lit(" chipType: BCM88870_A0 variant: 0 not in metainfo for FxArrayed!"));
}

// ---------------------------------------------------------------------------------------------
// Tracing of the static operations

TEST(FixtureTraceTest, HasIdentifierNamesTheIdentifier) {
  // The recorder collects trace lines for the given category. hasIdentifier and fieldCount each
  // add one line and width adds none, which is why exactly two records are expected, with the chip
  // printed as a number.
  CorvaneTest::TraceRecorder trace("AsicUtilsCorvaneMetaInfo/8");
  FxRegister::hasIdentifier(BCM88870_A0, 0, 4);
  FxRegister::fieldCount(BCM88870_A0, 0);
  FxRegister::width(BCM88870_A0, 0);  // not traced
  ASSERT_EQ(trace.records().size(), 2u);
  EXPECT_THAT(
      trace.records()[0],
      testing::EndsWith(" hasIdentifier: static bool Hardware::FxRegister::hasIdentifier(U32, "
                        "U8, U32) chipType: 26 variant: 0 identifier: 4"));
  EXPECT_THAT(trace.records()[1],
              testing::EndsWith(" fieldCount: static U16 Hardware::FxRegister::fieldCount(U32, U8) "
                                "chipType: 26 variant: 0"));
}

}  // namespace
