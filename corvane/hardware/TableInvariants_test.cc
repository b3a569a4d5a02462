// Checks that hold by construction for every generated class on every chip and variant it has:
// every field set to ones gives the all-fields mask, access by name equals access by number, the
// field count and validity agree, and the address is base + entry at the first and last entry.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "corvane/hardware/CorvaneMetaInfo.h"

namespace {

using Hardware::detail::findPlacement;

TEST(TableInvariantsTest, EveryClassOnEveryChipAndVariant) {
  for (const Hardware::TableRecord& entry : Hardware::tableCatalogue()) {
    const Hardware::detail::Table& t = *entry.table;
    for (U32 chip = 0; chip < 32; ++chip) {
      const U32 variants = Hardware::detail::variantsOf(t, chip);
      EXPECT_EQ((t.chips >> chip) & 1, variants != 0 ? 1u : 0u) << t.name << " " << chip;
      for (U8 v = 0; v < 32; ++v) {
        if (((variants >> v) & 1) == 0) continue;
        SCOPED_TRACE(testing::Message() << t.name << " chip " << chip << " variant " << int(v));
        const auto chipType = static_cast<Hardware::ChipType>(chip);
        auto obj = entry.create(chipType, v);
        ASSERT_EQ(obj->len(), t.storageBytes);
        const U16 width = obj->width();
        ASSERT_LE(4u * width, t.storageBytes);

        // Every field set to ones, through its mask setter reached by name: the all-fields mask.
        std::array<U8, 32> ones{};
        U16 present = 0;
        for (U16 i = 0; i < t.fieldCount; ++i) {
          const auto& f = t.fields[i];
          const auto* p = findPlacement(f, chip, v);
          EXPECT_EQ(obj->isFieldValid(f.id), p != nullptr) << f.name;
          if (p == nullptr) {
            EXPECT_EQ(obj->fieldWidth(f.id), 0) << f.name;
            continue;
          }
          ++present;
          EXPECT_EQ(obj->fieldWidth(f.id), p->width) << f.name;
          EXPECT_EQ(obj->fieldOffset(f.id), p->offset) << f.name;
          for (unsigned b = p->offset; b < p->offset + p->width; ++b) {
            ones[b / 8] = static_cast<U8>(ones[b / 8] | 1u << (b % 8));
          }
          if (!Hardware::detail::isWide(f.type)) {
            // The same value by name and by number lands on the same bits.
            const U64 value = 0x5a5a5a5a5a5a5a5aull & Hardware::detail::lowMask(p->width);
            auto a = entry.create(chipType, v);
            auto b = entry.create(chipType, v);
            a->stringFieldIs(std::string(f.name), value);
            b->setField64(f.id, value);
            EXPECT_EQ(a->stringField(std::string(f.name), 0), value) << f.name;
            for (U16 k = 0; k < a->len(); ++k) ASSERT_EQ(a->buf()[k], b->buf()[k]) << f.name;
          }
        }
        EXPECT_EQ(obj->fieldCount(), present);
        const Raw8192 mask = obj->allFieldsMask();
        for (unsigned w = 0; w < mask.words.size(); ++w) {
          U32 expected = 0;
          if (w < width) {
            for (unsigned k = 0; k < 4; ++k) expected |= U32{ones[4 * w + k]} << (8 * k);
          }
          ASSERT_EQ(mask.words[w], expected) << "word " << w;
        }

        // The address runs from the base at entry 0 to base + last at the last entry.
        const auto* layout = Hardware::detail::findLayout(t, chip, v);
        ASSERT_NE(layout, nullptr);
        U32 address = 0, aux = 0, block = 0;
        const U32 last = t.isTable ? obj->entries() - 1 : 0;
        ASSERT_TRUE(obj->getSchanAddress(address, aux, block, 0, 0, 0));
        EXPECT_EQ(address, layout->address);
        ASSERT_TRUE(obj->getSchanAddress(address, aux, block, obj->instanceCount() - 1u, last, 0));
        EXPECT_EQ(address, layout->address + last);
        EXPECT_EQ(block, layout->instances[obj->instanceCount() - 1u].block);
      }
    }
  }
}

// The address operation answers its common calls inline, from an index of the class's layouts;
// every rule is in the checked way (detail::checkedSchanAddress). The two agree for every class,
// chip, variant and identifier the layout accepts, at the first and last entry of every array
// element, and on a register's extra identifier.
TEST(TableInvariantsTest, InlineAddressesAgreeWithTheCheckedWay) {
  for (const Hardware::TableRecord& entry : Hardware::tableCatalogue()) {
    const Hardware::detail::Table& t = *entry.table;
    for (U32 chip = 0; chip < 32; ++chip) {
      const U32 variants = Hardware::detail::variantsOf(t, chip);
      for (U8 v = 0; v < 32; ++v) {
        if (((variants >> v) & 1) == 0) continue;
        SCOPED_TRACE(testing::Message() << t.name << " chip " << chip << " variant " << int(v));
        const auto obj = entry.create(static_cast<Hardware::ChipType>(chip), v);
        const Hardware::detail::Layout& l = *Hardware::detail::findLayout(t, chip, v);
        const U32 identifiers = t.isTable ? l.instanceCount : l.instanceCount + 1u;
        for (U32 id = 0; id < identifiers; ++id) {
          for (U32 element = 0; element < l.arrayElements; ++element) {
            for (U32 tableEntry : {0u, t.isTable ? l.entries - 1 : 0u}) {
              U32 address = 1, aux = 2, block = 3;
              ASSERT_TRUE(obj->getSchanAddress(address, aux, block, static_cast<U16>(id),
                                               tableEntry, static_cast<U16>(element)));
              U32 checkedAddress = 1, checkedAux = 2, checkedBlock = 3;
              ASSERT_TRUE(Hardware::detail::checkedSchanAddress(
                  t, {chip, v, tableEntry, static_cast<U16>(id), static_cast<U16>(element)},
                  checkedAddress, checkedAux, checkedBlock));
              EXPECT_EQ(address, checkedAddress) << id << " " << element << " " << tableEntry;
              EXPECT_EQ(aux, checkedAux) << id << " " << element << " " << tableEntry;
              EXPECT_EQ(block, checkedBlock) << id << " " << element << " " << tableEntry;
            }
          }
        }
      }
    }
  }
}

}  // namespace
