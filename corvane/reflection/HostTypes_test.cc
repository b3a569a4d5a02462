/*
 * Checks the host value types through their text forms, bounds, ordering and hashing. Each text
 * form is round-tripped against an exact expected string. Bounded integers, numeric enumerations
 * and other byte-sized values are checked for the exact range-error text. FapRevision,
 * FapRevMajor, IntfId, QosMap and Block are checked for construction, equality, ordering and
 * hashing. Malformed texts are checked for the exact ParseError message, including its character
 * offset.
 */
#include "corvane/reflection/HostTypes.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <unordered_set>

#include "corvane/reflection/testing/TextTestSupport.h"

namespace {

using Corvane::Testing::expectRoundTrip;
using Corvane::Testing::rangeErrorOf;

TEST(HostTypes, TextFormsRoundTrip) {
  expectRoundTrip(Hardware::Sand::FapRevision(Hardware::BCM88690_B0), "BCM88690_B0");
  // 13 has no chip name, so its text form is the plain decimal number.
  expectRoundTrip(Hardware::Sand::FapRevision(static_cast<Hardware::ChipType>(13)), "13");
  // The default revision holds chip type 0, whose text is the number 0.
  expectRoundTrip(Hardware::Sand::FapRevision(), "0");
  // The largest U32 shows that no bits are lost across the whole unsigned range.
  expectRoundTrip(Hardware::Sand::FapRevMajor(0xffffffffu), "4294967295");
  expectRoundTrip(Qos::Dscp(46), "46");
  // 16 is the value callers use for "no traffic class"; the type keeps it like any other byte.
  expectRoundTrip(Qos::TrafficClass(16), "16");
  expectRoundTrip(Ilvo::IntfId(12), "12");
  expectRoundTrip(Ilvo::IntfId(~U64{0}), "18446744073709551615");
  // Quotes inside the name come out escaped with a backslash, and both byte fields are written
  // even at 255.
  expectRoundTrip(QosLib::QosMap("cos \"map\"", 1, 255),
                  R"(QosLib::QosMap(name="cos \"map\"", fromType=1, toType=255))");
  expectRoundTrip(Qos::ExpToTcProfileName("exp-profile"), R"("exp-profile")");
  // An empty name still encodes as a pair of quotes, so it decodes back to the empty name.
  expectRoundTrip(Qos::DscpRewriteMapName(""), R"("")");
  expectRoundTrip(U3(7), "7");
  expectRoundTrip(U5(31), "31");
  expectRoundTrip(static_cast<QosAppType>(2), "2");
  expectRoundTrip(static_cast<PacketSelectorTypes>(255), "255");
  expectRoundTrip(static_cast<Hardware::Sand::QosPropagationProfileId>(3), "3");
}

TEST(HostTypes, BoundedIntegersRejectValuesAboveTheirMaximum) {
  EXPECT_EQ(U3(0).value(), 0);
  EXPECT_EQ(U3(7).value(), 7);
  EXPECT_EQ(U5(31).value(), 31);
  EXPECT_EQ(rangeErrorOf([] { U3 x(8); }), "U3::value < 0 or > 0x07 not allowed");
  EXPECT_EQ(rangeErrorOf([] { U5 x(32); }), "U5::value < 0 or > 0x1f not allowed");
  // 2^40 would become 0 if cut to 8 bits and would then pass the check, so the bound must be
  // tested on the full U64.
  EXPECT_EQ(rangeErrorOf([] { U5 x(U64{1} << 40); }), "U5::value < 0 or > 0x1f not allowed")
      << "no truncation to 8 bits before the check";
  EXPECT_EQ(rangeErrorOf([] { (void)U3::strepToValue("8"); }),
            "U3::value < 0 or > 0x07 not allowed");
  // Decoded as an attribute, the error names it.
  EXPECT_EQ(rangeErrorOf([] {
              // Decoding through decodeAttr puts the attribute name and ": " in front of the
              // type's own message.
              Quor::CharRange range("32");
              (void)Quor::decodeAttr<U5>(range, "opcodeShiftBits");
            }),
            "opcodeShiftBits: U5::value < 0 or > 0x1f not allowed");
  EXPECT_EQ(rangeErrorOf([] { (void)Quor::strepToValue<QosAppType>("256"); }),
            "QosAppType::value < 0 or > 0xff not allowed");
  EXPECT_EQ(rangeErrorOf([] { (void)Qos::Dscp::strepToValue("300"); }),
            "Qos::Dscp::value < 0 or > 0xff not allowed");
  // The number is bounded as a chip type, so the message names Hardware::ChipType rather than
  // FapRevision.
  EXPECT_EQ(rangeErrorOf([] { (void)Hardware::Sand::FapRevision::strepToValue("256"); }),
            "Hardware::ChipType::value < 0 or > 0xff not allowed");
}

