// The ETPP network-QoS and remarking tables: the rows of expected values of the eleven classes
// (per-chip metadata, field layouts, addresses of every instance), typed from their layouts, and
// the edge cases particular to these classes.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "corvane/hardware/CorvaneMetaInfo.h"
#include "corvane/hardware/testing/EtppSchemes_test.h"
#include "corvane/hardware/testing/Support_test.h"
#include "corvane/hardware/testing/TableRows_test.h"

namespace EtppTests {

using CorvaneTest::assertion;
using CorvaneTest::lit;
using namespace CorvaneTest::Rows;
using namespace Hardware;

// ---- The instance schemes of the block: (aux, block) per identifier ----

// The block's schemes, shared with the egress forwarding and QoS map tables.
constexpr Scheme scheme1 = etppScheme1;
constexpr Scheme scheme2 = etppScheme2;
constexpr Scheme scheme3 = etppScheme3;

// Chips are grouped by the address a class takes on them. k10_11_15_16 and k12_14 split set A for
// the layer table and layer registers; k10_11, k12_14 and k15_16 split it for the
// initial-QoS-select registers.
const Chips k10 = {BCM88690_B0};
const Chips k10_11 = {BCM88690_B0, BCM88800_A0};
const Chips k11_15_16 = {BCM88800_A0, BCM88480_A0, BCM88480_B0};
const Chips k10_11_15_16 = {BCM88690_B0, BCM88800_A0, BCM88480_A0, BCM88480_B0};
const Chips k12_14 = {BCM88850_A0, BCM88859_A2};
const Chips k15_16 = {BCM88480_A0, BCM88480_B0};
const Chips k25 = {BCM88490_A0};

// A register of set A, instances of scheme 2.
ClassRows setARegister(const char* name, U16 width, FieldRows fields,
                       std::vector<AddressRow> addresses) {
  // fieldCount is the size of the given list. Width counts 32-bit words, so storage is 4 bytes per
  // word; width 3, for example, gives 12 bytes.
  const auto count = static_cast<U16>(fields.size());
  return {name,
          {{.chips = kSetA, .width = width, .fieldCount = count, .storage = U16(4 * width)}},
          std::move(fields),
          std::move(addresses)};
}

// The QoS/DP map: the same layout on every chip, two variants on set A and six on set B.
std::vector<Meta> qosDpMapMeta() {
  std::vector<Meta> meta;
  // For variants 0..5, set A gets a row only when v is 0 or 1, pushed before set B's. That gives
  // eight rows in the order A0, B0, A1, B1, B2, B3, B4, B5.
  for (U8 v = 0; v < 6; ++v) {
    if (v < 2) {
      meta.push_back({.chips = kSetA,
                      .variant = v,
                      .variantCount = 2,
                      .entries = 2048,
                      .width = 6,
                      .fieldCount = 33,
                      .storage = 24});
    }
    meta.push_back({.chips = kSetB,
                    .variant = v,
                    .variantCount = 6,
                    .entries = 2048,
                    .width = 6,
                    .fieldCount = 33,
                    .storage = 24});
  }
  return meta;
}

// Pair k holds networkQos k at bits 10k..10k+7 and dp k at bits 10k+8..10k+9, so pair 15 ends at
// bit 159 and the pairs fill exactly the 160 bits of newQosDpData; 16 + 16 + 1 gives the 33
// fields. The address rows' second number runs 0..1 on set A and 0..5 on set B, as the variants
// do.
const ClassRows kQosDpMap = {
    "EtppQosDpMap",
    qosDpMapMeta(),
    numbered("networkQos", "NETWORK_QOS_", 100, "U8", 16, kAll, 0, 10, 8) +
        numbered("dp", "DP_", 22, "U8", 16, kAll, 8, 10, 2) +
        FieldRows{{"newQosDpData", "NEW_QOS_DP_DATA", 117, "Raw256", {{kAll, 0, 160}}}},
    {{kSetA, 0, 0x20000, scheme3},
     {kSetA, 1, 0x2610000, scheme1},
     {kSetB, 0, 0x1900000, scheme1},
     {kSetB, 1, 0x1780000, scheme1},
     {kSetB, 2, 0x1480000, scheme3},
     {kSetB, 3, 0x980000, scheme3},
     {kSetB, 4, 0x1080000, scheme3},
     {kSetB, 5, 0x1180000, scheme3}},
    {{"networkQos", "U8", 16}, {"dp", "U8", 16}},
};

// The five fields swap order between the sets. On set A, type is bits 0..2, then remarkOrKeep at
// 3, ecnEligible at 4, remarkType at 5 and an 8-bit bitmap at 6..13. On set B the bitmap is 2 bits
// at 0..1 and type sits at 5..7.
const ClassRows kFwdPlus1RemarkingTable = {
    "EtppcFwdPlus1RemarkingTable",
    {{.chips = kSetA, .entries = 128, .fieldCount = 5},
     {.chips = kSetB, .entries = 256, .fieldCount = 5}},
    {{"fwdPlus1Type", "FWD_PLUS_1_TYPE", 73, "U8", {{kSetA, 0, 3}, {kSetB, 5, 3}}},
     {"fwdPlus1RemarkOrKeep",
      "FWD_PLUS_1_REMARK_OR_KEEP",
      70,
      "U8",
      {{kSetA, 3, 1}, {kSetB, 4, 1}}},
     {"fwdPlus1EcnEligible", "FWD_PLUS_1_ECN_ELIGIBLE", 69, "U8", {{kSetA, 4, 1}, {kSetB, 3, 1}}},
     {"fwdPlus1RemarkType", "FWD_PLUS_1_REMARK_TYPE", 72, "U8", {{kSetA, 5, 1}, {kSetB, 2, 1}}},
     {"nwkQosFwdPlus1Bitmap",
      "NWK_QOS_FWD_PLUS_1_BITMAP",
      124,
      "U8",
      {{kSetA, 6, 8}, {kSetB, 0, 2}}}},
    {{k10, 0, 0x2100000, scheme1},
     {k11_15_16, 0, 0x2110000, scheme1},
     {k12_14, 0, 0x2190000, scheme1},
     {kSetB, 0, 0x2130000, scheme1}},
};

// typeFwdRemarkOrKeep exists only on set A, so set B has three fields. On set B keepEcnBits grows
// from one bit to two, and typeFwdType moves from bit 0 to bit 3.
const ClassRows kMapFwdQosDpToTypeFwd = {
    "EtppCMapFwdQosDpToTypeFwd",
    {{.chips = kSetA, .entries = 128, .fieldCount = 4},
     {.chips = kSetB, .entries = 256, .fieldCount = 3}},
    {{"typeFwdType", "TYPE_FWD_TYPE", 180, "U8", {{kSetA, 0, 3}, {kSetB, 3, 3}}},
     {"typeFwdRemarkOrKeep", "TYPE_FWD_REMARK_OR_KEEP", 179, "U8", {{kSetA, 3, 1}}},
     {"typeFwdEcnEligible", "TYPE_FWD_ECN_ELIGIBLE", 177, "U8", {{kSetA, 4, 1}, {kSetB, 2, 1}}},
     {"typeFwdKeepEcnBits", "TYPE_FWD_KEEP_ECN_BITS", 178, "U8", {{kSetA, 5, 1}, {kSetB, 0, 2}}}},
    {{kSetA, 0, 0x1800000, scheme1}, {kSetB, 0, 0x1800000, scheme1}},
};

const ClassRows kLayerNwkQosTable = {
    "EtppALayerNwkQosTable",
    {{.chips = kSetA, .entries = 2048}},
    {{"layerNwkQos", "LAYER_NWK_QOS", 78, "U8", {{kSetA, 0, 8}}}},
    {{k10_11_15_16, 0, 0x22b0000, scheme2}, {k12_14, 0, 0x22d0000, scheme2}},
};

// All four fields start at bit 0 of the 96-bit register. Addr (5 bits), entry and layerType (3
// bits each) are therefore narrower views of the vector's low bits, and a write through one
// changes the others.
const ClassRows kCfgMapFwdLayerType = setARegister(
    "EtppACfgMapFwdLayerType", 3,
    {{"cfgMapFwdLayerTypeAddr", "CFG_MAP_FWD_LAYER_TYPE_ADDR", 5, "U8", {{kSetA, 0, 5}}},
     {"cfgMapFwdLayerTypeEntry", "CFG_MAP_FWD_LAYER_TYPE_ENTRY", 6, "U8", {{kSetA, 0, 3}}},
     {"cfgMapFwdLayerTypeVector", "CFG_MAP_FWD_LAYER_TYPE_VECTOR", 7, "Raw128", {{kSetA, 0, 96}}},
     {"layerType", "LAYER_TYPE", 82, "U8", {{kSetA, 0, 3}}}},
    {{k10_11_15_16, 0, 0x91d, scheme2}, {k12_14, 0, 0x91e, scheme2}});

// The same overlapping layout as kCfgMapFwdLayerType at width 6: a 192-bit vector, with 6-bit and
// 3-bit views of its low bits.
const ClassRows kCfgRemarkProtocolProfile = setARegister(
    "EtppACfgRemarkProtocolProfile", 6,
    {{"cfgRemarkProtocolProfileAddr",
      "CFG_REMARK_PROTOCOL_PROFILE_ADDR",
      12,
      "U8",
      {{kSetA, 0, 6}}},
     {"cfgRemarkProtocolProfileEntry",
      "CFG_REMARK_PROTOCOL_PROFILE_ENTRY",
      13,
      "U8",
      {{kSetA, 0, 3}}},
     {"cfgRemarkProtocolProfileVector",
      "CFG_REMARK_PROTOCOL_PROFILE_VECTOR",
      14,
      "Raw256",
      {{kSetA, 0, 192}}},
     {"layerRemarkProtocolProfile", "LAYER_REMARK_PROTOCOL_PROFILE", 81, "U8", {{kSetA, 0, 3}}}},
    {{k10_11_15_16, 0, 0x923, scheme2}, {k12_14, 0, 0x924, scheme2}});

const ClassRows kInitialNwkQosSelect = setARegister(
    "EtppAInitialNwkQosSelect", 8,
    {{"initialNwkQosSelect", "INITIAL_NWK_QOS_SELECT", 75, "Raw256", {{kSetA, 0, 256}}}},
    {{k10_11, 0, 0x945, scheme2}, {k12_14, 0, 0x947, scheme2}, {k15_16, 0, 0x946, scheme2}});

// Each address is kInitialNwkQosSelect's plus 8; for example, 0x945 becomes 0x94d.
const ClassRows kInitialNwkQosSelectPlus1 = setARegister(
    "EtppAInitialNwkQosSelectPlus1", 8,
    {{"initialNwkQosSelectPlus1",
      "INITIAL_NWK_QOS_SELECT_PLUS_1",
      76,
      "Raw256",
      {{kSetA, 0, 256}}}},
    {{k10_11, 0, 0x94d, scheme2}, {k12_14, 0, 0x94f, scheme2}, {k15_16, 0, 0x94e, scheme2}});

// One 16-bit field on every chip, with six address rows: set A in three groups, then kSetBCore,
// k25 and kC27_28.
const ClassRows kCfgMapFwdPlus1ExplicitRemarkProfile = {
    "EtppcCfgMapFwdPlus1ExplicitRemarkProfile",
    {{.chips = kAll}},
    {{"cfgMapFwdPlus1ExplicitRemarkProfile",
      "CFG_MAP_FWD_PLUS_1_EXPLICIT_REMARK_PROFILE",
      8,
      "U16",
      {{kAll, 0, 16}}}},
    {{k10, 0, 0x86d, scheme1},
     {k11_15_16, 0, 0x8bf, scheme1},
     {k12_14, 0, 0x876, scheme1},
     {kSetBCore, 0, 0x85b, scheme1},
     {k25, 0, 0x861, scheme1},
     {kC27_28, 0, 0x862, scheme1}},
};

// Each set has its own field: 64 bits over set A's two words, or 128 bits over set B's four. Both
// use 16 bytes of storage.
const ClassRows kCfgMapFwdPlus1Protocol = {
    "EtppcCfgMapFwdPlus1Protocol",
    {{.chips = kSetA, .width = 2, .storage = 16}, {.chips = kSetB, .width = 4, .storage = 16}},
    {{"cfgMapFwdPlus1Protocol", "CFG_MAP_FWD_PLUS_1_PROTOCOL", 9, "U64", {{kSetA, 0, 64}}},
     {"cfgMapFwdPlus1ProtocolMapped",
      "CFG_MAP_FWD_PLUS_1_PROTOCOL_MAPPED",
      10,
      "Raw128",
      {{kSetB, 0, 128}}}},
    {{k10, 0, 0x870, scheme1},
     {k11_15_16, 0, 0x8c2, scheme1},
     {k12_14, 0, 0x879, scheme1},
     {kSetBCore, 0, 0x85c, scheme1},
     {k25, 0, 0x862, scheme1},
     {kC27_28, 0, 0x863, scheme1}},
};

// Set A only. Each address is one past kCfgMapFwdPlus1ExplicitRemarkProfile's on the same chips;
// for example, 0x86d becomes 0x86e on k10.
const ClassRows kCfgMapFwdPlus1RemarkProfile = {
    "EtppcCfgMapFwdPlus1RemarkProfile",
    {{.chips = kSetA}},
    {{"cfgMapFwdPlus1RemarkProfile",
      "CFG_MAP_FWD_PLUS_1_REMARK_PROFILE",
      11,
      "U32",
      {{kSetA, 0, 32}}}},
    {{k10, 0, 0x86e, scheme1}, {k11_15_16, 0, 0x8c0, scheme1}, {k12_14, 0, 0x877, scheme1}},
};

const ClassList kEtppClasses = {&kQosDpMap,
                                &kFwdPlus1RemarkingTable,
                                &kMapFwdQosDpToTypeFwd,
                                &kLayerNwkQosTable,
                                &kCfgMapFwdLayerType,
                                &kCfgRemarkProtocolProfile,
                                &kInitialNwkQosSelect,
                                &kInitialNwkQosSelectPlus1,
                                &kCfgMapFwdPlus1ExplicitRemarkProfile,
                                &kCfgMapFwdPlus1Protocol,
                                &kCfgMapFwdPlus1RemarkProfile};

}  // namespace EtppTests

