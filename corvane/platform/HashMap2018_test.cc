/*
 * Exercises Quor::HashMap2018 as a set (key type only) and as a map (key and value type). Insert
 * refuses present keys and reports it through its bool. Lookup gives a writable pointer or
 * nullptr. Erase, by key or by iterator, may run while a walk over the container is under way.
 */
#include "corvane/platform/HashMap2018.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace {

TEST(HashMap2018, SetKeepsUniqueMembers) {
  Quor::HashMap2018<std::string> set;
  EXPECT_TRUE(set.insert("a"));
  EXPECT_TRUE(set.insert("b"));
  // A second insert of an equal key returns false and leaves the size at 2.
  EXPECT_FALSE(set.insert("a"));
  EXPECT_EQ(set.size(), 2u);
  ASSERT_NE(set.lookup("a"), nullptr);
  EXPECT_EQ(*set.lookup("a"), "a");
  EXPECT_EQ(set.lookup("c"), nullptr);
  EXPECT_TRUE(set.erase("a"));
  EXPECT_FALSE(set.erase("a"));
  EXPECT_FALSE(set.contains("a"));
  set.clear();
  EXPECT_TRUE(set.empty());
}

TEST(HashMap2018, MapInsertDoesNotOverwrite) {
  Quor::HashMap2018<int, std::string> map;
  EXPECT_TRUE(map.insert(1, "one"));
  // insert keeps the first value for a present key; only insertOrAssign replaces it, and the
  // pointer from lookup allows writing in place.
  EXPECT_FALSE(map.insert(1, "uno"));
  EXPECT_EQ(*map.lookup(1), "one");
  map.insertOrAssign(1, "uno");
  EXPECT_EQ(*map.lookup(1), "uno");
  *map.lookup(1) = "eins";
  const auto& constMap = map;
  EXPECT_EQ(*constMap.lookup(1), "eins");
  EXPECT_EQ(constMap.lookup(2), nullptr);
}

// A member that counts its copies: inserting a present member must not copy it.
struct Tracked {
  int key;
  int* copies;
  Tracked(int k, int* c) : key(k), copies(c) {}
  Tracked(const Tracked& o) : key(o.key), copies(o.copies) { ++*copies; }
  Tracked& operator=(const Tracked&) = default;
  bool operator==(const Tracked& o) const { return key == o.key; }
};
struct TrackedHash {
  unsigned seed = 0;
  std::size_t operator()(const Tracked& t) const { return std::hash<int>{}(t.key) ^ seed; }
};

TEST(HashMap2018, InsertingAPresentMemberCopiesNothing) {
  int copies = 0;
  // The hasher is passed as an object, so its state (the seed) goes into the set along with it.
  Quor::HashMap2018<Tracked, void, TrackedHash> set(TrackedHash{0x5eed});
  EXPECT_TRUE(set.insert(Tracked(7, &copies)));
  // Tracked declares a copy constructor, so it has no implicit move constructor, and even this
  // temporary is copied once into the set.
  EXPECT_EQ(copies, 1);
  EXPECT_FALSE(set.insert(Tracked(7, &copies)));
  // The count is still 1: the present key was found before any copy was made.
  EXPECT_EQ(copies, 1);
}

// Every member deleted while the walk stands on it, both ways a walk may do it.
TEST(HashMap2018, DeletingEveryMemberWhileIterating) {
  for (bool throughIterator : {true, false}) {
    Quor::HashMap2018<int> set;
    for (int i = 0; i < 100; ++i) set.insert(i);
    std::vector<bool> seen(100, false);
    // The second branch steps past the member before erasing it by key, so it needs erase to leave
    // the other iterator valid.
    for (auto it = set.begin(); it != set.end();) {
      int member = *it;
      seen[static_cast<std::size_t>(member)] = true;
      if (throughIterator) {
        it = set.erase(it);
      } else {
        ++it;
        EXPECT_TRUE(set.erase(member));
      }
    }
    EXPECT_TRUE(set.empty()) << throughIterator;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 100) << throughIterator;
  }
}

TEST(HashMap2018, DeletingSomeMembersWhileIteratingKeepsTheRest) {
  Quor::HashMap2018<int, int> map;
  for (int i = 0; i < 50; ++i) map.insert(i, i * i);
  for (auto it = map.begin(); it != map.end();) {
    // erase(it) returns the iterator after the erased member; odd keys are removed, leaving the 25
    // even ones of 0..49.
    it = it->first % 2 ? map.erase(it) : std::next(it);
  }
  ASSERT_EQ(map.size(), 25u);
  for (const auto& [key, value] : map) {
    EXPECT_EQ(key % 2, 0);
    EXPECT_EQ(value, key * key);
  }
}

}  // namespace
