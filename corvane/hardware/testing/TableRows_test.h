#pragma once

// Rows of expected values for the generated table classes: the one format in which every class is
// tested. The frame's rules (check order, texts, constness, address steps) are proven once, on the
// generator's fixture and on EgressEditingTable; a class is then described here by what its layout
// says, typed from the layout tables and never read back from the data files:
//
//   - Meta: per chip group and variant, the storage, width, entries (or register shape), field
//     count and array elements;
//   - FieldRow: each field's name, hardware name, number, value type and offset:width per chip
//     group (a chip not named lacks the field); the widest value a setter takes there follows
//     from the width, but for fields of 8, 16, 32 or 64 bits, which take any value of their type;
//   - AddressRow: per chip group and variant, the base or register address and the instance scheme
//     ((aux, block) per identifier, per chip: the instance count);
//   - ArrayRow: each run of numbered fields reached by index, with its value type and element
//     count.
//
// One ClassRows per class, listed through TABLE_ROWS(Block, list) by the test file beside the
// class's layout file (corvane/hardware/tables/<block>_test.cc next to <block>.toml). The checks
// run for every row: metadata, every field on every chip and variant, the address of the last
// valid entry (or array element) on every instance, the extra register identifier, the arrays;
// and in one death test per class, on the message texts of the frame, past each bound the rows
// give, once per bound rather than per chip, variant and field (each check forks the program): the
// first invalid entry, array index and identifier (once per entry count, array bound and instance
// count), the widest value plus one (once per width and value type), a lacking field (once per set
// of chips and variants that fields lie on, on the first chip and the first variant that lack it)
// and the first index past each array. A class's particular failures stay in the test file of its
// block.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "corvane/platform/ChipType.h"
#include "corvane/platform/Types.h"

namespace CorvaneTest::Rows {

using Hardware::ChipType;
using Chips = std::vector<ChipType>;

// Lists joined: chip groups, and runs of field rows.
template <class T>
std::vector<T> operator+(std::vector<T> a, const std::vector<T>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The chip sets and the groups that recur across blocks.
inline const Chips kSetA = {Hardware::BCM88690_B0, Hardware::BCM88800_A0, Hardware::BCM88850_A0,
                            Hardware::BCM88859_A2, Hardware::BCM88480_A0, Hardware::BCM88480_B0};
inline const Chips kSetBCore = {Hardware::BCM88860_A0, Hardware::BCM88867_C0,
                                Hardware::BCM88890_A0, Hardware::BCM88890_B0,
                                Hardware::BCM88897_C0, Hardware::BCM88870_A0};
inline const Chips kC27_28 = {Hardware::BCM99450_A0, Hardware::BCM99430_A0};
inline const Chips kSetB = kSetBCore + Chips{Hardware::BCM88490_A0} + kC27_28;
inline const Chips kAll = kSetA + kSetB;

// The (aux, block) pair of one instance, and an instance scheme: the instances of a chip.
struct Instance {
  U32 aux;
  U32 block;
};
using Instances = std::vector<Instance>;
using Scheme = Instances (*)(ChipType chip);

// `count` instances with one aux and blocks block, block + 256, ...
inline Instances stepped(U32 aux, U32 block, unsigned count) {
  Instances out;
  for (unsigned i = 0; i < count; ++i) out.push_back({aux, block + 256 * i});
  return out;
}

// Metadata of the chips of `chips` in variant `variant`.
struct Meta {
  Chips chips;
  U8 variant = 0;
  U32 variantCount = 1;  // tableVariantCount on these chips (memory tables)
  U32 entries = 0;       // 0: a register
  U16 width = 1;         // 32-bit words
  U16 fieldCount = 1;
  U16 storage = 4;  // WithStorage bytes
  U32 arrayElements = 1;
  U32 addrStride = 1;  // registers
  // Entry spans (first, count) where they are not the one span (0, entries).
  std::vector<std::pair<U32, U32>> spans = {};
};

// Where a field lies on `chips` (all their variants unless `variants`, a mask, narrows it).
struct Place {
  Chips chips;
  U16 offset;
  U16 width;
  U32 variants = ~U32{0};
};

struct FieldRow {
  std::string name;
  std::string hw;
  U32 id;
  std::string type;  // U8, U16, U32, U64, Raw128, Raw256
  std::vector<Place> at;
};
using FieldRows = std::vector<FieldRow>;

// A run of `count` numbered fields on `chips`: name<k>, HW<k>, id + k, at offset + step * k.
inline FieldRows numbered(const std::string& name, const std::string& hw, U32 id,
                          const std::string& type, unsigned count, const Chips& chips, U16 offset,
                          U16 step, U16 width) {
  FieldRows rows;
  for (unsigned k = 0; k < count; ++k) {
    rows.push_back({name + std::to_string(k),
                    hw + std::to_string(k),
                    id + k,
                    type,
                    {{chips, static_cast<U16>(offset + step * k), width}}});
  }
  return rows;
}

// The address of the chips of `chips` in variant `variant`: a memory table's base address or a
// register's address, and the chip's instances.
struct AddressRow {
  Chips chips;
  U8 variant;
  U32 address;
  Scheme scheme;
};

// A run of numbered fields reached by index (ecn(k), ecnIs(k, v)): its accessor stem, value type
// and element count.
struct ArrayRow {
  std::string name;
  std::string type;
  U32 elements;
};

struct ClassRows {
  const char* name;
  std::vector<Meta> meta;
  FieldRows fields;
  std::vector<AddressRow> addresses;
  std::vector<ArrayRow> arrays = {};
};

using ClassList = std::vector<const ClassRows*>;

// Every list that a block's test file runs (TABLE_ROWS), so that a class of the catalogue with no
// rows is found.
std::vector<const ClassList*>& registeredLists();
struct ListRegistrar {
  explicit ListRegistrar(const ClassList& list) { registeredLists().push_back(&list); }
};

// The name of a parameterised case: the class name.
std::string rowsName(const testing::TestParamInfo<const ClassRows*>& info);

class TableRowsTest : public testing::TestWithParam<const ClassRows*> {};
class TableRowsDeathTest : public testing::TestWithParam<const ClassRows*> {};

}  // namespace CorvaneTest::Rows

// Runs every check of TableRows_test.cc on the classes of `list` (a ClassList). Used at global
// scope of a block's test file.
#define TABLE_ROWS(block, list)                                                           \
  namespace CorvaneTest::Rows {                                                           \
  INSTANTIATE_TEST_SUITE_P(block, TableRowsTest, testing::ValuesIn(list), rowsName);      \
  INSTANTIATE_TEST_SUITE_P(block, TableRowsDeathTest, testing::ValuesIn(list), rowsName); \
  const ListRegistrar block##Rows{list};                                                  \
  }
