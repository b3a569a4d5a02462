/*
 * Tests the Publisher and Observer pair through a recording observer: registration without
 * duplicates, the order in which observers learn added, removed and replaced members, and changes
 * to registrations, nested publications and destruction of the publisher made from within a
 * delivery. Publishers and observers live on the stack or in a unique_ptr, so their destructors
 * also exercise unregistration from both sides.
 */
#include "corvane/platform/Publisher.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr Pelago::FieldId kMembers = 3;

bool sameText(const std::string& a, const std::string& b) { return a == b; }

// Records what it learns as "+member" / "-member".
class Recorder : public Pelago::Observer {
 public:
  // Every change here concerns kMembers and carries a std::string, so member<int>() must give
  // nullptr because the stored type_info differs; a failing ASSERT_NE returns from this method,
  // skipping both the record and the hook.
  void handleChange(const Pelago::Change& change) override {
    EXPECT_EQ(change.fieldId(), kMembers);
    const std::string* member = change.member<std::string>();
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(change.member<int>(), nullptr);
    seen.push_back((change.added() ? "+" : "-") + *member);
    // The hook lets a test act from within the delivery, after the change has already been
    // recorded.
    if (onChange) onChange(change);
  }
  std::vector<std::string> seen;
  std::function<void(const Pelago::Change&)> onChange;
};

using Seen = std::vector<std::string>;

TEST(Publisher, EveryObserverLearnsAddedAndRemovedMembers) {
  Pelago::Publisher publisher;
  Recorder first, second;
  publisher.observerIs(first);
  publisher.observerIs(second);
  publisher.observerIs(first);  // already registered
  EXPECT_EQ(publisher.observerCount(), 2u);

  std::string a = "a", b = "b";
  publisher.publishChangeRecursive(kMembers, a, nullptr, sameText);
  // Old and new are the same text under sameText, so only the removal is delivered, not a removal
  // followed by an addition.
  publisher.publishChangeRecursive(kMembers, a, &a, sameText);
  // Different old and new: the old one is replaced.
  publisher.publishChangeRecursive(kMembers, b, &a, sameText);
  // The trace is "+a" from the addition, "-a" from the equal pair, then "-a" and "+b" from the
  // different pair.
  EXPECT_EQ(first.seen, (Seen{"+a", "-a", "-a", "+b"}));
  EXPECT_EQ(second.seen, first.seen);
}

TEST(Publisher, NothingReachesAnUnregisteredObserver) {
  Pelago::Publisher publisher;
  Recorder kept, dropped;
  publisher.observerIs(kept);
  publisher.observerIs(dropped);
  publisher.observerDel(dropped);
  publisher.observerDel(dropped);  // not registered: no effect
  std::string a = "a";
  publisher.publishChangeRecursive(kMembers, a, nullptr, sameText);
  EXPECT_EQ(kept.seen, Seen{"+a"});
  EXPECT_TRUE(dropped.seen.empty());
  {
    Recorder shortLived;
    publisher.observerIs(shortLived);
    EXPECT_EQ(publisher.observerCount(), 2u);
  }
  // The destructor of shortLived unregistered it through Observer::~Observer, bringing the count
  // back to one.
  EXPECT_EQ(publisher.observerCount(), 1u);
  publisher.publishChangeRecursive(kMembers, a, &a, sameText);
  EXPECT_EQ(kept.seen, (Seen{"+a", "-a"}));
}

TEST(Publisher, ObserversMayChangeRegistrationsDuringADelivery) {
  Pelago::Publisher publisher;
  Recorder selfRemoving, victim, late;
  std::string a = "a", b = "b";
  // The first observer unregisters itself and the next one, and registers a new one.
  selfRemoving.onChange = [&](const Pelago::Change&) {
    publisher.observerDel(selfRemoving);
    publisher.observerDel(victim);
    publisher.observerIs(late);
  };
  publisher.observerIs(selfRemoving);
  publisher.observerIs(victim);
  // During this delivery victim's slot becomes nullptr and is skipped, and late is appended past
  // the count taken at the start, so it misses this change; compaction after the delivery leaves
  // only late.
  publisher.publishChangeRecursive(kMembers, a, nullptr, sameText);
  EXPECT_EQ(selfRemoving.seen, Seen{"+a"});
  EXPECT_TRUE(victim.seen.empty());
  EXPECT_TRUE(late.seen.empty());  // registered during the delivery: later changes only
  EXPECT_EQ(publisher.observerCount(), 1u);
  publisher.publishChangeRecursive(kMembers, b, nullptr, sameText);
  EXPECT_EQ(late.seen, Seen{"+b"});
  EXPECT_EQ(selfRemoving.seen, Seen{"+a"});
}

TEST(Publisher, NestedPublicationsReachEveryone) {
  Pelago::Publisher publisher;
  Recorder echo, plain;
  std::string a = "a", b = "b";
  echo.onChange = [&](const Pelago::Change& change) {
    if (*change.member<std::string>() == "a") {
      publisher.publishChangeRecursive(kMembers, b, nullptr, sameText);
    }
  };
  publisher.observerIs(echo);
  publisher.observerIs(plain);
  // The nested "+b" publication reaches echo and then plain before the outer delivery moves on to
  // plain, which is why plain sees "+b" before "+a".
  publisher.publishChangeRecursive(kMembers, a, nullptr, sameText);
  EXPECT_EQ(echo.seen, (Seen{"+a", "+b"}));
  EXPECT_EQ(plain.seen, (Seen{"+b", "+a"}));
}

TEST(Publisher, AnObserverMayDestroyThePublisher) {
  auto publisher = std::make_unique<Pelago::Publisher>();
  Recorder destroyer, after;
  // Destroying the publisher marks the running delivery as gone, so the loop returns before
  // reaching after; it also erases itself from each observer's list, so their destructors have
  // nothing to forget.
  destroyer.onChange = [&](const Pelago::Change&) { publisher.reset(); };
  publisher->observerIs(destroyer);
  publisher->observerIs(after);
  std::string a = "a";
  publisher->publishChangeRecursive(kMembers, a, nullptr, sameText);
  EXPECT_EQ(destroyer.seen, Seen{"+a"});
  EXPECT_TRUE(after.seen.empty());
  EXPECT_EQ(publisher, nullptr);
}  // the observers' destructors must not touch the destroyed publisher (checked under ASan)

TEST(Publisher, WithoutObserversNothingIsCompared) {
  Pelago::Publisher publisher;
  int comparisons = 0;
  std::string a = "a", b = "b";
  // Without observers publishChangeRecursive returns before calling equality, so the lambda never
  // runs even though the two members differ.
  publisher.publishChangeRecursive(kMembers, a, &b, [&](const std::string&, const std::string&) {
    ++comparisons;
    return false;
  });
  EXPECT_EQ(comparisons, 0);
  EXPECT_FALSE(publisher.hasObservers());
}

}  // namespace
