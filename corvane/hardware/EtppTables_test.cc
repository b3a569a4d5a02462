// The ETPP network-QoS and remarking tables: per-chip metadata, field layouts and S-channel
// addresses of the eleven classes, with the values of their layouts typed here, and the contract's
// edge cases on them.

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "corvane/hardware/CorvaneMetaInfo.h"
#include "corvane/hardware/testing/Support_test.h"

namespace {

using CorvaneTest::assertion;
using CorvaneTest::lit;
using namespace Hardware;

using Chips = std::vector<ChipType>;

// The two chip groups whose field layouts differ (the A and B columns of FieldRow). Classes with
// no set B rows accept only chips listed here.
const Chips kSetA = {BCM88690_B0, BCM88800_A0, BCM88850_A0, BCM88859_A2, BCM88480_A0, BCM88480_B0};
const Chips kSetB = {BCM88860_A0, BCM88867_C0, BCM88890_A0, BCM88890_B0, BCM88897_C0,
                     BCM88490_A0, BCM88870_A0, BCM99450_A0, BCM99430_A0};
// Set B without BCM88490_A0, BCM99450_A0 and BCM99430_A0. Those three have their own register
// addresses in two classes.
const Chips kSetBCore = {BCM88860_A0, BCM88867_C0, BCM88890_A0,
                         BCM88890_B0, BCM88897_C0, BCM88870_A0};

// Appends b to a copy of a, keeping order and any duplicates.
Chips operator+(Chips a, const Chips& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
// kSetA and kSetB are defined earlier in this file, so both are already built when this is
// initialized.
const Chips kAll = kSetA + kSetB;

// ---- The instance schemes of the block: (aux, block) per identifier ----

struct Instance {
  // The aux and block that getSchanAddress gives for one identifier.
  U32 aux;
  U32 block;
};
using Instances = std::vector<Instance>;

// count instances with the same aux and blocks 256 apart. For example, stepped(0, 33, 4) gives
// blocks 33, 289, 545 and 801.
Instances stepped(U32 aux, U32 block, unsigned count) {
  Instances out;
  for (unsigned i = 0; i < count; ++i) out.push_back({aux, block + 256 * i});
  return out;
}

// Each scheme is one pattern of instances per chip, shared by several classes in addressTables.
enum class Scheme { one, two, three, oneLower };

// The expected instances for a scheme on a chip; the list size is the instance count the address
// loop walks. Each default branch covers every chip its scheme does not list.
Instances instances(Scheme scheme, ChipType chip) {
  switch (scheme) {
    case Scheme::one:
      switch (chip) {
        case BCM88690_B0:
          return {{30, 2}, {12, 10}};
        case BCM88800_A0:
          return {{8, 4}};
        case BCM88850_A0:
          return {{30, 13}, {30, 25}};
        case BCM88859_A2:
          return {{30, 13}};
        case BCM88480_A0:
        case BCM88480_B0:
          return {{24, 9}};
        case BCM88490_A0:
          return {{0, 27}};
        case BCM99450_A0:
        case BCM99430_A0:
          // Four instances from block 78: 78, 334, 590 and 846.
          return stepped(0, 78, 4);
        default:
          // Here that means the six chips of kSetBCore.
          return stepped(0, 33, 4);
      }
    case Scheme::two:
      switch (chip) {
        case BCM88690_B0:
          return {{26, 2}, {8, 10}};
        case BCM88800_A0:
          return {{20, 5}};
        case BCM88850_A0:
          return {{26, 13}, {26, 25}};
        case BCM88859_A2:
          return {{26, 13}};
        default:
          return {{8, 8}};  // 15, 16
      }
    case Scheme::three:
      switch (chip) {
        case BCM88690_B0:
          return {{28, 2}, {10, 10}};
        case BCM88800_A0:
          return {{2, 9}};
        case BCM88850_A0:
          return {{28, 13}, {28, 25}};
        case BCM88859_A2:
          return {{28, 13}};
        default:
          return {{16, 9}};  // 15, 16
      }
    case Scheme::oneLower:  // EtppQosDpMap, set B, variants 2 to 5
      switch (chip) {
        case BCM88490_A0:
          return {{0, 26}};
        case BCM99450_A0:
        case BCM99430_A0:
          return stepped(0, 64, 4);
        default:
          // Four instances from block 32 on the kSetBCore chips, where scheme one starts at 33.
          return stepped(0, 32, 4);
      }
  }
  // Reached only for a value outside the four enumerators; the empty list gives the loops no
  // identifiers to check.
  return {};
}

// ---- Addresses: one table per class of (chips, variant) -> base address, entries, scheme ----

using SchanFn = bool (*)(U32, U8, U32&, U32&, U32&, U16, U32, U16);

// One group of chips for one variant of a class. The address is the base that getSchanAddress adds
// the entry to.
struct AddressRow {
  Chips chips;
  U8 variant;
  U32 address;
  U32 entries;  // 0 for a register
  Scheme scheme;
};

struct ClassAddresses {
  const char* name;
  // The class's static getSchanAddress. Its arguments are chip, variant, address, aux and block
  // outputs, identifier, table entry and array index.
  SchanFn schan;
  std::vector<AddressRow> rows;
};

// A function-local static, built once on the first call and shared after that.
const std::vector<ClassAddresses>& addressTables() {
  static const std::vector<ClassAddresses> tables = {
      {"EtppQosDpMap",
       &EtppQosDpMap::getSchanAddress,
       {{kSetA, 0, 0x20000, 2048, Scheme::three},
        {kSetA, 1, 0x2610000, 2048, Scheme::one},
        {kSetB, 0, 0x1900000, 2048, Scheme::one},
        {kSetB, 1, 0x1780000, 2048, Scheme::one},
        {kSetB, 2, 0x1480000, 2048, Scheme::oneLower},
        {kSetB, 3, 0x980000, 2048, Scheme::oneLower},
        {kSetB, 4, 0x1080000, 2048, Scheme::oneLower},
        {kSetB, 5, 0x1180000, 2048, Scheme::oneLower}}},
      {"EtppcFwdPlus1RemarkingTable",
       &EtppcFwdPlus1RemarkingTable::getSchanAddress,
       {{{BCM88690_B0}, 0, 0x2100000, 128, Scheme::one},
        {{BCM88800_A0, BCM88480_A0, BCM88480_B0}, 0, 0x2110000, 128, Scheme::one},
        {{BCM88850_A0, BCM88859_A2}, 0, 0x2190000, 128, Scheme::one},
        {kSetB, 0, 0x2130000, 256, Scheme::one}}},
      {"EtppCMapFwdQosDpToTypeFwd",
       &EtppCMapFwdQosDpToTypeFwd::getSchanAddress,
       {{kSetA, 0, 0x1800000, 128, Scheme::one}, {kSetB, 0, 0x1800000, 256, Scheme::one}}},
      {"EtppALayerNwkQosTable",
       &EtppALayerNwkQosTable::getSchanAddress,
       {{{BCM88690_B0, BCM88800_A0, BCM88480_A0, BCM88480_B0}, 0, 0x22b0000, 2048, Scheme::two},
        {{BCM88850_A0, BCM88859_A2}, 0, 0x22d0000, 2048, Scheme::two}}},
      {"EtppACfgMapFwdLayerType",
       &EtppACfgMapFwdLayerType::getSchanAddress,
       {{{BCM88690_B0, BCM88800_A0, BCM88480_A0, BCM88480_B0}, 0, 0x91d, 0, Scheme::two},
        {{BCM88850_A0, BCM88859_A2}, 0, 0x91e, 0, Scheme::two}}},
      {"EtppACfgRemarkProtocolProfile",
       &EtppACfgRemarkProtocolProfile::getSchanAddress,
       {{{BCM88690_B0, BCM88800_A0, BCM88480_A0, BCM88480_B0}, 0, 0x923, 0, Scheme::two},
        {{BCM88850_A0, BCM88859_A2}, 0, 0x924, 0, Scheme::two}}},
      {"EtppAInitialNwkQosSelect",
       &EtppAInitialNwkQosSelect::getSchanAddress,
       {{{BCM88690_B0, BCM88800_A0}, 0, 0x945, 0, Scheme::two},
        {{BCM88850_A0, BCM88859_A2}, 0, 0x947, 0, Scheme::two},
        {{BCM88480_A0, BCM88480_B0}, 0, 0x946, 0, Scheme::two}}},
      {"EtppAInitialNwkQosSelectPlus1",
       &EtppAInitialNwkQosSelectPlus1::getSchanAddress,
       {{{BCM88690_B0, BCM88800_A0}, 0, 0x94d, 0, Scheme::two},
        {{BCM88850_A0, BCM88859_A2}, 0, 0x94f, 0, Scheme::two},
        {{BCM88480_A0, BCM88480_B0}, 0, 0x94e, 0, Scheme::two}}},
      {"EtppcCfgMapFwdPlus1ExplicitRemarkProfile",
       &EtppcCfgMapFwdPlus1ExplicitRemarkProfile::getSchanAddress,
       {{{BCM88690_B0}, 0, 0x86d, 0, Scheme::one},
        {{BCM88800_A0, BCM88480_A0, BCM88480_B0}, 0, 0x8bf, 0, Scheme::one},
        {{BCM88850_A0, BCM88859_A2}, 0, 0x876, 0, Scheme::one},
        {kSetBCore, 0, 0x85b, 0, Scheme::one},
        {{BCM88490_A0}, 0, 0x861, 0, Scheme::one},
        {{BCM99450_A0, BCM99430_A0}, 0, 0x862, 0, Scheme::one}}},
      {"EtppcCfgMapFwdPlus1Protocol",
       &EtppcCfgMapFwdPlus1Protocol::getSchanAddress,
       {{{BCM88690_B0}, 0, 0x870, 0, Scheme::one},
        {{BCM88800_A0, BCM88480_A0, BCM88480_B0}, 0, 0x8c2, 0, Scheme::one},
        {{BCM88850_A0, BCM88859_A2}, 0, 0x879, 0, Scheme::one},
        {kSetBCore, 0, 0x85c, 0, Scheme::one},
        {{BCM88490_A0}, 0, 0x862, 0, Scheme::one},
        {{BCM99450_A0, BCM99430_A0}, 0, 0x863, 0, Scheme::one}}},
      {"EtppcCfgMapFwdPlus1RemarkProfile",
       &EtppcCfgMapFwdPlus1RemarkProfile::getSchanAddress,
       {{{BCM88690_B0}, 0, 0x86e, 0, Scheme::one},
        {{BCM88800_A0, BCM88480_A0, BCM88480_B0}, 0, 0x8c0, 0, Scheme::one},
        {{BCM88850_A0, BCM88859_A2}, 0, 0x877, 0, Scheme::one}}},
  };
  return tables;
}

// For each class, this checks every row's instances at the class's last entry, and the extra
// identifier of registers. It then checks that the rows cover exactly the chips and variants the
// class's layout lists.
TEST(EtppTablesTest, AddressAuxAndBlockOfEveryInstanceOnEveryChip) {
  for (const ClassAddresses& cls : addressTables()) {
    // Indexed by chip value, which must stay below 32, as the coverage loop below also assumes.
    U32 rowsPerChip[32] = {};
    for (const AddressRow& row : cls.rows) {
      for (ChipType chip : row.chips) {
        // One count per variant row, compared below with variantCount.
        ++rowsPerChip[chip];
        SCOPED_TRACE(testing::Message()
                     << cls.name << " " << chip << " variant " << int(row.variant));
        const Instances expected = instances(row.scheme, chip);
        const bool isTable = row.entries != 0;
        for (U16 id = 0; id < expected.size(); ++id) {
          U32 address = 0, aux = 0, block = 0;
          // The last entry, so the offset from the base is largest. For example, EtppQosDpMap set
          // A variant 0 gives 0x20000 + 2047 = 0x207ff.
          const U32 entry = isTable ? row.entries - 1 : 0;
          ASSERT_TRUE(cls.schan(chip, row.variant, address, aux, block, id, entry, 0)) << id;
          // Address stride 1: the address is the base plus the entry.
          EXPECT_EQ(address, row.address + entry) << id;
          EXPECT_EQ(aux, expected[id].aux) << id;
          EXPECT_EQ(block, expected[id].block) << id;
        }
        // A register takes one identifier more: with one instance it is instance 0 again; with
        // several it yields the address alone.
        if (!isTable) {
          // Marker values show whether the call writes aux and block.
          U32 address = 0, aux = 0xdead, block = 0xbeef;
          // One past the last instance, which registers still accept (compare hasIdentifier in the
          // metadata test).
          ASSERT_TRUE(cls.schan(chip, row.variant, address, aux, block,
                                static_cast<U16>(expected.size()), 0, 0));
          EXPECT_EQ(address, row.address);
          if (expected.size() == 1) {
            // For example, BCM88800_A0 under scheme two gives aux 20 and block 5 for both
            // identifiers 0 and 1.
            EXPECT_EQ(aux, expected[0].aux);
            EXPECT_EQ(block, expected[0].block);
          } else {
            // The markers are untouched: only the address was written.
            EXPECT_EQ(aux, 0xdeadu);
            EXPECT_EQ(block, 0xbeefu);
          }
        }
      }
    }
    // The rows name every chip the class has, and each of its variants once; other chips fail.
    const TableEntry* entry = findTable(cls.name);
    ASSERT_NE(entry, nullptr) << cls.name;
    // Covers every chip value up to 31, including values no row names, such as 13.
    for (U32 chip = 0; chip < 32; ++chip) {
      // A chip's row count must equal its variant count. For example, EtppQosDpMap has 6 on set B
      // chips (variants 0 to 5) and 2 on set A chips.
      EXPECT_EQ(rowsPerChip[chip], Frame::variantCount(*entry->table, chip))
          << cls.name << " " << chip;
      if (rowsPerChip[chip] == 0) {
        // Each output is seeded with 7, so a sum of 21 proves the failed call wrote nothing.
        U32 address = 7, aux = 7, block = 7;
        EXPECT_FALSE(cls.schan(chip, 0, address, aux, block, 0, 0, 0)) << cls.name << " " << chip;
        EXPECT_EQ(address + aux + block, 21u);
      }
    }
  }
}

// ---- Per-chip metadata ----

TEST(EtppTablesTest, MetadataPerClassAndChipGroup) {
  // The metadata expected for one class on one chip group, checked on objects made by stringObj.
  struct Row {
    const char* name;
    Chips chips;
    U32 variants;  // 0 for a register
    U32 entries;   // 0 for a register
    U16 width;
    U16 fieldCount;
    // The bytes stringObj allocates, as len() reports. EtppcCfgMapFwdPlus1Protocol has 16 on set A
    // as well, where it is 2 words wide, so this is not always 4 * width.
    U16 storage;
  };
  // EtppQosDpMap's 33 fields are 16 networkQos, 16 dp and newQosDpData.
  const Row rows[] = {
      {"EtppQosDpMap", kSetA, 2, 2048, 6, 33, 24},
      {"EtppQosDpMap", kSetB, 6, 2048, 6, 33, 24},
      {"EtppcFwdPlus1RemarkingTable", kSetA, 1, 128, 1, 5, 4},
      {"EtppcFwdPlus1RemarkingTable", kSetB, 1, 256, 1, 5, 4},
      {"EtppCMapFwdQosDpToTypeFwd", kSetA, 1, 128, 1, 4, 4},
      {"EtppCMapFwdQosDpToTypeFwd", kSetB, 1, 256, 1, 3, 4},
      {"EtppALayerNwkQosTable", kSetA, 1, 2048, 1, 1, 4},
      {"EtppACfgMapFwdLayerType", kSetA, 0, 0, 3, 4, 12},
      {"EtppACfgRemarkProtocolProfile", kSetA, 0, 0, 6, 4, 24},
      {"EtppAInitialNwkQosSelect", kSetA, 0, 0, 8, 1, 32},
      {"EtppAInitialNwkQosSelectPlus1", kSetA, 0, 0, 8, 1, 32},
      {"EtppcCfgMapFwdPlus1ExplicitRemarkProfile", kAll, 0, 0, 1, 1, 4},
      {"EtppcCfgMapFwdPlus1Protocol", kSetA, 0, 0, 2, 1, 16},
      {"EtppcCfgMapFwdPlus1Protocol", kSetB, 0, 0, 4, 1, 16},
      {"EtppcCfgMapFwdPlus1RemarkProfile", kSetA, 0, 0, 1, 1, 4},
  };
  for (const Row& row : rows) {
    for (ChipType chip : row.chips) {
      SCOPED_TRACE(testing::Message() << row.name << " " << chip);
      const auto obj = stringObj(row.name, chip, 0);
      EXPECT_EQ(obj->len(), row.storage);
      EXPECT_EQ(obj->width(), row.width);
      EXPECT_EQ(obj->fieldCount(), row.fieldCount);
      // None of these classes is arrayed.
      EXPECT_EQ(obj->arrayElements(), 1u);
      EXPECT_EQ(obj->isTable(), row.entries != 0);
      // Two instances on chips 10 and 12, one on 11, 14, 15, 16 and 25, four elsewhere.
      const U16 instanceCount = chip == BCM88690_B0 || chip == BCM88850_A0   ? 2
                                : chip <= BCM88480_B0 || chip == BCM88490_A0 ? 1
                                                                             : 4;
      EXPECT_EQ(obj->instanceCount(), instanceCount);
      if (row.entries != 0) {
        EXPECT_EQ(obj->entries(), row.entries);
        EXPECT_EQ(obj->tableVariantCount(), row.variants);
        // One span covering entries 0 to entries - 1.
        const AsicUtils::EntrySpans spans = obj->entrySpans();
        ASSERT_EQ(spans.count, 1u);
        EXPECT_EQ(spans.spans[0].first, 0u);
        EXPECT_EQ(spans.spans[0].count, row.entries);
        // Tables accept identifiers 0 to instanceCount - 1 only.
        EXPECT_TRUE(obj->hasIdentifier(instanceCount - 1u));
        EXPECT_FALSE(obj->hasIdentifier(instanceCount));
      } else {
        // Registers report a maximum identifier of 0, yet accept one identifier past their
        // instances.
        EXPECT_EQ(obj->maxIdentifier(), 0u);
        EXPECT_TRUE(obj->hasIdentifier(instanceCount));
        EXPECT_FALSE(obj->hasIdentifier(instanceCount + 1u));
      }
    }
  }
  EXPECT_EQ(EtppQosDpMap::tableVariantCount(BCM88870_A0), 6u);
  EXPECT_EQ(EtppQosDpMap::tableVariantCount(BCM88690_B0), 2u);
  // Value 13 lies between the set A chips 12 and 14 and has no variant of this class.
  EXPECT_EQ(EtppQosDpMap::tableVariantCount(13), 0u);
  // EtppALayerNwkQosTable is a set A table, so a set B chip has no variant of it.
  EXPECT_EQ(EtppALayerNwkQosTable::tableVariantCount(BCM88870_A0), 0u);
  EXPECT_TRUE(EtppQosDpMap::chipTypeVariantValid(BCM99430_A0, 5));
  EXPECT_FALSE(EtppQosDpMap::chipTypeVariantValid(BCM99430_A0, 6));
  // Set A chips have only variants 0 and 1.
  EXPECT_FALSE(EtppQosDpMap::chipTypeVariantValid(BCM88480_B0, 2));
  // Four words on set B, matching the width in the metadata rows. A stride of 1 matches address =
  // base + entry.
  EXPECT_EQ(EtppcCfgMapFwdPlus1Protocol::regWidth(BCM88870_A0, 0), 4);
  EXPECT_EQ(EtppcCfgMapFwdPlus1Protocol::addrStride(BCM88870_A0, 0), 1u);
  EXPECT_EQ(EtppQosDpMap::tableWidth(BCM88690_B0, 1), 6);
}

// ---- Field layouts ----

struct FieldRow {
  const char* name;
  const char* hw;
  U32 id;
  int offA, widthA;  // -1: absent on set A
  int offB, widthB;  // -1: absent on set B
};

// Checks validity, width and offset of each field on every chip of both sets that the class has.
// It then checks each field's names in the class's static field list, which does not depend on the
// chip.
void checkFields(const char* cls, std::initializer_list<FieldRow> rows) {
  const TableEntry* entry = findTable(cls);
  ASSERT_NE(entry, nullptr) << cls;
  // Each pair is a chip list and whether that list is set B, which selects the offB and widthB
  // columns.
  for (const auto& [chips, setB] : {std::pair{&kSetA, false}, std::pair{&kSetB, true}}) {
    for (ChipType chip : *chips) {
      // Skips chips the class lacks, since stringObj stops on them.
      if (Frame::variantCount(*entry->table, chip) == 0) continue;
      const auto obj = stringObj(cls, chip, 0);
      for (const FieldRow& f : rows) {
        SCOPED_TRACE(testing::Message() << cls << " " << chip << " " << f.name);
        const int off = setB ? f.offB : f.offA;
        const int width = setB ? f.widthB : f.widthA;
        EXPECT_EQ(obj->isFieldValid(f.id), off >= 0);
        // An absent field reports width 0. Its offset is not checked.
        EXPECT_EQ(obj->fieldWidth(f.id), off >= 0 ? width : 0);
        if (off >= 0) {
          EXPECT_EQ(obj->fieldOffset(f.id), off);
        }
      }
    }
  }
  for (const FieldRow& f : rows) {
    const Frame::Field* found = nullptr;
    // A linear search over the static list; if an id occurred twice, the last match would win.
    for (U16 i = 0; i < entry->table->fieldCount; ++i) {
      if (entry->table->fields[i].id == f.id) found = &entry->table->fields[i];
    }
    ASSERT_NE(found, nullptr) << cls << " " << f.name;
    EXPECT_EQ(found->name, f.name);
    EXPECT_EQ(found->hwName, f.hw);
  }
}

TEST(EtppTablesTest, FieldLayouts) {
  // Set B reverses the order. The type moves from bits 0..2 to 5..7, and the bitmap shrinks from 8
  // bits at 6 to 2 bits at 0.
  checkFields("EtppcFwdPlus1RemarkingTable",
              {{"fwdPlus1Type", "FWD_PLUS_1_TYPE", 73, 0, 3, 5, 3},
               {"fwdPlus1RemarkOrKeep", "FWD_PLUS_1_REMARK_OR_KEEP", 70, 3, 1, 4, 1},
               {"fwdPlus1EcnEligible", "FWD_PLUS_1_ECN_ELIGIBLE", 69, 4, 1, 3, 1},
               {"fwdPlus1RemarkType", "FWD_PLUS_1_REMARK_TYPE", 72, 5, 1, 2, 1},
               {"nwkQosFwdPlus1Bitmap", "NWK_QOS_FWD_PLUS_1_BITMAP", 124, 6, 8, 0, 2}});
  // On set B the remark-or-keep bit is gone and keep-ECN widens to 2 bits.
  checkFields("EtppCMapFwdQosDpToTypeFwd",
              {{"typeFwdType", "TYPE_FWD_TYPE", 180, 0, 3, 3, 3},
               {"typeFwdRemarkOrKeep", "TYPE_FWD_REMARK_OR_KEEP", 179, 3, 1, -1, 0},
               {"typeFwdEcnEligible", "TYPE_FWD_ECN_ELIGIBLE", 177, 4, 1, 2, 1},
               {"typeFwdKeepEcnBits", "TYPE_FWD_KEEP_ECN_BITS", 178, 5, 1, 0, 2}});
  checkFields("EtppALayerNwkQosTable", {{"layerNwkQos", "LAYER_NWK_QOS", 78, 0, 8, -1, 0}});
  // Addr, entry and layerType all read the low bits of the same 96-bit vector, with widths 5, 3
  // and 3.
  checkFields("EtppACfgMapFwdLayerType",
              {{"cfgMapFwdLayerTypeAddr", "CFG_MAP_FWD_LAYER_TYPE_ADDR", 5, 0, 5, -1, 0},
               {"cfgMapFwdLayerTypeEntry", "CFG_MAP_FWD_LAYER_TYPE_ENTRY", 6, 0, 3, -1, 0},
               {"cfgMapFwdLayerTypeVector", "CFG_MAP_FWD_LAYER_TYPE_VECTOR", 7, 0, 96, -1, 0},
               {"layerType", "LAYER_TYPE", 82, 0, 3, -1, 0}});
  checkFields(
      "EtppACfgRemarkProtocolProfile",
      {{"cfgRemarkProtocolProfileAddr", "CFG_REMARK_PROTOCOL_PROFILE_ADDR", 12, 0, 6, -1, 0},
       {"cfgRemarkProtocolProfileEntry", "CFG_REMARK_PROTOCOL_PROFILE_ENTRY", 13, 0, 3, -1, 0},
       {"cfgRemarkProtocolProfileVector", "CFG_REMARK_PROTOCOL_PROFILE_VECTOR", 14, 0, 192, -1, 0},
       {"layerRemarkProtocolProfile", "LAYER_REMARK_PROTOCOL_PROFILE", 81, 0, 3, -1, 0}});
  checkFields("EtppAInitialNwkQosSelect",
              {{"initialNwkQosSelect", "INITIAL_NWK_QOS_SELECT", 75, 0, 256, -1, 0}});
  checkFields("EtppAInitialNwkQosSelectPlus1",
              {{"initialNwkQosSelectPlus1", "INITIAL_NWK_QOS_SELECT_PLUS_1", 76, 0, 256, -1, 0}});
  // The same 16 bits at offset 0 on both sets.
  checkFields("EtppcCfgMapFwdPlus1ExplicitRemarkProfile",
              {{"cfgMapFwdPlus1ExplicitRemarkProfile", "CFG_MAP_FWD_PLUS_1_EXPLICIT_REMARK_PROFILE",
                8, 0, 16, 0, 16}});
  // The 64-bit field of set A becomes a 128-bit mapped field on set B.
  checkFields(
      "EtppcCfgMapFwdPlus1Protocol",
      {{"cfgMapFwdPlus1Protocol", "CFG_MAP_FWD_PLUS_1_PROTOCOL", 9, 0, 64, -1, 0},
       {"cfgMapFwdPlus1ProtocolMapped", "CFG_MAP_FWD_PLUS_1_PROTOCOL_MAPPED", 10, -1, 0, 0, 128}});
  checkFields(
      "EtppcCfgMapFwdPlus1RemarkProfile",
      {{"cfgMapFwdPlus1RemarkProfile", "CFG_MAP_FWD_PLUS_1_REMARK_PROFILE", 11, 0, 32, -1, 0}});
}

// Checks the pair layout on every variant of every chip.
TEST(EtppTablesTest, QosDpMapPairsOnEveryChipAndVariant) {
  for (ChipType chip : kAll) {
    for (U8 v = 0; v < EtppQosDpMap::tableVariantCount(chip); ++v) {
      // A null buffer of length 0 is enough for layout queries.
      const EtppQosDpMap t(chip, nullptr, 0, false, v);
      SCOPED_TRACE(testing::Message() << chip << " " << int(v));
      EXPECT_EQ(t.fieldCount(), 33);
      // Pair k holds networkQos at bits 10k..10k+7 (ids 100+k) and dp at 10k+8..10k+9 (ids 22+k).
      // For example, k = 3 gives 30..37 and 38..39.
      for (U32 k = 0; k < 16; ++k) {
        EXPECT_EQ(t.fieldOffset(100 + k), 10 * k);
        EXPECT_EQ(t.fieldWidth(100 + k), 8);
        EXPECT_EQ(t.fieldOffset(22 + k), 10 * k + 8);
        EXPECT_EQ(t.fieldWidth(22 + k), 2);
      }
      // newQosDpData (id 117) covers all 16 pairs of 10 bits from offset 0.
      EXPECT_EQ(t.fieldWidth(117), 160);
      EXPECT_EQ(t.newQosDpDataOffset(), 0);
    }
  }
  const TableEntry* entry = findTable("EtppQosDpMap");
  ASSERT_NE(entry, nullptr);
  // Fields 0 to 15 are the networkQos values, 16 to 31 the dp values, and 32 the whole payload.
  EXPECT_EQ(entry->table->fields[0].hwName, "NETWORK_QOS_0");
  EXPECT_EQ(entry->table->fields[15].hwName, "NETWORK_QOS_15");
  EXPECT_EQ(entry->table->fields[16].hwName, "DP_0");
  EXPECT_EQ(entry->table->fields[32].hwName, "NEW_QOS_DP_DATA");
}

// ---- Edge cases of the contract on these classes ----

TEST(EtppTablesTest, QosDpMapPairsAndTheWholePayload) {
  std::array<U8, 24> buf{};
  // Six words in 24 bytes, on the last set B variant.
  EtppQosDpMap t(BCM88870_A0, buf.data(), 24, false, 5);
  t.networkQosIs(3, 0xAB);
  t.dpIs(3, 2);
  // Bits 30..37 hold 0xAB and bits 38..39 hold 2.
  EXPECT_EQ(buf[3], 0xc0);
  // Bits 30..31 take the two low bits of 0xAB (byte 3 = 0xc0). Byte 4 takes the upper six, 0x2a,
  // plus dp 2 in its bits 6..7 (0x80), giving 0xaa.
  EXPECT_EQ(buf[4], 0xaa);
  for (std::size_t i : {0u, 1u, 2u, 5u, 23u}) EXPECT_EQ(buf[i], 0) << i;
  // The fixed accessor and the indexed one read the same bits.
  EXPECT_EQ(t.networkQos3(), 0xAB);
  EXPECT_EQ(t.dp(3), 2);
  EXPECT_EQ(t.networkQos(3), 0xAB);

  // The payload as one value: networkQos15 reads its bits 150..157.
  Raw256 payload{};
  // Word 4 carries bits 128..159, so bits 150..157 are its bits 22..29: 0x4b << 22 = 0x12c00000.
  payload.words[4] = 0x12c00000u;  // bits 150..157 = 0x4b, bits 158..159 = 0
  // Word 0 all ones sets networkQos0 to 0xff.
  payload.words[0] = 0xffffffffu;
  payload.words[5] = 0xffffffffu;  // beyond the 160 bits: not written
  t.newQosDpDataIs(payload);
  EXPECT_EQ(t.networkQos15(), 0x4b);
  EXPECT_EQ(t.dp15(), 0);
  EXPECT_EQ(t.networkQos(0), 0xff);
  // Byte 20 holds bits 160..167, beyond the payload, so the all-ones word 5 leaves it zero.
  EXPECT_EQ(buf[20], 0);
  Raw256 back = t.newQosDpData();
  EXPECT_EQ(back.words[4], 0x12c00000u);
  // Reading back returns only the 160 bits, so word 5 is zero.
  EXPECT_EQ(back.words[5], 0u);
}

TEST(EtppTablesTest, ForwardPlusOneRemarkingFieldsMoveBetweenSets) {
  std::array<U8, 4> buf{};
  EtppcFwdPlus1RemarkingTable b(BCM88870_A0, buf.data(), 4, false, 0);
  b.fwdPlus1TypeIs(5);
  // Set B puts the 3-bit type at bits 5..7: 5 << 5 = 0xa0.
  EXPECT_EQ(buf[0], 5u << 5);
  b.nwkQosFwdPlus1BitmapIs(3);
  // The 2-bit bitmap fills bits 0..1 without touching the type.
  EXPECT_EQ(buf[0], (5u << 5) | 3u);

  buf.fill(0);
  EtppcFwdPlus1RemarkingTable a(BCM88690_B0, buf.data(), 4, false, 0);
  a.nwkQosFwdPlus1BitmapIs(0xFF);  // 8 bits: no bound; bits 6..13
  // 0xFF at bits 6..13 puts 0xc0 in byte 0 (bits 6..7) and 0x3f in byte 1 (bits 8..13).
  EXPECT_EQ(buf[0], 0xc0);
  EXPECT_EQ(buf[1], 0x3f);
  EXPECT_EQ(buf[2], 0);
  // The Len accessor reports the field's width on this chip.
  EXPECT_EQ(a.nwkQosFwdPlus1BitmapLen(), 8);
}

TEST(EtppTablesTest, VectorRegistersAndTheirNarrowViews) {
  // A set A chip, where the vector is 96 bits.
  auto reg = stringObj("EtppACfgMapFwdLayerType", BCM88800_A0, 0);
  auto& t = dynamic_cast<EtppACfgMapFwdLayerType&>(*reg);
  Raw128 vector{};
  vector.words = {0xfffffffeu, 0x1u, 0x80000000u, 0xffffffffu};
  t.cfgMapFwdLayerTypeVectorIs(vector);
  // 96 bits: word 3 of the value lies outside the register.
  EXPECT_EQ(t.cfgMapFwdLayerTypeVector().words,
            (std::array<U32, 4>{0xfffffffeu, 1, 0x80000000u, 0}));
  // All three views read the low bits of word 0 = 0xfffffffe. Three bits give 6; five bits give
  // 0x1e.
  EXPECT_EQ(t.layerType(), 6);
  EXPECT_EQ(t.cfgMapFwdLayerTypeEntry(), 6);
  EXPECT_EQ(t.cfgMapFwdLayerTypeAddr(), 0x1e);
  t.layerTypeIs(1);
  // layerTypeIs(1) replaces bits 0..2: 0xfffffff8 | 1 = 0xfffffff9.
  EXPECT_EQ(t.cfgMapFwdLayerTypeVector().words[0], 0xfffffff9u);

  // A set B chip, which has the 128-bit mapped field.
  auto protocol = stringObj("EtppcCfgMapFwdPlus1Protocol", BCM99450_A0, 0);
  Raw128 mapped{};
  mapped.words = {1, 2, 3, 4};
  dynamic_cast<EtppcCfgMapFwdPlus1Protocol&>(*protocol).cfgMapFwdPlus1ProtocolMappedIs(mapped);
  // stringField returns 64-bit piece n from words 2n and 2n+1. For example, piece 0 is
  // 0x2_00000001 and piece 1 is 0x4_00000003.
  EXPECT_EQ(protocol->stringField("cfgMapFwdPlus1ProtocolMapped", 0), 0x200000001ull);
  EXPECT_EQ(protocol->stringField("cfgMapFwdPlus1ProtocolMapped", 1), 0x400000003ull);

  // Fields of exactly 16 and 32 bits take any value of their type.
  auto explicitProfile = stringObj("EtppcCfgMapFwdPlus1ExplicitRemarkProfile", BCM88490_A0, 0);
  // Id 8 is this 16-bit field in the field table.
  explicitProfile->setField64(8, 0xffff);
  EXPECT_EQ(explicitProfile->stringField("cfgMapFwdPlus1ExplicitRemarkProfile", 0), 0xffffu);
  auto remarkProfile = stringObj("EtppcCfgMapFwdPlus1RemarkProfile", BCM88480_B0, 0);
  remarkProfile->stringFieldIs("cfgMapFwdPlus1RemarkProfile", 0xffffffffu);
  EXPECT_EQ(remarkProfile->stringField("cfgMapFwdPlus1RemarkProfile", 0), 0xffffffffu);
}

TEST(EtppTablesTest, RegistryMakesZeroedObjects) {
  const auto select = stringObj("EtppAInitialNwkQosSelect", BCM88690_B0, 0);
  ASSERT_EQ(select->len(), 32);
  // Every byte of a new object's buffer is zero.
  for (U16 i = 0; i < select->len(); ++i) EXPECT_EQ(select->buf()[i], 0) << i;
  EXPECT_NE(dynamic_cast<EtppAInitialNwkQosSelect::WithStorage*>(select.get()), nullptr);
  EXPECT_NE(findTable("EtppcCfgMapFwdPlus1RemarkProfile"), nullptr);
}

TEST(EtppTablesDeathTest, QosDpMapVariantsAndIndexedAccess) {
  const std::string ctor =
      "Hardware::EtppQosDpMap::EtppQosDpMap(Hardware::ChipType, U8*, U16, bool, U8)";
  // Variant 6 is one past the six of set B. The text opens with the chip and variant as
  // ChipAndVariant prints them, then the constructor's assertion "0".
  EXPECT_DEATH(EtppQosDpMap(BCM88870_A0, nullptr, 0, false, 6),
               "^" + lit(" chipType: BCM88870_A0 variant: 6 not in metainfo for EtppQosDpMap!\n") +
                   ".*" + assertion(ctor, "0"));
  // Set A has only variants 0 and 1.
  EXPECT_DEATH(EtppQosDpMap(BCM88690_B0, nullptr, 0, false, 2),
               lit(" chipType: BCM88690_B0 variant: 2 not in metainfo for EtppQosDpMap!"));
  // The static entries query stops on an unknown variant as well.
  EXPECT_DEATH(EtppQosDpMap::entries(BCM88690_B0, 2),
               assertion("static U32 Hardware::EtppQosDpMap::entries(U32, U8)", "0"));

  std::array<U8, 24> buf{};
  EtppQosDpMap t(BCM88690_B0, buf.data(), 24, false, 1);
  // dp is 2 bits wide, so at most 0x3.
  EXPECT_DEATH(t.dpIs(3, 4), lit(": Assertion 'value <= 0x3' failed."));
  // Index 16 is one past the 16 pairs; the message names the accessor.
  EXPECT_DEATH(t.dp(16), "^" + lit("Array index 16 out of range for dp\n"));
  EXPECT_DEATH(t.networkQosIs(16, 1), "^" + lit("Array index 16 out of range for networkQosIs\n"));

  // dp15 ends at bit 159 in byte 19, so it needs 20 bytes; 19 fails. newQosDpDataIs needs the same
  // 160 bits.
  EtppQosDpMap short19(BCM88690_B0, buf.data(), 19, false, 0);
  EXPECT_DEATH(short19.dp15(), assertion("U8 Hardware::EtppQosDpMap::dp15() const", "len_ >= 20"));
  EXPECT_DEATH(
      short19.newQosDpDataIs(Raw256{}),
      assertion("void Hardware::EtppQosDpMap::newQosDpDataIs(const Raw256&)", "len_ >= 20"));
  EtppQosDpMap empty(BCM88690_B0, nullptr, 0, false, 0);
  // networkQos0 needs only byte 0, yet the empty object still fails.
  EXPECT_DEATH(empty.networkQos0Is(1),
               assertion("void Hardware::EtppQosDpMap::networkQos0Is(U8)", "len_ >= 1"));
}

TEST(EtppTablesDeathTest, FieldChecksOfTheSmallTables) {
  std::array<U8, 4> buf{};
  EtppcFwdPlus1RemarkingTable b(BCM88870_A0, buf.data(), 4, false, 0);
  // The set B bitmap is 2 bits, so 4 exceeds 0x3.
  EXPECT_DEATH(b.nwkQosFwdPlus1BitmapIs(4),
               assertion("void Hardware::EtppcFwdPlus1RemarkingTable::nwkQosFwdPlus1BitmapIs(U8)",
                         "value <= 0x3"));
  // The array holds 4 bytes, but the object is told only 1, while bits 6..13 need 2.
  EtppcFwdPlus1RemarkingTable a(BCM88690_B0, buf.data(), 1, false, 0);
  EXPECT_DEATH(a.nwkQosFwdPlus1BitmapIs(0xFF),
               assertion("void Hardware::EtppcFwdPlus1RemarkingTable::nwkQosFwdPlus1BitmapIs(U8)",
                         "len_ >= 2"));

  EtppCMapFwdQosDpToTypeFwd setB(BCM88870_A0, buf.data(), 4, false, 0);
  // A field absent on set B reports invalid and width 0. Its Len accessor and setter stop.
  EXPECT_FALSE(setB.isTypeFwdRemarkOrKeepValid());
  EXPECT_EQ(setB.fieldWidth(179), 0);
  EXPECT_DEATH(setB.typeFwdRemarkOrKeepLen(),
               "^" + lit(" chipType: BCM88870_A0 variant: 0 does not have field "
                         "TYPE_FWD_REMARK_OR_KEEP\n"));
  EXPECT_DEATH(
      setB.typeFwdRemarkOrKeepIs(1),
      assertion("void Hardware::EtppCMapFwdQosDpToTypeFwd::typeFwdRemarkOrKeepIs(U8)", "0"));

  auto layer = stringObj("EtppACfgMapFwdLayerType", BCM88850_A0, 0);
  // stringFieldIs passes to the typed setter, so the setter's bound shows: 5 bits allow at most
  // 0x1f, and 32 exceeds it.
  EXPECT_DEATH(layer->stringFieldIs("cfgMapFwdLayerTypeAddr", 32),
               assertion("void Hardware::EtppACfgMapFwdLayerType::cfgMapFwdLayerTypeAddrIs(U8)",
                         "value <= 0x1f"));
  auto protocol = stringObj("EtppcCfgMapFwdPlus1Protocol", BCM88870_A0, 0);
  // stringFieldIs stops on the 128-bit mapped field, which stringField reads in 64-bit pieces.
  EXPECT_DEATH(protocol->stringFieldIs("cfgMapFwdPlus1ProtocolMapped", 1),
               assertion("virtual void Hardware::EtppcCfgMapFwdPlus1Protocol::stringFieldIs(const "
                         "String&, const U64&)",
                         "false"));
}

TEST(EtppTablesDeathTest, SetAOnlyClassesRejectSetB) {
  for (const char* name : {"EtppALayerNwkQosTable", "EtppACfgMapFwdLayerType",
                           "EtppACfgRemarkProtocolProfile", "EtppAInitialNwkQosSelect",
                           "EtppAInitialNwkQosSelectPlus1", "EtppcCfgMapFwdPlus1RemarkProfile"}) {
    // The stop comes from the constructor stringObj calls.
    EXPECT_DEATH(
        stringObj(name, BCM88870_A0, 0),
        lit(std::string(" chipType: BCM88870_A0 variant: 0 not in metainfo for ") + name + "!"))
        << name;
  }
}

TEST(EtppTablesDeathTest, AddressChecks) {
  U32 address = 0, aux = 0, block = 0;
  const std::string qosDp =
      "static bool Hardware::EtppQosDpMap::getSchanAddress(U32, U8, U32&, U32&, U32&, U16, U32, "
      "U16)";
  // Entry 2048 is one past the last of 2048.
  EXPECT_DEATH(EtppQosDpMap::getSchanAddress(BCM88860_A0, 2, address, aux, block, 0, 2048, 0),
               assertion(qosDp, "tableEntry < 2048"));
  // BCM88860_A0 variant 2 has four instances (ids 0 to 3), and a table takes no extra identifier.
  EXPECT_DEATH(EtppQosDpMap::getSchanAddress(BCM88860_A0, 2, address, aux, block, 4, 0, 0),
               assertion(qosDp, "hasIdentifier( chipType, variant, identifier )"));
  // Tables take only array index 0.
  EXPECT_DEATH(EtppQosDpMap::getSchanAddress(BCM88690_B0, 0, address, aux, block, 0, 0, 1),
               assertion(qosDp, "arrayIndex == 0"));
  EXPECT_DEATH(
      EtppcFwdPlus1RemarkingTable::getSchanAddress(BCM88800_A0, 0, address, aux, block, 0, 128, 0),
      lit("Assertion 'tableEntry < 128' failed."));
  // A register has only entry 0.
  EXPECT_DEATH(
      EtppcCfgMapFwdPlus1Protocol::getSchanAddress(BCM88800_A0, 0, address, aux, block, 0, 1, 0),
      lit("Assertion 'tableEntry == 0' failed."));
  // Two instances and the extra identifier make 0 to 2 valid; 3 fails.
  EXPECT_DEATH(
      EtppAInitialNwkQosSelect::getSchanAddress(BCM88690_B0, 0, address, aux, block, 3, 0, 0),
      lit("Assertion 'hasIdentifier( chipType, variant, identifier )' failed."));
  // The register has one array element, so index 1 fails.
  EXPECT_DEATH(
      EtppAInitialNwkQosSelect::getSchanAddress(BCM88690_B0, 0, address, aux, block, 0, 0, 1),
      lit("Assertion 'arrayIndex < 1' failed."));
}

}  // namespace