TEST(HostTypes, FapRevisionCarriesItsChipType) {
  static_assert(sizeof(Hardware::Sand::FapRevision) == 8);
  const Hardware::Sand::FapRevision rev = Hardware::BCM99430_A0;
  EXPECT_EQ(rev.chipType(), Hardware::BCM99430_A0);
  // Spaces around the number are accepted, and 28 decodes to BCM99430_A0.
  EXPECT_EQ(Hardware::Sand::FapRevision::strepToValue(" 28 ").chipType(), Hardware::BCM99430_A0);
  EXPECT_NE(rev, Hardware::Sand::FapRevision(Hardware::BCM88690_B0));
  try {
    (void)Hardware::Sand::FapRevision::strepToValue("BCM00000_A0");
    // Reaching this line means an unknown chip name was accepted.
    FAIL();
  } catch (const Quor::ParseError& e) {
    EXPECT_STREQ(e.what(), "at 0: expected a chip name or number, found 'BCM00000_A0'");
  }
}

TEST(HostTypes, FapRevMajorOrdersAsUnsigned) {
  using Hardware::Sand::FapRevMajor;
  // 0x80000000 would be negative as a signed 32-bit number; it sorts above 1 only because the
  // comparison is unsigned.
  EXPECT_LT(FapRevMajor(1), FapRevMajor(0x80000000u));
  EXPECT_EQ(FapRevMajor(3), FapRevMajor(3));
}

TEST(HostTypes, IntfIdFromNames) {
  // The empty name maps to 0, the same id as the default.
  EXPECT_EQ(Ilvo::IntfId(std::string_view("")), Ilvo::IntfId());
  EXPECT_EQ(Ilvo::IntfId().value(), 0u);
  const Ilvo::IntfId et1("Ethernet1");
  EXPECT_EQ(et1, Ilvo::IntfId(std::string("Ethernet1")));
  EXPECT_NE(et1, Ilvo::IntfId("Ethernet2"));
  EXPECT_NE(et1.value() & Ilvo::IntfId::kNamedBit, 0u);
  // A named id is the FNV-1a 64-bit hash of the name with kNamedBit set.
  EXPECT_EQ(et1.value(), Quor::detail::fnv1a64("Ethernet1") | Ilvo::IntfId::kNamedBit);
  // A quoted name decodes like the name; encoding gives the number.
  EXPECT_EQ(Ilvo::IntfId::strepToValue("\"Ethernet1\""), et1);
  // Encoding a named id gives its number, and that number decodes back to the same id.
  EXPECT_EQ(Ilvo::IntfId::strepToValue(Quor::valueToStrep(et1)), et1);
  // Ordering is that of the unsigned 64-bit value.
  EXPECT_LT(Ilvo::IntfId(5), et1);
  // These are the two values on either side of kNamedBit.
  EXPECT_LT(Ilvo::IntfId(0x7fffffffffffffffULL), Ilvo::IntfId(0x8000000000000000ULL));
  EXPECT_EQ(et1.hash(1), Quor::hashSingleAttr(1, et1.value()));
}

TEST(HostTypes, EqualValuesHashEqualAndSetsWork) {
  EXPECT_EQ(QosLib::QosMap("m", 1, 2).hash(0), QosLib::QosMap("m", 1, 2).hash(0));
  // Swapping fromType and toType changes the hash, so the fields are mixed in a fixed order.
  EXPECT_NE(QosLib::QosMap("m", 1, 2).hash(0), QosLib::QosMap("m", 2, 1).hash(0));
  // The name is compared first: "a" sorts before "b" even though its type fields are larger.
  EXPECT_LT(QosLib::QosMap("a", 9, 9), QosLib::QosMap("b", 0, 0));
  EXPECT_EQ(Qos::ExpToTcProfileName("p").hash(4), Qos::ExpToTcProfileName("p").hash(4));
  // Block is used directly as an unordered_set key through std::hash.
  const std::unordered_set<Hardware::Block> blocks = {static_cast<Hardware::Block>(0x950091),
                                                      static_cast<Hardware::Block>(0x17600f4)};
  EXPECT_TRUE(blocks.contains(static_cast<Hardware::Block>(0x950091)));
  EXPECT_FALSE(blocks.contains(static_cast<Hardware::Block>(0x970096)));
  static_assert(sizeof(Hardware::Block) == 4 && sizeof(QosAppType) == 1);
}

TEST(HostTypes, MalformedHostTexts) {
  struct Case {
    std::string (*decode)(const char*);
    const char* text;
    const char* message;
  };
  // Each case decodes the text and re-encodes it. In the QosMap text, offset 35 is the closing ')'
  // where ", toType=" is still expected.
  const Case cases[] = {
      {[](const char* t) { return Quor::valueToStrep(QosLib::QosMap::strepToValue(t)); },
       R"(QosLib::QosMap(name="m", fromType=1))", "at 35: expected ',', found ')'"},
      {[](const char* t) { return Quor::valueToStrep(Ilvo::IntfId::strepToValue(t)); }, "-1",
       "at 0: expected an unsigned number, found '-'"},
      {[](const char* t) { return Quor::valueToStrep(Qos::ExpToTcProfileName::strepToValue(t)); },
       "p", "at 0: name: expected '\"', found 'p'"},
  };
  for (const auto& c : cases) {
    try {
      (void)c.decode(c.text);
      // Reaching this line means the malformed text decoded without error.
      ADD_FAILURE() << "decoded: " << c.text;
    } catch (const Quor::ParseError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

}  // namespace
