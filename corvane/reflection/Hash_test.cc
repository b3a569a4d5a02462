/*
 * Checks the hashing helpers. Equal values hash equal across string types, integer widths,
 * enumerations, Raw words and self-hashing types. Seed, value and mix order each change the
 * result. Consecutive integers must spread over the whole 64-bit word, and the two primitives must
 * match reference values.
 */
#include "corvane/reflection/Hash.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Chained satisfies SelfHashing, so hashSingleAttr hands the seed to its hash member instead of
// mixing a word.
struct Chained {
  U64 v;
  U64 hash(U64 seed) const { return Quor::HashState(seed).mix(v).value(); }
};

enum Colour : U8 { red, green };

TEST(Hash, EqualValuesHashEqual) {
  const std::string a = "et1";
  const std::string b = std::string("e") + "t1";
  EXPECT_EQ(Quor::hashSingleAttr(0, a), Quor::hashSingleAttr(0, b));
  EXPECT_EQ(Quor::hashSingleAttr(7, a), Quor::hashSingleAttr(7, std::string_view("et1")));
  // Every integral type reaches mixWord through static_cast<U64>, so width does not matter.
  EXPECT_EQ(Quor::hashSingleAttr(0, U8{5}), Quor::hashSingleAttr(0, U64{5}))
      << "integers hash by value whatever their width";
  // An enumeration is cast to its underlying type, then to U64, so green (1) hashes like the int
  // 1.
  EXPECT_EQ(Quor::hashSingleAttr(0, green), Quor::hashSingleAttr(0, 1));
  Raw128 r1, r2;
  r1.words[3] = r2.words[3] = 9;
  EXPECT_EQ(Quor::hashSingleAttr(0, r1), Quor::hashSingleAttr(0, r2));
  // Chaining passes seed 3 into Chained::hash, which mixes 4 into a HashState started from that
  // seed.
  EXPECT_EQ(Quor::hashSingleAttr(3, Chained{4}), Quor::HashState(3).mix(U64{4}).value());
}

TEST(Hash, SeedValueAndOrderChangeTheResult) {
  EXPECT_NE(Quor::hashSingleAttr(0, 1), Quor::hashSingleAttr(1, 1));
  EXPECT_NE(Quor::hashSingleAttr(0, 1), Quor::hashSingleAttr(0, 2));
  EXPECT_NE(Quor::HashState(0).mix(1).mix(2).value(), Quor::HashState(0).mix(2).mix(1).value());
  // Each string is its own mixWord step, with fmix64 of its length folded into its FNV value, so
  // the split point changes the result.
  EXPECT_NE(Quor::HashState(0).mix(std::string("ab")).mix(std::string("c")).value(),
            Quor::HashState(0).mix(std::string("a")).mix(std::string("bc")).value());
  EXPECT_NE(Quor::hashSingleAttr(0, std::string()), Quor::hashSingleAttr(0, std::string(1, '\0')));
  EXPECT_NE(Quor::hashSingleAttr(0, false), Quor::hashSingleAttr(0, true));
}

TEST(Hash, SmallInputsSpreadOverTheWord) {
  // A well-mixed hash gives distinct values for nearby inputs and flips about half the bits.
  std::set<U64> seen;
  int totalFlips = 0;
  for (U64 i = 0; i < 1000; ++i) {
    const U64 h = Quor::hashSingleAttr(Quor::HashHelper::hashSeed32(), i);
    seen.insert(h);
    totalFlips +=
        __builtin_popcountll(h ^ Quor::hashSingleAttr(Quor::HashHelper::hashSeed32(), i + 1));
  }
  EXPECT_EQ(seen.size(), 1000u);
  // For a good 64-bit mix, consecutive inputs flip about 32 bits on average; ±2 leaves room for
  // statistical spread.
  EXPECT_NEAR(totalFlips / 1000.0, 32.0, 2.0);
}

TEST(Hash, FinaliserMatchesMurmur3) {
  // Reference values of MurmurHash3's fmix64 and of 64-bit FNV-1a.
  EXPECT_EQ(Quor::detail::fmix64(0), 0u);
  EXPECT_EQ(Quor::detail::fmix64(1), 0xb456bcfc34c2cb2cULL);
  // With no bytes the loop never runs, so the result is the FNV offset basis.
  EXPECT_EQ(Quor::detail::fnv1a64(""), 0xcbf29ce484222325ULL);
  EXPECT_EQ(Quor::detail::fnv1a64("a"), 0xaf63dc4c8601ec8cULL);
}

}  // namespace
