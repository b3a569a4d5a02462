// The checked layer accepts exactly what the tables' own operations accept, on every class, chip
// and variant: at the last valid instance (a register's extra identifier), entry and array
// element it answers with the operation's own address, aux and block, one past each it refuses;
// every field lies where the object says, takes its widest value with the object's own image, and
// refuses one more; the bits outside every field are the complement of the object's mask. The
// expected bounds come from the shape the catalogue gives, not from the check under test.

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

#include "corvane/checked/Entry.h"
#include "corvane/checked/FieldValues_test.h"
#include "corvane/hardware/AsicBase.h"
#include "corvane/hardware/EntryImage.h"
#include "corvane/hardware/TableCatalogue.h"

namespace Corvane::Checked {
namespace {

// Where the address operation leaves aux and block untouched, they keep this value.
constexpr U32 kUnwritten = 0xffffffffu;

using CorvaneTest::ones;
using CorvaneTest::plusOne;

void expectPlacesAgree(const Entry& entry, const AsicUtils::AsicBase& object) {
  const Shape& s = entry.shape();
  const bool isTable = entry.table().isTable();
  // The last valid number of each part, from the shape: a register also takes instanceCount.
  const U64 lastInstance = isTable ? s.instanceCount - 1u : s.instanceCount;
  const U64 lastEntry = isTable ? s.entries - 1u : 0;
  const U64 lastElement = s.arrayElements - 1u;
  for (U64 instance : {U64{0}, lastInstance, lastInstance + 1}) {
    for (U64 e : {U64{0}, lastEntry, lastEntry + 1}) {
      for (U64 a : {U64{0}, lastElement, lastElement + 1}) {
        SCOPED_TRACE(::testing::Message()
                     << "instance " << instance << " entry " << e << " array index " << a);
        const bool valid = instance <= lastInstance && e <= lastEntry && a <= lastElement;
        EXPECT_EQ(entry.tryPlace(instance, e, a).has_value(), valid);
        if (!valid) {
          EXPECT_THROW(entry.place(instance, e, a), BadInput);
          continue;
        }
        const Address got = entry.address(entry.place(instance, e, a));
        U32 address = 0, aux = kUnwritten, block = kUnwritten;
        ASSERT_TRUE(object.getSchanAddress(address, aux, block, static_cast<U16>(instance),
                                           static_cast<U32>(e), static_cast<U16>(a)));
        EXPECT_EQ(got.address, address);
        EXPECT_EQ(got.aux.value_or(kUnwritten), aux);
        EXPECT_EQ(got.block.value_or(kUnwritten), block);
      }
    }
  }
}

void expectFieldsAgree(Entry entry, AsicUtils::AsicBase& object) {
  const Table t = entry.table();
  for (U16 i = 0; i < t.fieldCount(); ++i) {
    const FieldInfo info = t.field(i);
    SCOPED_TRACE(info.name);
    const bool present = object.isFieldValid(info.id);
    if (!present) {
      EXPECT_THROW(entry.field(i), BadInput);
      continue;
    }
    const Field f = entry.field(i);
    EXPECT_EQ(f.offset, object.fieldOffset(info.id));
    EXPECT_EQ(f.width, object.fieldWidth(info.id));
    entry.setWords(std::vector<U32>(entry.shape().width, 0));
    entry.set(f, ones(f.width));
    std::vector<U32> expected(entry.shape().width, 0);
    if (info.typeBits <= 64) {
      Hardware::entryWordsIs(object, expected);
      object.setField64(info.id, f.width == 64 ? ~U64{0} : (U64{1} << f.width) - 1);
      expected = Hardware::entryWords(object);
    } else {
      // Fields of the wide types have no 64-bit setter: their bits, where the object says they
      // lie.
      for (unsigned bit = f.offset; bit < unsigned{f.offset} + f.width; ++bit) {
        expected[bit / 32] |= U32{1} << (bit % 32);
      }
    }
    EXPECT_EQ(entry.words(), expected);
    // One more than the widest value, where a value can be wider than the field.
    if (f.width < 32 * std::tuple_size_v<FieldValue>) {
      EXPECT_THROW(entry.set(f, plusOne(ones(f.width))), BadInput);
    }
  }
  // Every bit set: what lies outside every field is what the object's mask leaves out.
  entry.setWords(std::vector<U32>(entry.shape().width, 0xffffffffu));
  const Raw8192 mask = object.allFieldsMask();
  std::vector<U32> outside(entry.shape().width);
  for (std::size_t w = 0; w < outside.size(); ++w) outside[w] = ~mask.words[w];
  EXPECT_EQ(entry.bitsOutsideFields(), outside);
}

TEST(LayerAgreesWithTheTables, EveryClassChipAndVariantAtEveryBound) {
  for (const Table& t : tables()) {
    for (Hardware::ChipType chip : t.chipList()) {
      for (U8 variant : t.variantList(chip)) {
        SCOPED_TRACE(::testing::Message()
                     << t.name() << " on " << chip << " variant " << unsigned{variant});
        const std::shared_ptr<AsicUtils::AsicBase> object =
            Hardware::tryCreateTable(t.name(), chip, variant);
        ASSERT_NE(object, nullptr);
        const Entry entry(t.name(), chip, variant);
        expectPlacesAgree(entry, *object);
        expectFieldsAgree(entry, *object);
      }
    }
  }
}

TEST(LayerAgreesWithTheTables, NumbersBeyondTheOperationsParametersAreRefusedNotCut) {
  // 0x10000 is instance 0 and 2^32 entry 0 once cut to the operation's 16 and 32 bits.
  const Entry entry("EgressEditingTable", Hardware::BCM88690_B0);
  EXPECT_THROW(entry.place(0x10000, 0, 0), BadInput);
  EXPECT_THROW(entry.place(0, U64{1} << 32, 0), BadInput);
  EXPECT_THROW(entry.place(0, 0, 0x10000), BadInput);
  // A place made by hand is checked as place() checks it.
  EXPECT_THROW(entry.address(Place{0, entry.shape().entries, 0}), BadInput);
}

}  // namespace
}  // namespace Corvane::Checked
