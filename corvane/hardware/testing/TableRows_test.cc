// The checks behind the rows of expected values (TableRows_test.h), run for every class a block's
// test file lists.

#include "corvane/hardware/testing/TableRows_test.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>

#include "corvane/hardware/CorvaneMetaInfo.h"
#include "corvane/hardware/testing/Support_test.h"

namespace CorvaneTest::Rows {

std::vector<const ClassList*>& registeredLists() {
  static std::vector<const ClassList*> lists;
  return lists;
}

// Every class of the catalogue is described by rows in the test file beside its layout file.
TEST(TableRows, EveryCatalogueClassHasRows) {
  std::vector<std::string> described;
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

// A fatal assertion of the frame as it reads on standard error: the message line, if any, then
// the frame's source line, the signature and the failed expression.
std::string failure(std::string_view signature, std::string_view expression,
                    std::string_view message = {}) {
  return join("^", message.empty() ? std::string() : lit(join(message, "\n")),
              "Corvane/CorvaneMetaInfo:[0-9]+: ", assertion(signature, expression));
}

std::string chipName(ChipType chip) {
  std::ostringstream name;
  name << chip;
  return name.str();
}

// A setter's parameter as its signature spells it: U64 by const reference, the others by value.
std::string parameterOf(const std::string& type) { return type == "U64" ? "const U64&" : type; }

// Whether a setter bounds the value: an integer field narrower than its type, or of a width
// that is not a whole type (fields of 8, 16, 32 or 64 bits take any value of their type).
bool bounded(const std::string& type, U16 width) {
  const bool integer = type == "U8" || type == "U16" || type == "U32" || type == "U64";
  return integer && width != 8 && width != 16 && width != 32 && width != 64;
}

// The first chip and variant of the metadata rows on which a place lies.
std::optional<std::pair<ChipType, U8>> firstOn(const ClassRows& rows, const Place& place) {
  for (const Meta& m : rows.meta) {
    for (ChipType chip : m.chips) {
      if (names(place.chips, chip) && ((place.variants >> m.variant) & 1) != 0) {
        return std::pair{chip, m.variant};
      }
    }
  }
  return std::nullopt;
}

// The indexed accessors of an array, by the row's value type: the getter, or with `set` the
// setter, of element `index`.
template <class T>
void indexed(AsicUtils::AsicBase& obj, const Hardware::detail::Table& t,
             const Hardware::detail::ArrayField& array, U32 index, bool set) {
  if (set) {
    Hardware::detail::arraySet<T>(obj, t, array, index, T{});
  } else {
    (void)Hardware::detail::arrayGet<T>(obj, t, array, index);
  }
}

void indexed(const std::string& type, AsicUtils::AsicBase& obj, const Hardware::detail::Table& t,
             const Hardware::detail::ArrayField& array, U32 index, bool set) {
  if (type == "U8") {
    indexed<U8>(obj, t, array, index, set);
  } else if (type == "U16") {
    indexed<U16>(obj, t, array, index, set);
  } else if (type == "U32") {
    indexed<U32>(obj, t, array, index, set);
  } else {
    indexed<U64>(obj, t, array, index, set);
  }
}

const Hardware::detail::ArrayField* arrayOf(const Hardware::detail::Table& t,
                                            const std::string& name) {
  for (U16 i = 0; i < t.arrayCount; ++i) {
    if (t.arrays[i].name == name) return &t.arrays[i];
  }
  return nullptr;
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

TEST_P(TableRowsTest, FieldsAndArrays) {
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
  // The runs of numbered fields reached by index: their value types and element counts.
  EXPECT_EQ(entry.table->arrayCount, rows.arrays.size());
  for (const ArrayRow& a : rows.arrays) {
    const Hardware::detail::ArrayField* array = arrayOf(*entry.table, a.name);
    ASSERT_NE(array, nullptr) << a.name;
    EXPECT_EQ(Hardware::detail::typeText(array->type), a.type) << a.name;
    EXPECT_EQ(array->elementCount, a.elements) << a.name;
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

// The checks of the death test below, each past the bounds that the rows give, on the message
// texts of the frame. Each stops a forked copy of the program, so they run once per bound, not per
// chip and variant.
namespace {

// The first entry, array index and identifier past the last valid ones, each once for each bound
// the rows give it (entries; array elements, and for a memory table whether the chip is of set A,
// where its array check reads "arrayIndex == 0"; instances), on the first chip with that bound.
void pastAddressBounds(const ClassRows& rows) {
  const std::string schan = join("static bool Hardware::", rows.name,
                                 "::getSchanAddress(U32, U8, U32&, U32&, U32&, U16, U32, U16)");
  std::set<U32> entriesTried;
  std::set<std::pair<U32, bool>> arraysTried;
  std::set<std::size_t> instancesTried;
  for (const AddressRow& row : rows.addresses) {
    for (ChipType chip : row.chips) {
      const Meta* m = metaOf(rows, chip, row.variant);
      ASSERT_NE(m, nullptr) << chip;
      SCOPED_TRACE(testing::Message() << chip << " variant " << int(row.variant));
      const auto obj = stringObj(rows.name, chip, row.variant);
      const bool isTable = m->entries != 0;
      U32 a = 0, aux = 0, block = 0;
      if (entriesTried.insert(m->entries).second) {
        if (isTable) {
          EXPECT_DEATH(obj->getSchanAddress(a, aux, block, 0, m->entries, 0),
                       failure(schan, join("tableEntry < ", std::to_string(m->entries))));
        } else {
          EXPECT_DEATH(obj->getSchanAddress(a, aux, block, 0, 1, 0),
                       failure(schan, "tableEntry == 0"));
        }
      }
      const bool zeroCheck = isTable && names(kSetA, chip);
      if (arraysTried.insert({m->arrayElements, zeroCheck}).second) {
        EXPECT_DEATH(
            obj->getSchanAddress(a, aux, block, 0, 0, static_cast<U16>(m->arrayElements)),
            failure(schan, zeroCheck ? std::string("arrayIndex == 0")
                                     : join("arrayIndex < ", std::to_string(m->arrayElements))));
      }
      const auto count = static_cast<U16>(row.scheme(chip).size());
      if (instancesTried.insert(count).second) {
        // A register takes one identifier beyond its instances.
        EXPECT_DEATH(obj->getSchanAddress(a, aux, block, isTable ? count : count + 1, 0, 0),
                     failure(schan, "hasIdentifier( chipType, variant, identifier )"));
      }
    }
  }
}

// A field's widest value plus one, once for each width and value type of the class's fields (on
// the first field, chip and variant with them): the setter, reached through setField64, stops
// with the bound that the width on that chip gives.
void pastWidestValues(const ClassRows& rows) {
  std::set<std::pair<U16, std::string>> tried;
  for (const FieldRow& f : rows.fields) {
    for (const Place& p : f.at) {
      if (!bounded(f.type, p.width) || !tried.insert({p.width, f.type}).second) continue;
      const auto on = firstOn(rows, p);
      ASSERT_TRUE(on.has_value()) << f.name << " lies on no chip of the metadata rows";
      const auto [chip, variant] = *on;
      SCOPED_TRACE(testing::Message() << f.name << " on " << chip << " variant " << int(variant));
      const auto obj = stringObj(rows.name, chip, variant);
      const U64 widest = (U64{1} << p.width) - 1;
      char bound[32];
      std::snprintf(bound, sizeof bound, "value <= 0x%llx",
                    static_cast<unsigned long long>(widest));
      EXPECT_DEATH(
          obj->setField64(f.id, widest + 1),
          failure(join("void Hardware::", rows.name, "::", f.name, "Is(", parameterOf(f.type), ")"),
                  bound));
    }
  }
}

// A field that a chip or variant of the class lacks: its length accessor stops, naming the chip,
// the variant and the field, on the first chip of the rows that lacks it in every variant, and
// on the first that has it in another variant only; once for each set of chips and variants that
// fields lie on (on the first field of each).
void lackingFields(const ClassRows& rows) {
  const Hardware::TableRecord& entry = entryOf(rows);
  ASSERT_NE(entry.table, nullptr);
  std::set<std::vector<bool>> tried;
  for (const FieldRow& f : rows.fields) {
    std::vector<bool> present;
    forEachChipAndVariant(rows, [&](ChipType chip, U8 variant, const Meta&) {
      present.push_back(placeOf(f, chip, variant) != nullptr);
    });
    if (!tried.insert(present).second) continue;
    const Hardware::detail::Field* field = Hardware::detail::findFieldByName(*entry.table, f.name);
    ASSERT_NE(field, nullptr) << f.name;
    bool chipTried = false;
    bool variantTried = false;
    forEachChipAndVariant(rows, [&](ChipType chip, U8 variant, const Meta&) {
      if (placeOf(f, chip, variant) != nullptr) return;
      bool inOtherVariant = false;
      forEachChipAndVariant(rows, [&](ChipType c, U8 v, const Meta&) {
        inOtherVariant = inOtherVariant || (c == chip && placeOf(f, c, v) != nullptr);
      });
      bool& tried = inOtherVariant ? variantTried : chipTried;
      if (tried) return;
      tried = true;
      SCOPED_TRACE(testing::Message() << f.name << " on " << chip << " variant " << int(variant));
      const auto obj = stringObj(rows.name, chip, variant);
      EXPECT_DEATH((void)Hardware::detail::fieldLen(*obj, *entry.table, *field),
                   failure(join("U16 Hardware::", rows.name, "::", f.name, "Len() const"), "0",
                           join(" chipType: ", chipName(chip), " variant: ",
                                std::to_string(variant), " does not have field ", f.hw)));
    });
  }
}

// The first index past each array, through its indexed getter and setter, on the first chip of
// the rows (the index is checked before the chip).
void pastArrayEnds(const ClassRows& rows) {
  const Hardware::TableRecord& entry = entryOf(rows);
  ASSERT_NE(entry.table, nullptr);
  if (rows.arrays.empty()) return;
  const Meta& first = rows.meta.front();
  const auto obj = stringObj(rows.name, first.chips.front(), first.variant);
  for (const ArrayRow& a : rows.arrays) {
    const Hardware::detail::ArrayField* array = arrayOf(*entry.table, a.name);
    ASSERT_NE(array, nullptr) << a.name;
    const std::string past = std::to_string(a.elements);
    const std::string check = join("index < ", past);
    const std::string prefix = join("Array index ", past, " out of range for ", a.name);
    EXPECT_DEATH(indexed(a.type, *obj, *entry.table, *array, a.elements, false),
                 failure(join(a.type, " Hardware::", rows.name, "::", a.name, "(U32) const"), check,
                         prefix));
    EXPECT_DEATH(indexed(a.type, *obj, *entry.table, *array, a.elements, true),
                 failure(join("void Hardware::", rows.name, "::", a.name, "Is(U32, ",
                              parameterOf(a.type), ")"),
                         check, join(prefix, "Is")));
  }
}

}  // namespace

// Past every bound of the rows: entries, array elements and instances, each field's widest
// value, a field where the rows place it nowhere, each array's elements.
TEST_P(TableRowsDeathTest, PastEveryBound) {
  const ClassRows& rows = *GetParam();
  {
    SCOPED_TRACE("address");
    pastAddressBounds(rows);
  }
  {
    SCOPED_TRACE("value");
    pastWidestValues(rows);
  }
  {
    SCOPED_TRACE("lacking field");
    lackingFields(rows);
  }
  {
    SCOPED_TRACE("array");
    pastArrayEnds(rows);
  }
}

}  // namespace CorvaneTest::Rows
