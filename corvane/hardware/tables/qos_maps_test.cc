// The QoS map-id, QoS map, PCP/DEI and traffic-class tables: the rows of expected values of the
// six classes (per-chip metadata, field layouts, addresses of every instance), typed from their
// layouts, and the edge cases particular to these classes.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "corvane/hardware/CorvaneMetaInfo.h"
#include "corvane/hardware/testing/EtppSchemes_test.h"
#include "corvane/hardware/testing/IppbRows_test.h"
#include "corvane/hardware/testing/Support_test.h"
#include "corvane/hardware/testing/TableRows_test.h"

namespace QosMapsTests {

using CorvaneTest::assertion;
using namespace CorvaneTest::Rows;
using namespace Hardware;

// ---- The instance tables: (aux, block) per identifier ----

// The map-id memories and the QoS map take the ETPP block's schemes 1 and 3 (shared with the ETPP
// rows), the traffic-class register its scheme 2.
constexpr Scheme table1 = etppScheme1;
constexpr Scheme table2 = etppScheme3;
constexpr Scheme tcToNwkQos = etppScheme2;

// The ingress pipeline's instances, which the PCP/DEI maps share.
constexpr Scheme ippb = ippbScheme;

const Chips k10_11_15_16 = {BCM88690_B0, BCM88800_A0, BCM88480_A0, BCM88480_B0};
const Chips k12_14 = {BCM88850_A0, BCM88859_A2};
const Chips k25 = {BCM88490_A0};

// A map-id memory: 256 entries of one 6-bit field, `variants` variants on every chip.
ClassRows mapId(const char* name, U8 variants, std::vector<AddressRow> addresses) {
  std::vector<Meta> meta;
  for (U8 v = 0; v < variants; ++v) {
    meta.push_back({.chips = kAll, .variant = v, .variantCount = variants, .entries = 256});
  }
  return {name,
          std::move(meta),
          {{"protocolQosMapData", "PROTOCOL_QOS_MAP_DATA", 139, "U8", {{kAll, 0, 6}}}},
          std::move(addresses)};
}

const ClassRows kFwdQosIntMapId =
    mapId("FwdQosIntMapId", 1, {{kSetA, 0, 0x2630000, table1}, {kSetB, 0, 0x2610000, table1}});

const ClassRows kTermQosIntMapId =
    mapId("TermQosIntMapId", 1, {{kSetA, 0, 0x2620000, table1}, {kSetB, 0, 0x2600000, table1}});

const ClassRows kEncapQosIntMapId = mapId("EncapQosIntMapId", 2,
                                          {{kSetA, 0, 0xb0000, table2},
                                           {kSetB, 0, 0x80000, table2},
                                           {kSetA, 1, 0x2640000, table1},
                                           {kSetB, 1, 0x2620000, table1}});

std::vector<Meta> newQosMapMeta() {
  std::vector<Meta> meta;
  for (U8 v = 0; v < 7; ++v) {
    if (v < 2) {
      meta.push_back({.chips = kSetA,
                      .variant = v,
                      .variantCount = 2,
                      .entries = 2048,
                      .width = 5,
                      .storage = 20});
    }
    meta.push_back({.chips = kSetB,
                    .variant = v,
                    .variantCount = 7,
                    .entries = 2048,
                    .width = 5,
                    .storage = 20});
  }
  return meta;
}

const ClassRows kNewQosMap = {
    "NewQosMap",
    newQosMapMeta(),
    {{"newQosVarData", "NEW_QOS_VAR_DATA", 119, "Raw128", {{kSetA, 0, 128}}},
     {"newQosVarAndRokData", "NEW_QOS_VAR_AND_ROK_DATA", 118, "Raw256", {{kSetB, 0, 144}}}},
    {{kSetA, 0, 0x10000, table2},
     {kSetA, 1, 0x2600000, table1},
     {kSetBCore + k25, 0, 0x22e0000, table1},
     {kC27_28, 0, 0x2300000, table1},
     {kSetB, 1, 0x18f0000, table1},
     {kSetB, 2, 0x1770000, table1},
     {kSetB, 3, 0x1470000, table2},
     {kSetB, 4, 0x970000, table2},
     {kSetB, 5, 0x1070000, table2},
     {kSetB, 6, 0x1170000, table2}},
};

const ClassRows kIvePcpDeiMem = {
    "IvePcpDeiMem",
    {{.chips = kAll, .entries = 256, .width = 2, .fieldCount = 4, .storage = 8}},
    numbered("vlanEditPcpDeiMap", "VLAN_EDIT_PCP_DEI_MAP_", 183, "U8", 4, kAll, 0, 8, 8),
    {{kSetA, 0, 0x1760000, ippb},
     {kSetBCore, 0, 0x17c0000, ippb},
     {k25 + kC27_28, 0, 0x17e0000, ippb}},
};

const ClassRows kTcToNwkQosMapping = {
    "TcToNwkQosMapping",
    {{.chips = kSetA, .width = 2, .fieldCount = 4, .storage = 8}},
    {{"cfgTc2NwkQosMappingVector", "CFG_TC_2_NWK_QOS_MAPPING_VECTOR", 17, "U64", {{kSetA, 0, 64}}},
     {"cfgTc2NwkQosMappingEntry", "CFG_TC_2_NWK_QOS_MAPPING_ENTRY", 16, "U8", {{kSetA, 0, 8}}},
     {"tcNwkQos", "TC_NWK_QOS", 169, "U8", {{kSetA, 0, 8}}},
     {"cfgTc2NwkQosMappingAddr", "CFG_TC_2_NWK_QOS_MAPPING_ADDR", 15, "U8", {{kSetA, 0, 3}}}},
    {{k10_11_15_16, 0, 0x929, tcToNwkQos}, {k12_14, 0, 0x92a, tcToNwkQos}},
};

const ClassList kQosMapClasses = {&kEncapQosIntMapId, &kFwdQosIntMapId, &kTermQosIntMapId,
                                  &kNewQosMap,        &kIvePcpDeiMem,   &kTcToNwkQosMapping};

}  // namespace QosMapsTests

