#include "corvane/platform/Node.h"

#include <gtest/gtest.h>

#include <thread>
#include <utility>
#include <vector>

namespace {

// Counts live instances so that tests see exactly when a node is freed.
class Counted : public Pelago::Node {
 public:
  using Ptr = Pelago::Ptr<Counted>;
  explicit Counted(int* live) : live_(live) { ++*live_; }
  Counted(const Counted& other) : Node(other), live_(other.live_) { ++*live_; }
  ~Counted() override { --*live_; }

 private:
  int* live_;
};

class Derived : public Counted {
 public:
  using Counted::Counted;
};

TEST(Node, FreedWithTheLastHandle) {
  int live = 0;
  Counted::Ptr first(new Counted(&live));
  EXPECT_EQ(first->useCount(), 1u);
  {
    Counted::Ptr copy = first;
    Counted::Ptr assigned;
    assigned = copy;
    EXPECT_EQ(first->useCount(), 3u);
    Counted::Ptr moved = std::move(copy);
    EXPECT_FALSE(copy);  // NOLINT(bugprone-use-after-move): a moved-from handle is empty
    EXPECT_EQ(first->useCount(), 3u);
  }
  EXPECT_EQ(first->useCount(), 1u);
  EXPECT_EQ(live, 1);
  first.reset();
  EXPECT_EQ(live, 0);
}

TEST(Node, AssignmentReleasesThePreviousNode) {
  int live = 0;
  auto a = Pelago::makeNode<Counted>(&live);
  auto b = Pelago::makeNode<Counted>(&live);
  EXPECT_EQ(live, 2);
  a = b;
  EXPECT_EQ(live, 1);
  EXPECT_EQ(b->useCount(), 2u);
  auto& alias = a;
  a = alias;  // self-assignment keeps the node
  EXPECT_EQ(b->useCount(), 2u);
  b = nullptr;
  a = std::move(alias);
  EXPECT_EQ(live, 1);
  a = nullptr;
  EXPECT_EQ(live, 0);
}

TEST(Node, ConversionsAndCastsShareTheCount) {
  int live = 0;
  Pelago::Ptr<Derived> derived = Pelago::makeNode<Derived>(&live);
  Pelago::Ptr<Counted> base = derived;
  Pelago::Ptr<const Pelago::Node> node = base;
  EXPECT_EQ(derived->useCount(), 3u);
  EXPECT_EQ(node, derived);
  EXPECT_EQ(Pelago::dynamicPtrCast<Derived>(base), derived);
  EXPECT_EQ(Pelago::dynamicPtrCast<Derived>(Pelago::makeNode<Counted>(&live)), nullptr);
  derived.reset();
  base.reset();
  EXPECT_EQ(live, 1);
  node.reset();
  EXPECT_EQ(live, 0);
}

// A node holds its creator's use from construction: 1, which the first handle made from the raw
// pointer adopts; a handle made later from the same pointer adds a use like a copy.
TEST(Node, UseCountIsOneFromConstructionAndTheFirstHandleAdoptsIt) {
  int live = 0;
  const Counted direct(&live);
  auto* const raw = new Counted(&live);
  const U32 created = raw->useCount();
  Counted::Ptr first(raw);
  const U32 adopted = first->useCount();
  Counted::Ptr again(raw);
  const struct {
    const char* what;
    U32 count;
    U32 expected;
  } rows[] = {
      {"constructed directly", direct.useCount(), 1},
      {"allocated, before any handle", created, 1},
      {"its first handle", adopted, 1},
      {"a second handle from the raw pointer", first->useCount(), 2},
  };
  for (const auto& row : rows) EXPECT_EQ(row.count, row.expected) << row.what;
  EXPECT_FALSE(direct.heldByHandle());
  EXPECT_TRUE(raw->heldByHandle());
  first.reset();
  again.reset();
  EXPECT_EQ(live, 1);  // the direct one
}

TEST(Node, ACopiedNodeStartsWithoutUsers) {
  int live = 0;
  auto original = Pelago::makeNode<Counted>(&live);
  auto copy = Pelago::Ptr<Counted>(new Counted(*original));
  EXPECT_EQ(original->useCount(), 1u);
  EXPECT_EQ(copy->useCount(), 1u);
  copy.reset();
  EXPECT_EQ(live, 1);
}

// Handles copied and dropped on several threads keep an exact count.
TEST(Node, CountIsExactUnderConcurrentHandles) {
  int live = 0;
  auto shared = Pelago::makeNode<Counted>(&live);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&shared] {
      for (int i = 0; i < 20000; ++i) {
        Counted::Ptr copy = shared;
        Counted::Ptr another = copy;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(shared->useCount(), 1u);
  shared.reset();
  EXPECT_EQ(live, 0);
}

// A node may choose what happens when its last user goes, e.g. return itself to a pool.
class Pooled : public Pelago::Node {
 public:
  explicit Pooled(int* released) : released_(released) {}

 protected:
  void lastUserGone() noexcept override { ++*released_; }

 private:
  int* released_;
};

TEST(Node, LastUserGoneRunsOnceWhenTheCountReachesZero) {
  int released = 0;
  Pooled pooled(&released);
  {
    Pelago::Ptr<Pooled> a(&pooled);
    Pelago::Ptr<Pooled> b = a;
  }
  EXPECT_EQ(released, 1);
  EXPECT_EQ(pooled.useCount(), 0u);
}

}  // namespace