TABLE_ROWS(Etpp, EtppTests::kEtppClasses)

namespace EtppTests {

// ---- Edge cases of the contract on these classes ----

TEST(EtppTablesTest, QosDpMapPairsAndTheWholePayload) {
  std::array<U8, 24> buf{};
  // Variant 5 exists only on set B, and the 24-byte buffer matches the map's storage.
  EtppQosDpMap t(BCM88870_A0, buf.data(), 24, false, 5);
  t.networkQosIs(3, 0xAB);
  t.dpIs(3, 2);
  // Bits 30..37 hold 0xAB and bits 38..39 hold 2.
  EXPECT_EQ(buf[3], 0xc0);
  // 0xAB puts its low bits 11 in bits 30..31, giving buf[3] 0xc0, and 0xAB >> 2 = 0x2a in bits
  // 32..37. dp 2 sets bit 39, so buf[4] is 0x2a | 0x80 = 0xaa.
  EXPECT_EQ(buf[4], 0xaa);
  for (std::size_t i : {0u, 1u, 2u, 5u, 23u}) EXPECT_EQ(buf[i], 0) << i;
  EXPECT_EQ(t.networkQos3(), 0xAB);
  EXPECT_EQ(t.dp(3), 2);
  EXPECT_EQ(t.networkQos(3), 0xAB);

  // The payload as one value: networkQos15 reads its bits 150..157.
  Raw256 payload{};
  payload.words[4] = 0x12c00000u;  // bits 150..157 = 0x4b, bits 158..159 = 0
  payload.words[0] = 0xffffffffu;
  payload.words[5] = 0xffffffffu;  // beyond the 160 bits: not written
  t.newQosDpDataIs(payload);
  EXPECT_EQ(t.networkQos15(), 0x4b);
  EXPECT_EQ(t.dp15(), 0);
  // words[0] fills bits 0..31, so the first pair's networkQos reads 0xff.
  EXPECT_EQ(t.networkQos(0), 0xff);
  // Byte 20 holds bits 160..167, past the field, so words[5] never reached it.
  EXPECT_EQ(buf[20], 0);
  Raw256 back = t.newQosDpData();
  EXPECT_EQ(back.words[4], 0x12c00000u);
  // Only the 160 bits come back, so word 5 reads 0.
  EXPECT_EQ(back.words[5], 0u);
}

TEST(EtppTablesTest, ForwardPlusOneRemarkingFieldsMoveBetweenSets) {
  std::array<U8, 4> buf{};
  EtppcFwdPlus1RemarkingTable b(BCM88870_A0, buf.data(), 4, false, 0);
  b.fwdPlus1TypeIs(5);
  // On set B, type sits at bits 5..7, so 5 becomes 0xa0 in byte 0; the 2-bit bitmap then fills
  // bits 0..1 beside it.
  EXPECT_EQ(buf[0], 5u << 5);
  b.nwkQosFwdPlus1BitmapIs(3);
  EXPECT_EQ(buf[0], (5u << 5) | 3u);

  buf.fill(0);
  EtppcFwdPlus1RemarkingTable a(BCM88690_B0, buf.data(), 4, false, 0);
  a.nwkQosFwdPlus1BitmapIs(0xFF);  // 8 bits: no bound; bits 6..13
  // 0xff over bits 6..13 sets the top two bits of byte 0 (0xc0) and the low six bits of byte 1
  // (0x3f).
  EXPECT_EQ(buf[0], 0xc0);
  EXPECT_EQ(buf[1], 0x3f);
  EXPECT_EQ(buf[2], 0);
  EXPECT_EQ(a.nwkQosFwdPlus1BitmapLen(), 8);
}

TEST(EtppTablesTest, VectorRegistersAndTheirNarrowViews) {
  // The object is built from its class name and chip, then cast to its own class to reach the
  // typed vector setter.
  auto reg = stringObj("EtppACfgMapFwdLayerType", BCM88800_A0, 0);
  auto& t = dynamic_cast<EtppACfgMapFwdLayerType&>(*reg);
  Raw128 vector{};
  vector.words = {0xfffffffeu, 0x1u, 0x80000000u, 0xffffffffu};
  t.cfgMapFwdLayerTypeVectorIs(vector);
  // 96 bits: word 3 of the value lies outside the register.
  EXPECT_EQ(t.cfgMapFwdLayerTypeVector().words,
            (std::array<U32, 4>{0xfffffffeu, 1, 0x80000000u, 0}));
  // Word 0 ends in binary 1110, so the 3-bit views read 6 and the 5-bit addr reads 0x1e.
  EXPECT_EQ(t.layerType(), 6);
  EXPECT_EQ(t.cfgMapFwdLayerTypeEntry(), 6);
  EXPECT_EQ(t.cfgMapFwdLayerTypeAddr(), 0x1e);
  t.layerTypeIs(1);
  // Writing 1 into bits 0..2 turns 110 into 001, so 0xfffffffe becomes 0xfffffff9 and the rest of
  // the vector is kept.
  EXPECT_EQ(t.cfgMapFwdLayerTypeVector().words[0], 0xfffffff9u);

  auto protocol = stringObj("EtppcCfgMapFwdPlus1Protocol", BCM99450_A0, 0);
  Raw128 mapped{};
  mapped.words = {1, 2, 3, 4};
  dynamic_cast<EtppcCfgMapFwdPlus1Protocol&>(*protocol).cfgMapFwdPlus1ProtocolMappedIs(mapped);
  // Read by name, the 128-bit field comes back in 64-bit halves: half 0 joins words 1 and 0 as
  // 0x200000001, and half 1 joins words 3 and 2.
  EXPECT_EQ(protocol->stringField("cfgMapFwdPlus1ProtocolMapped", 0), 0x200000001ull);
  EXPECT_EQ(protocol->stringField("cfgMapFwdPlus1ProtocolMapped", 1), 0x400000003ull);

  // Fields of exactly 16 and 32 bits take any value of their type.
  auto explicitProfile = stringObj("EtppcCfgMapFwdPlus1ExplicitRemarkProfile", BCM88490_A0, 0);
  // The field is chosen by its number, 8, from its row; 0xffff fills all 16 bits.
  explicitProfile->setField64(8, 0xffff);
  EXPECT_EQ(explicitProfile->stringField("cfgMapFwdPlus1ExplicitRemarkProfile", 0), 0xffffu);
  auto remarkProfile = stringObj("EtppcCfgMapFwdPlus1RemarkProfile", BCM88480_B0, 0);
  remarkProfile->stringFieldIs("cfgMapFwdPlus1RemarkProfile", 0xffffffffu);
  EXPECT_EQ(remarkProfile->stringField("cfgMapFwdPlus1RemarkProfile", 0), 0xffffffffu);
}

TEST(EtppTablesDeathTest, QosDpMapVariantsAndBufferLengths) {
  const std::string ctor =
      "Hardware::EtppQosDpMap::EtppQosDpMap(Hardware::ChipType, U8*, U16, bool, U8)";
  // On set B the variants run 0..5, so variant 6 prints this message and then fails the
  // constructor's assertion.
  EXPECT_DEATH(EtppQosDpMap(BCM88870_A0, nullptr, 0, false, 6),
               "^" + lit(" chipType: BCM88870_A0 variant: 6 not in metainfo for EtppQosDpMap!\n") +
                   ".*" + assertion(ctor, "0"));
  // Set A has only variants 0 and 1.
  EXPECT_DEATH(EtppQosDpMap(BCM88690_B0, nullptr, 0, false, 2),
               lit(" chipType: BCM88690_B0 variant: 2 not in metainfo for EtppQosDpMap!"));
  EXPECT_DEATH(EtppQosDpMap::entries(BCM88690_B0, 2),
               assertion("static U32 Hardware::EtppQosDpMap::entries(U32, U8)", "0"));

  std::array<U8, 24> buf{};
  // dp15 ends at bit 159, in byte 19, so every access reaching it needs len_ >= 20, though the
  // 19-byte object itself constructs.
  EtppQosDpMap short19(BCM88690_B0, buf.data(), 19, false, 0);
  EXPECT_DEATH(short19.dp15(), assertion("U8 Hardware::EtppQosDpMap::dp15() const", "len_ >= 20"));
  EXPECT_DEATH(
      short19.newQosDpDataIs(Raw256{}),
      assertion("void Hardware::EtppQosDpMap::newQosDpDataIs(const Raw256&)", "len_ >= 20"));
  // A null buffer of length 0 constructs for a valid variant; only the first access fails, since
  // networkQos0 needs one byte.
  EtppQosDpMap empty(BCM88690_B0, nullptr, 0, false, 0);
  EXPECT_DEATH(empty.networkQos0Is(1),
               assertion("void Hardware::EtppQosDpMap::networkQos0Is(U8)", "len_ >= 1"));
}

TEST(EtppTablesDeathTest, FieldChecksOfTheSmallTables) {
  std::array<U8, 4> buf{};
  // With length 1, set A's bitmap at bits 6..13 reaches byte 1 and so needs len_ >= 2.
  EtppcFwdPlus1RemarkingTable a(BCM88690_B0, buf.data(), 1, false, 0);
  EXPECT_DEATH(a.nwkQosFwdPlus1BitmapIs(0xFF),
               assertion("void Hardware::EtppcFwdPlus1RemarkingTable::nwkQosFwdPlus1BitmapIs(U8)",
                         "len_ >= 2"));

  EtppCMapFwdQosDpToTypeFwd setB(BCM88870_A0, buf.data(), 4, false, 0);
  // On set B, typeFwdRemarkOrKeep has no layout: it reports not valid, its width by field number
  // 179 is 0, and its setter asserts.
  EXPECT_FALSE(setB.isTypeFwdRemarkOrKeepValid());
  EXPECT_EQ(setB.fieldWidth(179), 0);
  EXPECT_DEATH(
      setB.typeFwdRemarkOrKeepIs(1),
      assertion("void Hardware::EtppCMapFwdQosDpToTypeFwd::typeFwdRemarkOrKeepIs(U8)", "0"));

  auto protocol = stringObj("EtppcCfgMapFwdPlus1Protocol", BCM88870_A0, 0);
  // This 128-bit field can be read by name with a half index, but writing it by name with one U64
  // fails the assertion.
  EXPECT_DEATH(protocol->stringFieldIs("cfgMapFwdPlus1ProtocolMapped", 1),
               assertion("virtual void Hardware::EtppcCfgMapFwdPlus1Protocol::stringFieldIs(const "
                         "String&, const U64&)",
                         "false"));
}

}  // namespace EtppTests
