// The checks behind the rows of expected values (TableRows_test.h), run for every class a block's
// test file lists.

#include "corvane/hardware/testing/TableRows_test.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "corvane/hardware/CorvaneMetaInfo.h"
#include "corvane/hardware/testing/Support_test.h"

namespace CorvaneTest::Rows {

std::vector<const ClassList*>& registeredLists() {
  static std::vector<const ClassList*> lists;
  return lists;
}

// Every class of the catalogue is described by rows in the test file of its block, but for
// EgressEditingTable, on which the frame's rules are proven one by one
// (tables/egress_editing_test.cc).
TEST(TableRows, EveryCatalogueClassHasRows) {
  std::vector<std::string> described = {"EgressEditingTable"};
  for (const ClassList* list : registeredLists()) {
    for (const ClassRows* rows : *list) described.emplace_back(rows->name);
  }
  for (const Hardware::TableRecord& record : Hardware::tableCatalogue()) {
    EXPECT_NE(std::find(described.begin(), described.end(), record.name()), described.end())
        << record.name() << " has no rows";
  }
}

std::string rowsName(const testing::TestParamInfo<const ClassRows*>& info) {
  return info.param->name;
}

namespace {

using Hardware::stringObj;

bool names(const Chips& chips, ChipType chip) {
  for (ChipType c : chips) {
    if (c == chip) return true;
  }
  return false;
}

// The metadata row of a chip and variant, or nullptr.
const Meta* metaOf(const ClassRows& rows, ChipType chip, U8 variant) {
  for (const Meta& m : rows.meta) {
    if (m.variant == variant && names(m.chips, chip)) return &m;
  }
  return nullptr;
}

const Place* placeOf(const FieldRow& f, ChipType chip, U8 variant) {
  for (const Place& p : f.at) {
    if (names(p.chips, chip) && variant < 32 && ((p.variants >> variant) & 1) != 0) return &p;
  }
  return nullptr;
}

// Every (chip, variant) the metadata rows name.
template <class F>
void forEachChipAndVariant(const ClassRows& rows, F&& f) {
  for (const Meta& m : rows.meta) {
    for (ChipType chip : m.chips) f(chip, m.variant, m);
  }
}

const Hardware::TableRecord& entryOf(const ClassRows& rows) {
  const Hardware::TableRecord* entry = Hardware::findTable(rows.name);
  if (entry == nullptr) {
    ADD_FAILURE() << rows.name << " is not in the catalogue";
    static const Hardware::TableRecord none{};
    return none;
  }
  return *entry;
}

}  // namespace

// The class exists on exactly the chips and variants of its metadata rows, each named once.
TEST_P(TableRowsTest, ChipsAndVariants) {
  const ClassRows& rows = *GetParam();
  std::set<std::pair<int, int>> named;
  forEachChipAndVariant(rows, [&](ChipType chip, U8 variant, const Meta&) {
    EXPECT_TRUE(named.insert({chip, variant}).second)
        << Hardware::ChipType(chip) << " variant " << int(variant) << " named twice";
  });
  for (U32 chip = 0; chip <= 31; ++chip) {
    for (U32 variant = 0; variant < 8; ++variant) {
      const auto chipType = static_cast<ChipType>(chip);
      const bool expected = named.count({int(chip), int(variant)}) != 0;
      EXPECT_EQ(Hardware::tryCreateTable(rows.name, chipType, static_cast<U8>(variant)) != nullptr,
                expected)
          << chipType << " variant " << variant;
    }
  }
}

TEST_P(TableRowsTest, Metadata) {
  const ClassRows& rows = *GetParam();
  forEachChipAndVariant(rows, [&](ChipType chip, U8 variant, const Meta& m) {
    SCOPED_TRACE(testing::Message() << chip << " variant " << int(variant));
    const auto obj = stringObj(rows.name, chip, variant);
    EXPECT_EQ(obj->len(), m.storage);
    EXPECT_EQ(obj->width(), m.width);
    EXPECT_EQ(obj->fieldCount(), m.fieldCount);
    EXPECT_EQ(obj->arrayElements(), m.arrayElements);
    EXPECT_EQ(obj->isTable(), m.entries != 0);
    if (m.entries != 0) {
      EXPECT_EQ(obj->entries(), m.entries);
      EXPECT_EQ(obj->tableVariantCount(), m.variantCount);
      const AsicUtils::EntrySpans spans = obj->entrySpans();
      const std::vector<std::pair<U32, U32>> expected =
          m.spans.empty() ? std::vector<std::pair<U32, U32>>{{0, m.entries}} : m.spans;
      ASSERT_EQ(spans.count, expected.size());
      for (U32 i = 0; i < spans.count; ++i) {
        EXPECT_EQ(spans.spans[i].first, expected[i].first) << i;
        EXPECT_EQ(spans.spans[i].count, expected[i].second) << i;
      }
    } else {
      EXPECT_EQ(obj->maxIdentifier(), 0u);
    }
  });
}

TEST_P(TableRowsTest, Fields) {
  const ClassRows& rows = *GetParam();
  const Hardware::TableRecord& entry = entryOf(rows);
  ASSERT_NE(entry.table, nullptr);
  // The rows name every field of the class, with its number, hardware name and value type.
  EXPECT_EQ(entry.fieldCount(), rows.fields.size());
  for (const FieldRow& f : rows.fields) {
    const std::optional<U16> index = entry.fieldIndex(f.name);
    ASSERT_TRUE(index.has_value()) << f.name;
    const Hardware::FieldInfo field = entry.field(*index);
    EXPECT_EQ(field.id, f.id) << f.name;
    EXPECT_EQ(field.hwName, f.hw) << f.name;
    EXPECT_EQ(field.typeName, f.type) << f.name;
  }
  // On every chip and variant: present where a row places it, at that offset and width.
  forEachChipAndVariant(rows, [&](ChipType chip, U8 variant, const Meta&) {
    const auto obj = stringObj(rows.name, chip, variant);
    for (const FieldRow& f : rows.fields) {
      SCOPED_TRACE(testing::Message() << chip << " variant " << int(variant) << " " << f.name);
      const Place* p = placeOf(f, chip, variant);
      EXPECT_EQ(obj->isFieldValid(f.id), p != nullptr);
      EXPECT_EQ(obj->fieldWidth(f.id), p != nullptr ? p->width : 0);
      if (p != nullptr) {
        EXPECT_EQ(obj->fieldOffset(f.id), p->offset);
      }
    }
  });
}

// Every instance of every chip and variant: the address of the last entry (or array element) with
// the instance's aux and block; a register's extra identifier.
TEST_P(TableRowsTest, Addresses) {
  const ClassRows& rows = *GetParam();
  std::set<std::pair<int, int>> addressed;
  for (const AddressRow& row : rows.addresses) {
    for (ChipType chip : row.chips) {
      SCOPED_TRACE(testing::Message() << chip << " variant " << int(row.variant));
      EXPECT_TRUE(addressed.insert({chip, row.variant}).second) << "addressed twice";
      const Meta* m = metaOf(rows, chip, row.variant);
      ASSERT_NE(m, nullptr) << "no metadata row";
      const auto obj = stringObj(rows.name, chip, row.variant);
      const Instances expected = row.scheme(chip);
      EXPECT_EQ(obj->instanceCount(), expected.size());
      const bool isTable = m->entries != 0;
      const U32 entry = isTable ? m->entries - 1 : 0;
      const U16 arrayIndex = isTable ? 0 : static_cast<U16>(m->arrayElements - 1);
      const U32 address = isTable ? row.address + entry : row.address + arrayIndex * m->addrStride;
      for (U16 id = 0; id < expected.size(); ++id) {
        U32 a = 0, aux = 0, block = 0;
        ASSERT_TRUE(obj->getSchanAddress(a, aux, block, id, entry, arrayIndex)) << id;
        EXPECT_EQ(a, address) << id;
        EXPECT_EQ(aux, expected[id].aux) << id;
        EXPECT_EQ(block, expected[id].block) << id;
      }
      const auto count = static_cast<U16>(expected.size());
      EXPECT_EQ(obj->hasIdentifier(count), !isTable);
      EXPECT_FALSE(obj->hasIdentifier(count + 1u));
      if (!isTable) {
        // One identifier more: instance 0 again on a single-instance chip; the address alone
        // where there are several.
        U32 a = 0, aux = 0xdead, block = 0xbeef;
        ASSERT_TRUE(obj->getSchanAddress(a, aux, block, count, 0, 0));
        EXPECT_EQ(a, row.address);
        EXPECT_EQ(aux, count == 1 ? expected[0].aux : 0xdeadu);
        EXPECT_EQ(block, count == 1 ? expected[0].block : 0xbeefu);
      }
    }
  }
  forEachChipAndVariant(rows, [&](ChipType chip, U8 variant, const Meta&) {
    EXPECT_EQ(addressed.count({chip, variant}), 1u)
        << chip << " variant " << int(variant) << " has no address row";
  });
}

// The first entry, array index and identifier past the last valid ones, on the first chip of each
// address row.
TEST_P(TableRowsDeathTest, FirstInvalidEntryArrayIndexAndIdentifier) {
  const ClassRows& rows = *GetParam();
  for (const AddressRow& row : rows.addresses) {
    const ChipType chip = row.chips.front();
    SCOPED_TRACE(testing::Message() << chip << " variant " << int(row.variant));
    const Meta* m = metaOf(rows, chip, row.variant);
    ASSERT_NE(m, nullptr);
    const auto obj = stringObj(rows.name, chip, row.variant);
    const U16 count = static_cast<U16>(row.scheme(chip).size());
    U32 a = 0, aux = 0, block = 0;
    const bool setA = names(kSetA, chip);
    if (m->entries != 0) {
      EXPECT_DEATH(obj->getSchanAddress(a, aux, block, 0, m->entries, 0),
                   lit(join("Assertion 'tableEntry < ", std::to_string(m->entries), "' failed.")));
      EXPECT_DEATH(
          obj->getSchanAddress(a, aux, block, 0, 0, 1),
          lit(setA ? "Assertion 'arrayIndex == 0' failed." : "Assertion 'arrayIndex < 1' failed."));
      EXPECT_DEATH(obj->getSchanAddress(a, aux, block, count, 0, 0),
                   lit("Assertion 'hasIdentifier( chipType, variant, identifier )' failed."));
    } else {
      EXPECT_DEATH(obj->getSchanAddress(a, aux, block, 0, 1, 0),
                   lit("Assertion 'tableEntry == 0' failed."));
      EXPECT_DEATH(
          obj->getSchanAddress(a, aux, block, 0, 0, static_cast<U16>(m->arrayElements)),
          lit(join("Assertion 'arrayIndex < ", std::to_string(m->arrayElements), "' failed.")));
      EXPECT_DEATH(obj->getSchanAddress(a, aux, block, count + 1, 0, 0),
                   lit("Assertion 'hasIdentifier( chipType, variant, identifier )' failed."));
    }
  }
}

}  // namespace CorvaneTest::Rows