TABLE_ROWS(QosMap, QosMapsTests::kQosMapClasses)

namespace QosMapsTests {

// ---- Edge cases particular to these classes ----

// The four PCP/DEI maps are separate fields: there is no indexed pair over them.
template <class T>
concept HasIndexedPcpDeiMap = requires(T t) {
  t.vlanEditPcpDeiMap(U32{0});
};
static_assert(!HasIndexedPcpDeiMap<IvePcpDeiMem>);

TEST(QosMapTablesTest, QosMapDataStoresItsWidthOfEachChipSet) {
  std::array<U8, 20> buf{};
  NewQosMap b(BCM88860_A0, buf.data(), 20, false, 6);
  Raw256 ones{};
  ones.words.fill(0xffffffffu);
  b.newQosVarAndRokDataIs(ones);
  // 144 bits: bytes 0..17.
  for (std::size_t i = 0; i < 18; ++i) EXPECT_EQ(buf[i], 0xff) << i;
  EXPECT_EQ(buf[18], 0);
  EXPECT_EQ(b.newQosVarAndRokData().words[4], 0xffffu);
  EXPECT_EQ(b.newQosVarAndRokData().words[5], 0u);
  EXPECT_FALSE(b.isNewQosVarDataValid());
}

TEST(QosMapTablesTest, TrafficClassRegisterIsOfSetAOnly) {
  U32 address = 0, aux = 0, block = 0;
  EXPECT_FALSE(TcToNwkQosMapping::getSchanAddress(BCM88870_A0, 0, address, aux, block, 0, 0, 0));
  EXPECT_FALSE(TcToNwkQosMapping::chipTypeVariantValid(BCM88490_A0, 0));
  EXPECT_EQ(TcToNwkQosMapping::regWidth(BCM88480_B0, 0), 2);
}

// A variant that is not the chip's: the one-variant traffic-class register says "variant == 0",
// for every variant it lacks, in all four static register functions (the two-variant propagation
// register's "0" is in vtt_test.cc).
TEST(QosMapTablesDeathTest, RegisterMetadataOfAVariantTheChipLacks) {
  const auto sig = [](const std::string& cls, const std::string& result, const std::string& op) {
    return "static " + result + " Hardware::" + cls + "::" + op + "(U32, U8)";
  };
  const struct {
    std::function<void()> call;
    std::string signature;
    std::string expression;
  } cases[] = {
      {[] { TcToNwkQosMapping::regWidth(BCM88690_B0, 1); },
       sig("TcToNwkQosMapping", "U16", "regWidth"), "variant == 0"},
      {[] { TcToNwkQosMapping::regWidth(BCM88690_B0, 2); },
       sig("TcToNwkQosMapping", "U16", "regWidth"), "variant == 0"},
      {[] { TcToNwkQosMapping::maxIdentifier(BCM88800_A0, 2); },
       sig("TcToNwkQosMapping", "U32", "maxIdentifier"), "variant == 0"},
      {[] { TcToNwkQosMapping::addrStride(BCM88850_A0, 1); },
       sig("TcToNwkQosMapping", "U32", "addrStride"), "variant == 0"},
      {[] { TcToNwkQosMapping::arrayElements(BCM88480_B0, 255); },
       sig("TcToNwkQosMapping", "U32", "arrayElements"), "variant == 0"},
  };
  for (const auto& c : cases) {
    EXPECT_DEATH(c.call(), assertion(c.signature, c.expression)) << c.signature;
  }
}

TEST(QosMapTablesDeathTest, BufferLengthsOfTheWideData) {
  std::array<U8, 20> buf{};
  NewQosMap a15(BCM88690_B0, buf.data(), 15, false, 1);
  EXPECT_DEATH(a15.newQosVarDataIs(Raw128{}),
               assertion("void Hardware::NewQosMap::newQosVarDataIs(const Raw128&)", "len_ >= 16"));
  NewQosMap b17(BCM88490_A0, buf.data(), 17, false, 2);
  EXPECT_DEATH(
      b17.newQosVarAndRokDataIs(Raw256{}),
      assertion("void Hardware::NewQosMap::newQosVarAndRokDataIs(const Raw256&)", "len_ >= 18"));
}

}  // namespace QosMapsTests
