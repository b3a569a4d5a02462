// Bulk images and addresses: for every table on chips of both sets, packing columns gives the
// images an Entry gives row by row, unpacking gives the columns back, and the addresses are the
// Entry's; every refusal comes before anything is written.

#include "corvane/checked/Bulk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "corvane/checked/Errors.h"
#include "corvane/checked/Table.h"
#include "corvane/checked/internal/Bulk.h"

namespace Corvane::Checked {
namespace {

// The fields a bulk call takes: those of at most 64 bits.
std::vector<Field> narrowFields(const Entry& e) {
  std::vector<Field> fields;
  for (const Field& f : e.fields()) {
    if (f.width <= 64) fields.push_back(f);
  }
  return fields;
}

U64 widest(const Field& f) { return f.width == 64 ? ~U64{0} : (U64{1} << f.width) - 1; }

// Every set of loops pack has that this processor runs, so that each is checked against the Entry.
std::vector<detail::Isa> isas() {
  std::vector<detail::Isa> all;
  for (const detail::Isa isa : {detail::Isa::baseline, detail::Isa::avx2}) {
    if (detail::runs(isa)) all.push_back(isa);
  }
  return all;
}

TEST(Bulk, PackAndUnpackAgreeWithTheEntryOnEveryTable) {
  std::mt19937_64 random(7);
  for (Hardware::ChipType chip : {Hardware::BCM88690_B0, Hardware::BCM88870_A0}) {
    for (const Table& t : tables()) {
      if (t.variants(chip) == 0) continue;
      SCOPED_TRACE(std::string(t.name()) + " on " + std::to_string(chip));
      const Entry layout(t.name(), chip);
      const std::vector<Field> fields = narrowFields(layout);
      constexpr std::size_t n = 5;
      std::vector<std::vector<U64>> values(fields.size(), std::vector<U64>(n));
      std::vector<Column> columns;
      for (std::size_t k = 0; k < fields.size(); ++k) {
        for (std::size_t i = 0; i < n; ++i) {
          // Row 0 all ones, the others random within the field.
          values[k][i] = i == 0 ? widest(fields[k]) : random() & widest(fields[k]);
        }
        columns.push_back({fields[k], values[k]});
      }
      const std::size_t width = layout.shape().width;
      std::vector<U32> words(n * width);
      for (const detail::Isa isa : isas()) {
        std::fill(words.begin(), words.end(), 0xdeadbeef);
        detail::pack(layout, columns, words, isa);
        for (std::size_t i = 0; i < n; ++i) {
          Entry row = layout;
          for (std::size_t k = 0; k < fields.size(); ++k)
            row.set(fields[k], fieldValue(values[k][i]));
          EXPECT_EQ(std::vector<U32>(words.begin() + i * width, words.begin() + (i + 1) * width),
                    row.words())
              << "row " << i << ", loops " << static_cast<int>(isa);
        }
      }
      // Unpacked, each column is what the Entry reads from the same image.
      std::vector<std::vector<U64>> back(fields.size(), std::vector<U64>(n));
      std::vector<ColumnOut> out;
      for (std::size_t k = 0; k < fields.size(); ++k) out.push_back({fields[k], back[k]});
      unpack(layout, words, out);
      for (std::size_t i = 0; i < n; ++i) {
        Entry row = layout;
        row.setWords(std::span<const U32>(words).subspan(i * width, width));
        for (std::size_t k = 0; k < fields.size(); ++k) {
          EXPECT_EQ(fieldValue(back[k][i]), row.get(fields[k]))
              << fields[k].info.name << " row " << i;
        }
      }
    }
  }
}

// Long runs cross the blocks pack works in and end in a partial step, packed and unpacked with
// every set of loops; the columns come in reverse order with the first repeated at the end (a
// later column wins), so that words take several passes and one pass rewrites bits an earlier one
// set. The tables: those with the most fields, whose words hold more fields than one pass takes,
// and one of each width.
TEST(Bulk, LongRunsPackAsTheEntryDoesRowByRow) {
  const Hardware::ChipType chip = Hardware::BCM88870_A0;
  std::vector<Entry> layouts;
  for (const Table& t : tables()) {
    if (t.variants(chip) != 0) layouts.emplace_back(t.name(), chip);
  }
  std::sort(layouts.begin(), layouts.end(), [](const Entry& a, const Entry& b) {
    return narrowFields(a).size() > narrowFields(b).size();
  });
  // The three with the most fields, and one of each width, for the loops that interleave words.
  std::vector<Entry> chosen(layouts.begin(), layouts.begin() + 3);
  for (const Entry& e : layouts) {
    const auto sameWidth = [&](const Entry& c) { return c.shape().width == e.shape().width; };
    if (std::none_of(chosen.begin(), chosen.end(), sameWidth)) chosen.push_back(e);
  }
  layouts = chosen;
  std::mt19937_64 random(11);
  for (const Entry& layout : layouts) {
    SCOPED_TRACE(layout.describe());
    std::vector<Field> fields = narrowFields(layout);
    std::reverse(fields.begin(), fields.end());
    fields.push_back(fields.front());
    constexpr std::size_t n = 1031;
    std::vector<std::vector<U64>> values(fields.size(), std::vector<U64>(n));
    std::vector<Column> columns;
    for (std::size_t k = 0; k < fields.size(); ++k) {
      for (U64& v : values[k]) v = random() & widest(fields[k]);
      columns.push_back({fields[k], values[k]});
    }
    const std::size_t width = layout.shape().width;
    std::vector<U32> words(n * width);
    for (const detail::Isa isa : isas()) {
      SCOPED_TRACE("loops " + std::to_string(static_cast<int>(isa)));
      std::fill(words.begin(), words.end(), 0xdeadbeef);
      detail::pack(layout, columns, words, isa);
      for (std::size_t i = 0; i < n; ++i) {
        Entry row = layout;
        for (std::size_t k = 0; k < fields.size(); ++k) {
          row.set(fields[k], fieldValue(values[k][i]));
        }
        ASSERT_EQ(std::vector<U32>(words.begin() + i * width, words.begin() + (i + 1) * width),
                  row.words())
            << "row " << i;
      }
      // Unpacked with the same loops, each column is what the Entry reads from the image.
      std::vector<std::vector<U64>> back(fields.size(), std::vector<U64>(n));
      std::vector<ColumnOut> out;
      for (std::size_t k = 0; k < fields.size(); ++k) out.push_back({fields[k], back[k]});
      detail::unpack(layout, words, out, isa);
      for (std::size_t i = 0; i < n; ++i) {
        Entry row = layout;
        row.setWords(std::span<const U32>(words).subspan(i * width, width));
        for (std::size_t k = 0; k < fields.size(); ++k) {
          ASSERT_EQ(fieldValue(back[k][i]), row.get(fields[k]))
              << fields[k].info.name << " row " << i;
        }
      }
      // A value too wide in the last, partial step is found there, and every word is cleared.
      const U64 kept = values[1][n - 1];
      values[1][n - 1] = widest(fields[1]) + 1;
      try {
        detail::pack(layout, columns, words, isa);
        ADD_FAILURE() << "a value too wide accepted";
      } catch (const BadInput& e) {
        EXPECT_EQ(std::string(e.what()).rfind("row " + std::to_string(n - 1) + ": ", 0), 0u)
            << e.what();
      }
      EXPECT_EQ(words, std::vector<U32>(words.size(), 0));
      values[1][n - 1] = kept;
    }
  }
}

TEST(Bulk, RefusalsLeaveNoImageHalfMade) {
  const Entry layout("EgressEditingTable", Hardware::BCM88690_B0);
  const Field f = layout.field("remarkProfile");
  const std::vector<U64> fine = {1, 2, 3};
  const std::vector<U64> tooWide = {1, widest(f) + 1, 3};
  const std::vector<U64> shorter = {1, 2};
  std::vector<U32> words(3 * layout.shape().width, 0x5a5a5a5a);
  const std::vector<U32> before = words;
  // A refusal of the sizes leaves the words as they were; one of a value, all zero.
  const auto refused = [&](std::vector<Column> columns, std::span<U32> out, const char* text,
                           const std::vector<U32>& after) {
    try {
      pack(layout, columns, out);
      ADD_FAILURE() << "accepted, expected: " << text;
    } catch (const BadInput& e) {
      EXPECT_NE(std::string(e.what()).find(text), std::string::npos) << e.what();
    }
    EXPECT_EQ(words, after);
  };
  refused({{f, fine}, {f, shorter}}, words,
          "column remarkProfile has 2 values where the first has 3", before);
  refused({{f, fine}}, std::span<U32>(words).first(words.size() - 1), "are not 3 images of",
          before);
  refused({{f, fine}, {f, tooWide}}, words, "row 1: value 0x", std::vector<U32>(words.size(), 0));

  std::vector<U32> addresses(2);
  EXPECT_THROW(Checked::addresses(layout, 0, 0, std::vector<U64>{0}, addresses), BadInput);
  try {
    Checked::addresses(layout, 0, 0, std::vector<U64>{0, layout.shape().entries}, addresses);
    ADD_FAILURE() << "an entry past the table accepted";
  } catch (const BadInput& e) {
    EXPECT_EQ(std::string(e.what()).rfind("row 1: ", 0), 0u) << e.what();
  }
  EXPECT_THROW(Checked::addresses(layout, layout.shape().instanceCount, 0, std::vector<U64>{0, 1},
                                  addresses),
               BadInput);
}

TEST(Bulk, AddressesAreTheEntrysOwn) {
  for (const char* name : {"EgressEditingTable", "VttPropagProfileMapping"}) {
    const Entry layout(name, Hardware::BCM88870_A0);
    const Shape& s = layout.shape();
    // A register has only entry 0.
    std::vector<U64> entries = {0};
    if (layout.table().isTable()) {
      for (U64 e = 1; e < s.entries; e += s.entries / 7 + 1) entries.push_back(e);
      entries.push_back(s.entries - 1);
    }
    for (U64 instance = 0; instance < s.instanceCount; ++instance) {
      std::vector<U32> address(entries.size());
      const EntryAddresses shared =
          Checked::addresses(layout, instance, s.arrayElements - 1, entries, address);
      for (std::size_t i = 0; i < entries.size(); ++i) {
        const Address a = layout.address(layout.place(instance, entries[i], s.arrayElements - 1));
        EXPECT_EQ(address[i], a.address);
        EXPECT_EQ(shared.aux, a.aux);
        EXPECT_EQ(shared.block, a.block);
      }
    }
  }
}

}  // namespace
}  // namespace Corvane::Checked
