/*
 * Tests the six set entities declared in QosConfigEntities.h, first through their own operations
 * and then through the reflection registry. The two QosCodefConfig sets share one typed suite.
 * RequestSide and ResponseSide map the request and response names onto add, del, delAll and set,
 * and a Recorder observer logs every published change so tests can compare content and order. The
 * four interface sets share a second typed suite, in which free helpers choose the singular intf
 * names for TcDpToDscpMapToIntf and intfs for the others at compile time. Heap accounting is
 * checked against each class's memAllocationTracker_, always relative to counts read at the start
 * of a test, because other tests in the process move the same counters.
 */
#include "corvane/qos/types/QosConfigEntities.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "corvane/reflection/ModuleRegistry.h"

namespace Corvane {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// Builds a set member from a chip name and a numeric interface id; config("fap0", 7) is the member
// the Recorder writes as fap0/7.
QosCodefConfig config(const char* fapName, U64 intf) {
  return QosCodefConfig(fapName, Ilvo::IntfId(intf));
}

// Records every change as "+fap/intf" or "-fap/intf"; onChange runs after recording.
class Recorder : public Pelago::Observer {
 public:
  // Every change published by either QosCodefConfig set must carry collectionFieldId and a
  // QosCodefConfig member. ASSERT_NE returns from this handler only, so a change without a member
  // records nothing and skips onChange.
  void handleChange(const Pelago::Change& change) override {
    EXPECT_EQ(change.fieldId(), QosCodefConfigRequest::collectionFieldId);
    const QosCodefConfig* member = change.member<QosCodefConfig>();
    ASSERT_NE(member, nullptr);
    // The entry is the sign, the fapName, a slash and the interface's numeric value; removing
    // config("fap1", 3) records "-fap1/3".
    seen.push_back((change.added() ? "+" : "-") + member->fapName() + "/" +
                   std::to_string(member->intfId().value()));
    // Runs while the publish is still in progress, after the entry is already in seen, so a test
    // can read or alter the entity at that moment.
    if (onChange) onChange(*member);
  }
  // Entries in the order the observer was called, including changes made from inside onChange.
  std::vector<std::string> seen;
  // Empty unless a test sets it; it is called with the member of each change.
  std::function<void(const QosCodefConfig&)> onChange;
};

// The request and the response entity under one interface, so that each behaviour is tested
// once for both.
struct RequestSide {
  using Entity = QosCodefConfigRequest;
  // make goes through the free factory and makeStatic through the static member; the first test
  // requires both to behave the same.
  static Entity::Ptr make(const std::string& name) { return qosCodefConfigRequestFactory(name); }
  static Entity::Ptr makeStatic(const std::string& name) {
    return Entity::QosCodefConfigRequestIs(name);
  }
  // del passes on the entity's result: true only if the member was present.
  static void add(Entity& e, const QosCodefConfig& m) { e.requestIs(m); }
  static bool del(Entity& e, const QosCodefConfig& m) { return e.requestDel(m); }
  static void delAll(Entity& e) { e.requestDelAll(); }
  // Returns the stored set by reference, so a test reading it later sees later changes.
  static const Entity::MemberSet& set(const Entity& e) { return e.request(); }
};
// Mirrors RequestSide with the response-named operations, so every typed test runs once per class.
struct ResponseSide {
  using Entity = QosCodefConfigResponse;
  static Entity::Ptr make(const std::string& name) { return qosCodefConfigResponseFactory(name); }
  static Entity::Ptr makeStatic(const std::string& name) {
    return Entity::QosCodefConfigResponseIs(name);
  }
  static void add(Entity& e, const QosCodefConfig& m) { e.responseIs(m); }
  static bool del(Entity& e, const QosCodefConfig& m) { return e.responseDel(m); }
  static void delAll(Entity& e) { e.responseDelAll(); }
  static const Entity::MemberSet& set(const Entity& e) { return e.response(); }
};

// Each test gets a new entity named agent and a Recorder that observes nothing until the test
// registers it.
template <class Side>
class CodefConfigSet : public ::testing::Test {
 protected:
  using Entity = typename Side::Entity;
  typename Entity::Ptr entity = Side::make("agent");
  Recorder recorder;
};
using Sides = ::testing::Types<RequestSide, ResponseSide>;
// Instantiates every CodefConfigSet test for both sides.
TYPED_TEST_SUITE(CodefConfigSet, Sides);

TYPED_TEST(CodefConfigSet, FactoriesGiveAFreshNamedEntityHeldByOneHandle) {
  using Side = TypeParam;
  // Both factories must give the name back, an empty set, a publisher with no observers and a use
  // count of 1, the returned handle being the only use.
  for (const auto& made : {Side::make("a"), Side::makeStatic("a")}) {
    EXPECT_EQ(made->name(), "a");
    EXPECT_EQ(made->useCount(), 1u);
    EXPECT_TRUE(Side::set(*made).empty());
    ASSERT_NE(made->publisher(), nullptr);
    EXPECT_FALSE(made->publisher()->hasObservers());
  }
  EXPECT_NE(Side::make("a"), Side::make("a"));  // a new entity on every call
}

// Membership is by value, so the second add of an equal member neither grows the set nor
// publishes; the Recorder holds a single +fap0/7.
TYPED_TEST(CodefConfigSet, AddingAMemberTwiceKeepsOneAndPublishesOnce) {
  using Side = TypeParam;
  this->entity->publisher()->observerIs(this->recorder);
  Side::add(*this->entity, config("fap0", 7));
  Side::add(*this->entity, config("fap0", 7));
  EXPECT_EQ(Side::set(*this->entity).size(), 1u);
  EXPECT_THAT(this->recorder.seen, ElementsAre("+fap0/7"));
}

// Equality needs both fields to match: three members that differ in chip or in interface are all
// kept, while fap1/8, made of parts that are each present, is absent.
TYPED_TEST(CodefConfigSet, MembersAreChipAndInterfacePairs) {
  using Side = TypeParam;
  Side::add(*this->entity, config("fap0", 7));
  Side::add(*this->entity, config("fap0", 8));  // same chip, other interface
  Side::add(*this->entity, config("fap1", 7));  // same interface, other chip
  EXPECT_EQ(Side::set(*this->entity).size(), 3u);
  EXPECT_TRUE(Side::set(*this->entity).contains(config("fap0", 8)));
  EXPECT_FALSE(Side::set(*this->entity).contains(config("fap1", 8)));
}

// The observer is registered after the add so that only deletions are recorded. Members that
// differ in one field return false and publish nothing; the real deletion returns true once, and
// repeating it returns false with no second notice.
TYPED_TEST(CodefConfigSet, DeletionReportsMembershipAndPublishesOnlyRemovals) {
  using Side = TypeParam;
  Side::add(*this->entity, config("fap0", 7));
  this->entity->publisher()->observerIs(this->recorder);
  EXPECT_FALSE(Side::del(*this->entity, config("fap0", 8)));
  EXPECT_FALSE(Side::del(*this->entity, config("fap1", 7)));
  EXPECT_THAT(this->recorder.seen, IsEmpty());
  EXPECT_TRUE(Side::del(*this->entity, config("fap0", 7)));
  EXPECT_FALSE(Side::del(*this->entity, config("fap0", 7)));
  EXPECT_THAT(this->recorder.seen, ElementsAre("-fap0/7"));
  EXPECT_TRUE(Side::set(*this->entity).empty());
}

// With an observer, delAll publishes one removal per member in no fixed order, hence
// UnorderedElementsAre. Without one, it still empties the set and the unregistered Recorder stays
// empty.
TYPED_TEST(CodefConfigSet, DeletingAllPublishesOneRemovalPerMemberOnlyWhenObserved) {
  using Side = TypeParam;
  for (bool observed : {true, false}) {
    SCOPED_TRACE(observed ? "observed" : "not observed");
    // Each round has its own entity and Recorder, so the observed round's output cannot show up in
    // the unobserved one.
    auto entity = Side::make("agent");
    Recorder recorder;
    for (U64 intf : {1, 2, 3}) Side::add(*entity, config("fap0", intf));
    if (observed) entity->publisher()->observerIs(recorder);
    Side::delAll(*entity);
    EXPECT_TRUE(Side::set(*entity).empty());
    if (observed) {
      EXPECT_THAT(recorder.seen, UnorderedElementsAre("-fap0/1", "-fap0/2", "-fap0/3"));
    } else {
      EXPECT_THAT(recorder.seen, IsEmpty());
    }
  }
}

// begin() of a one-member set is that member, so del receives a reference to the very element it
// erases. The long chip name makes a damaged copy show in the recorded text, which must still read
// in full with interface 5.
TYPED_TEST(CodefConfigSet, DeletingTheStoredMemberItselfPublishesAnIntactCopy) {
  using Side = TypeParam;
  Side::add(*this->entity, config("a-chip-name-longer-than-small-strings", 5));
  this->entity->publisher()->observerIs(this->recorder);
  // The argument refers into the set: the erasure must not free what the observers read.
  EXPECT_TRUE(Side::del(*this->entity, *Side::set(*this->entity).begin()));
  EXPECT_THAT(this->recorder.seen, ElementsAre("-a-chip-name-longer-than-small-strings/5"));
}

// onChange asks the set whether the member is present while the observer is being told. The add
// must already be visible (true) and the delete already applied (false), so publishing follows the
// change.
TYPED_TEST(CodefConfigSet, ObserversSeeTheSetAfterTheChange) {
  using Side = TypeParam;
  std::vector<bool> memberWhenTold;
  this->recorder.onChange = [&](const QosCodefConfig& member) {
    memberWhenTold.push_back(Side::set(*this->entity).contains(member));
  };
  this->entity->publisher()->observerIs(this->recorder);
  Side::add(*this->entity, config("fap0", 1));
  Side::del(*this->entity, config("fap0", 1));
  EXPECT_THAT(memberWhenTold, ElementsAre(true, false));
}

// Members fap0/1 to fap0/6 are added before the observer is set up, so no additions are recorded.
TYPED_TEST(CodefConfigSet, DeletingAllToleratesObserversThatChangeTheSet) {
  using Side = TypeParam;
  for (U64 intf = 1; intf <= 6; ++intf) Side::add(*this->entity, config("fap0", intf));
  // Each removal of an odd interface also removes the next even one, through the entity.
  this->recorder.onChange = [&](const QosCodefConfig& member) {
    if (member.intfId().value() % 2 == 1) {
      Side::del(*this->entity, config("fap0", member.intfId().value() + 1));
    }
  };
  this->entity->publisher()->observerIs(this->recorder);
  Side::delAll(*this->entity);
  EXPECT_TRUE(Side::set(*this->entity).empty());
  EXPECT_EQ(this->recorder.seen.size(), 6u);  // every member's removal, once
  EXPECT_EQ(std::set<std::string>(this->recorder.seen.begin(), this->recorder.seen.end()).size(),
            6u);
}

TYPED_TEST(CodefConfigSet, AnObserverMayReleaseTheEntity) {
  using Side = TypeParam;
  using Entity = typename Side::Entity;
  // liveBefore anchors the tracker, because entities from other tests may still be live.
  const U64 liveBefore = Entity::memAllocationTracker_.live();
  auto entity = Side::make("agent");
  // raw is used for the calls below, so the entity must outlive the handle that the observer drops
  // on its first call.
  Entity* raw = entity.get();
  Side::add(*raw, config("fap0", 1));
  Side::add(*raw, config("fap0", 2));
  Recorder recorder;
  // entity is captured by reference, so the first change clears the test's only handle.
  recorder.onChange = [&](const QosCodefConfig&) { entity = nullptr; };
  raw->publisher()->observerIs(recorder);
  // The walk holds the entity until it ends: both removals are published, then it goes.
  Side::delAll(*raw);
  EXPECT_EQ(recorder.seen.size(), 2u);
  // Once delAll has returned, the entity is freed and the tracker is back at liveBefore.
  EXPECT_EQ(Entity::memAllocationTracker_.live(), liveBefore);

  // Single changes touch nothing of the entity after publishing.
  entity = Side::make("agent");
  raw = entity.get();
  raw->publisher()->observerIs(recorder);
  // The recorder still has the onChange that clears entity, so the add itself drops the last
  // handle; raw must not be used after this call.
  Side::add(*raw, config("fap0", 3));
  EXPECT_EQ(entity, nullptr);
  EXPECT_EQ(Entity::memAllocationTracker_.live(), liveBefore);
}

// Concerns the request class alone: a default-constructed QosCodefConfig, the false member, is
// stored and then found by the one-argument request getter.
TEST(CodefConfigSet, AFalseMemberIsAcceptedByTheDirectOperations) {
  // Only the reflection refuses false members (see Reflection below).
  auto request = qosCodefConfigRequestFactory("agent");
  request->requestIs(QosCodefConfig());
  EXPECT_TRUE(request->request(QosCodefConfig()));
}

// ---- The interface sets ----

template <class E>
struct IntfSide;
// Each interface class is given a key to construct it with; keyOf must read the same value back.
template <>
struct IntfSide<CosToTcMapToIntf> {
  static QosLib::QosMap key() { return QosLib::QosMap("cos-map", 1, 2); }
};
template <>
struct IntfSide<DscpToTcMapToIntf> {
  static QosLib::QosMap key() { return QosLib::QosMap("dscp-map", 3, 4); }
};
template <>
struct IntfSide<ExpToTcProfileToIntf> {
  static Qos::ExpToTcProfileName key() { return Qos::ExpToTcProfileName("exp-profile"); }
};
template <>
struct IntfSide<TcDpToDscpMapToIntf> {
  static Qos::DscpRewriteMapName key() { return Qos::DscpRewriteMapName("rewrite-map"); }
};

// The operations under their own names: intfs for three classes, intf for the fourth.
template <class E>
void add(E& e, Ilvo::IntfId id) {
  // if constexpr discards the branch not taken, so the call to a member E lacks is never compiled;
  // the helpers below use the same pattern.
  if constexpr (std::is_same_v<E, TcDpToDscpMapToIntf>) {
    e.intfIs(id);
  } else {
    e.intfsIs(id);
  }
}
template <class E>
bool del(E& e, Ilvo::IntfId id) {
  if constexpr (std::is_same_v<E, TcDpToDscpMapToIntf>) {
    return e.intfDel(id);
  } else {
    return e.intfsDel(id);
  }
}
template <class E>
void delAll(E& e) {
  if constexpr (std::is_same_v<E, TcDpToDscpMapToIntf>) {
    e.intfDelAll();
  } else {
    e.intfsDelAll();
  }
}
template <class E>
const typename E::MemberSet& set(const E& e) {
  if constexpr (std::is_same_v<E, TcDpToDscpMapToIntf>) {
    return e.intf();
  } else {
    return e.intfs();
  }
}
// The one-argument getter answers membership instead of returning the set.
template <class E>
bool has(const E& e, Ilvo::IntfId id) {
  if constexpr (std::is_same_v<E, TcDpToDscpMapToIntf>) {
    return e.intf(id);
  } else {
    return e.intfs(id);
  }
}
// Three key names serve four classes: profileName, mapName, and qosMap, shared by the two map
// classes.
template <class E>
const auto& keyOf(const E& e) {
  if constexpr (std::is_same_v<E, ExpToTcProfileToIntf>) {
    return e.profileName();
  } else if constexpr (std::is_same_v<E, TcDpToDscpMapToIntf>) {
    return e.mapName();
  } else {
    return e.qosMap();
  }
}

// An empty fixture; each test builds its own entities from IntfSide<E>::key().
template <class E>
class IntfSet : public ::testing::Test {};
using IntfEntities = ::testing::Types<CosToTcMapToIntf, DscpToTcMapToIntf, ExpToTcProfileToIntf,
                                      TcDpToDscpMapToIntf>;
TYPED_TEST_SUITE(IntfSet, IntfEntities);

// Unlike the QosCodefConfig sets, these classes have a null publisher. setVersion is read after
// two real additions and must stay the same through a repeated add and a failed delete, so only
// real changes bump it.
TYPED_TEST(IntfSet, AddsAndDeletesInterfacesIdempotently) {
  using E = TypeParam;
  // Built on the stack, with no handle, unlike the factory-made QosCodefConfig sets.
  E entity(IntfSide<E>::key());  // the host builds these directly
  EXPECT_EQ(keyOf(entity), IntfSide<E>::key());
  EXPECT_EQ(entity.publisher(), nullptr);

  // One id is made from a name and one from a number; both forms must be stored and told apart.
  const Ilvo::IntfId named("Ethernet1"), numbered(42);
  add(entity, named);
  add(entity, numbered);
  const U64 version = entity.setVersion();
  add(entity, numbered);  // present: nothing changes
  EXPECT_EQ(entity.setVersion(), version);
  EXPECT_EQ(set(entity).size(), 2u);
  EXPECT_TRUE(has(entity, named));
  EXPECT_FALSE(has(entity, Ilvo::IntfId(43)));

  EXPECT_FALSE(del(entity, Ilvo::IntfId(43)));
  EXPECT_EQ(entity.setVersion(), version);
  EXPECT_TRUE(del(entity, numbered));
  EXPECT_FALSE(del(entity, numbered));
  // After the deletions, the set's contents are exactly the named id.
  EXPECT_THAT(std::vector<Ilvo::IntfId>(set(entity).begin(), set(entity).end()),
              ElementsAre(named));

  add(entity, numbered);
  delAll(entity);
  EXPECT_TRUE(set(entity).empty());
  delAll(entity);  // on an empty set
  EXPECT_TRUE(set(entity).empty());
}

// Counters are compared relative to their starting values, because the trackers are static and
// shared by every test of the class.
TYPED_TEST(IntfSet, HeapEntitiesAreCountedUntilTheLastHandleGoes) {
  using E = TypeParam;
  const AllocationTracker& tracker = E::memAllocationTracker_;
  const U64 allocations = tracker.allocations(), releases = tracker.releases();
  const U64 liveBytes = tracker.liveBytes();
  {
    // Allocations are counted only for heap entities, so this one leaves allocations where they
    // were.
    E onStack(IntfSide<E>::key());  // not a heap allocation: not counted
    add(onStack, Ilvo::IntfId(1));
  }
  EXPECT_EQ(tracker.allocations(), allocations);
  auto held = Pelago::makeNode<E>(IntfSide<E>::key());
  add(*held, Ilvo::IntfId(1));
  // Copying the handle shares the entity, so there is no second allocation.
  auto second = held;
  EXPECT_EQ(tracker.allocations(), allocations + 1);
  // liveBytes grows by exactly sizeof(E) even though the set already holds a member, so only the
  // entity object is counted.
  EXPECT_EQ(tracker.liveBytes(), liveBytes + sizeof(E));
  held = nullptr;
  // Dropping one of two handles releases nothing; the release comes with the last handle.
  EXPECT_EQ(tracker.releases(), releases);  // one handle is left
  second = nullptr;
  EXPECT_EQ(tracker.releases(), releases + 1);
  EXPECT_EQ(tracker.liveBytes(), liveBytes);
}

// An entity's use count is 1 from its construction, the creator's use; the first handle adopts it
// and every further handle adds one, so that the counts seen through handles stay 1 for a new
// entity and the tracker is back where it was when the last handle goes.
TYPED_TEST(IntfSet, UseCountIsOneFromConstructionAndTheFirstHandleAdoptsIt) {
  using E = TypeParam;
  const AllocationTracker& tracker = E::memAllocationTracker_;
  const U64 live = tracker.live();
  const E direct(IntfSide<E>::key());
  // An entity from a plain new is counted like one from makeNode, which the later live + 2 check
  // confirms: one each for raw and made, while direct is on the stack.
  E* const raw = new E(IntfSide<E>::key());
  const U32 created = raw->useCount();
  typename E::Ptr first(raw);
  const U32 adopted = first->useCount();
  typename E::Ptr second = first;
  const U32 copied = first->useCount();
  // Dropping the second handle brings the count back to 1 without freeing, because first still
  // holds the entity.
  second = nullptr;
  typename E::Ptr made = Pelago::makeNode<E>(IntfSide<E>::key());
  const struct {
    const char* what;
    U32 count;
    U32 expected;
  } rows[] = {
      {"constructed directly", direct.useCount(), 1},
      {"allocated, before any handle", created, 1},
      {"its first handle", adopted, 1},
      {"a second handle", copied, 2},
      {"the second handle dropped", first->useCount(), 1},
      {"made by makeNode", made->useCount(), 1},
  };
  // The counts are gathered first and checked in one loop, so each failure names its stage.
  for (const auto& row : rows) EXPECT_EQ(row.count, row.expected) << row.what;
  // heldByHandle tells a stack entity apart from one that a handle owns.
  EXPECT_FALSE(direct.heldByHandle());
  EXPECT_TRUE(first->heldByHandle());
  EXPECT_EQ(tracker.live(), live + 2);
  first = nullptr;
  made = nullptr;
  EXPECT_EQ(tracker.live(), live);
}

// Allocations are tracked per class: two requests made through either factory move only the
// request tracker.
TEST(AllocationTracker, EachClassCountsItsOwnEntities) {
  const U64 requests = QosCodefConfigRequest::memAllocationTracker_.allocations();
  const U64 responses = QosCodefConfigResponse::memAllocationTracker_.allocations();
  const U64 liveRequests = QosCodefConfigRequest::memAllocationTracker_.live();
  {
    auto a = qosCodefConfigRequestFactory("a");
    auto b = QosCodefConfigRequest::QosCodefConfigRequestIs("b");
    a->requestIs(config("fap0", 1));
    EXPECT_EQ(QosCodefConfigRequest::memAllocationTracker_.allocations(), requests + 2);
    EXPECT_EQ(QosCodefConfigRequest::memAllocationTracker_.live(), liveRequests + 2);
    EXPECT_EQ(QosCodefConfigResponse::memAllocationTracker_.allocations(), responses);
  }
  EXPECT_EQ(QosCodefConfigRequest::memAllocationTracker_.live(), liveRequests);
  // With allocations at requests + 2 and live back at liveRequests, releases must equal requests +
  // 2 - liveRequests.
  EXPECT_EQ(QosCodefConfigRequest::memAllocationTracker_.releases(), requests + 2 - liveRequests);
}

// ---- Reflection ----

const Quor::TypeInfo& reflected(std::string_view name) {
  // Looks a type up by qualified name in the process-wide registry. The kind check does not stop
  // the test on failure, so the caller still gets the reference.
  const Quor::TypeInfo& type = Quor::ModuleRegistry::instance().type(name);
  EXPECT_EQ(type.kind(), Quor::TypeKind::entity) << name;
  return type;
}

// For each class the table gives the key attribute's name and type, the set attribute's name, and
// whether the reflection can construct it.
TEST(Reflection, EveryEntityIsRegisteredWithItsAttributes) {
  struct Case {
    const char* type;
    const char* key;
    const char* keyType;
    const char* collection;
    bool constructible;
  };
  const Case cases[] = {
      {"Corvane::QosCodefConfigRequest", "name", "Pelago::String", "request", true},
      {"Corvane::QosCodefConfigResponse", "name", "Pelago::String", "response", true},
      {"Corvane::CosToTcMapToIntf", "qosMap", "QosLib::QosMap", "intfs", false},
      {"Corvane::DscpToTcMapToIntf", "qosMap", "QosLib::QosMap", "intfs", false},
      {"Corvane::ExpToTcProfileToIntf", "profileName", "Qos::ExpToTcProfileName", "intfs", false},
      {"Corvane::TcDpToDscpMapToIntf", "mapName", "Qos::DscpRewriteMapName", "intf", false},
  };
  // The module's entity types are gathered first, so the final size check shows the module holds
  // these six and no others.
  std::vector<std::string> inModule;
  for (const auto& type :
       Quor::ModuleRegistry::instance().module("Corvane/QosBasicTypes").types()) {
    if (type.kind() == Quor::TypeKind::entity) inModule.push_back(type.name());
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const Quor::TypeInfo& type = reflected(c.type);
    EXPECT_EQ(type.moduleName(), "Corvane/QosBasicTypes");
    EXPECT_NE(std::find(inModule.begin(), inModule.end(), c.type), inModule.end());
    // Exactly two attributes: the key first as a value, the collection second as a set, with every
    // class using the same field id as QosCodefConfigRequest.
    ASSERT_EQ(type.attributes().size(), 2u);
    EXPECT_EQ(type.attributes()[0].name(), c.key);
    EXPECT_EQ(type.attributes()[0].kind(), Quor::AttrKind::value);
    EXPECT_EQ(type.attributes()[0].type().name(), c.keyType);
    EXPECT_EQ(type.attributes()[1].name(), c.collection);
    EXPECT_EQ(type.attributes()[1].kind(), Quor::AttrKind::set);
    EXPECT_EQ(type.attributes()[1].fieldId(), QosCodefConfigRequest::collectionFieldId);
    EXPECT_EQ(type.constructible(), c.constructible);
  }
  EXPECT_EQ(inModule.size(), std::size(cases));
  // The singular and plural names are not interchangeable.
  EXPECT_THROW(reflected("Corvane::TcDpToDscpMapToIntf").attribute("intfs"),
               Quor::UnknownNameError);
  EXPECT_THROW(reflected("Corvane::CosToTcMapToIntf").attribute("intf"), Quor::UnknownNameError);
  // The members' type is a value type of the same module, not an entity.
  EXPECT_EQ(Quor::ModuleRegistry::instance().type("Corvane::QosCodefConfig").kind(),
            Quor::TypeKind::value);
}

TEST(Reflection, ReadsTheKeyAndWorksTheSet) {
  // The entity is built on the stack and worked only through TypeInfo: the key is read by name,
  // and typeOf maps the object back to this same TypeInfo.
  const Quor::TypeInfo& type = reflected("Corvane::TcDpToDscpMapToIntf");
  TcDpToDscpMapToIntf entity(Qos::DscpRewriteMapName("rewrite"));
  EXPECT_EQ(type.value(entity, "mapName").as<Qos::DscpRewriteMapName>().name(), "rewrite");
  EXPECT_EQ(Quor::ModuleRegistry::instance().typeOf(entity), &type);

  const Quor::TypeInfo& intfType = type.attribute("intf").type();
  // Members arrive either wrapped from an IntfId or decoded from the text "6". Inserting five
  // twice still leaves a count of 2, and erase reports membership the way intfDel does.
  const Quor::Value five = intfType.wrap(Ilvo::IntfId(5));
  type.insert(entity, "intf", five);
  type.insert(entity, "intf", intfType.decode("6"));
  type.insert(entity, "intf", five);
  EXPECT_EQ(type.count(entity, "intf"), 2u);
  EXPECT_TRUE(entity.intf(Ilvo::IntfId(6)));
  EXPECT_TRUE(type.contains(entity, "intf", five));
  EXPECT_TRUE(type.erase(entity, "intf", five));
  EXPECT_FALSE(type.erase(entity, "intf", five));
  EXPECT_FALSE(type.contains(entity, "intf", five));
  EXPECT_EQ(type.count(entity, "intf"), 1u);

  // A walk over an entity that no handle holds leaves its ownership alone: its creator's use.
  auto cursor = type.begin(entity, "intf");
  EXPECT_EQ(cursor.member().as<Ilvo::IntfId>(), Ilvo::IntfId(6));
  EXPECT_EQ(entity.useCount(), 1u);
  EXPECT_FALSE(entity.heldByHandle());
}

// For a QosCodefConfig set and for an interface set, inserting the member type's default value
// must throw SetFalseError with the attribute and class in its message, and must leave the set
// empty.
TEST(Reflection, RefusesToAddAFalseMember) {
  struct Case {
    const char* type;
    const char* collection;
    Pelago::Ptr<Pelago::Node> entity;
    const char* message;
  };
  const Case cases[] = {
      {"Corvane::QosCodefConfigRequest", "request", qosCodefConfigRequestFactory("r"),
       "cannot add a false value to 'request' of 'Corvane::QosCodefConfigRequest'"},
      {"Corvane::ExpToTcProfileToIntf", "intfs",
       Pelago::makeNode<ExpToTcProfileToIntf>(Qos::ExpToTcProfileName("p")),
       "cannot add a false value to 'intfs' of 'Corvane::ExpToTcProfileToIntf'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const Quor::TypeInfo& type = reflected(c.type);
    // construct() with no arguments gives the member type's default value, the false member.
    const Quor::Value falseMember = type.attribute(c.collection).type().construct();
    try {
      type.insert(*c.entity, c.collection, falseMember);
      // Reached only if insert returned normally.
      ADD_FAILURE() << "a false member was added";
    } catch (const Quor::SetFalseError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
    EXPECT_EQ(type.count(*c.entity, c.collection), 0u);
    EXPECT_FALSE(type.erase(*c.entity, c.collection, falseMember));  // deletion takes it
  }
}

// A reflection walk runs from begin, with advance, until atEnd. The set has no fixed order, so the
// full walk is checked unordered, and the walk from find is checked against positions 1 and 2 of
// that same walk.
TEST(Reflection, WalksFromTheStartOrFromAMember) {
  const Quor::TypeInfo& type = reflected("Corvane::CosToTcMapToIntf");
  auto entity = Pelago::makeNode<CosToTcMapToIntf>(QosLib::QosMap("m"));
  for (U64 id : {10, 20, 30}) entity->intfsIs(Ilvo::IntfId(id));

  std::vector<U64> all;
  for (auto cursor = type.begin(*entity, "intfs"); !cursor.atEnd(); cursor.advance()) {
    all.push_back(cursor.member().as<Ilvo::IntfId>().value());
  }
  EXPECT_THAT(all, UnorderedElementsAre(10, 20, 30));

  // From the second member, the walk sees the rest in the same order.
  const Quor::TypeInfo& intfType = type.attribute("intfs").type();
  std::vector<U64> rest;
  for (auto cursor = type.find(*entity, "intfs", intfType.wrap(Ilvo::IntfId(all[1])));
       !cursor.atEnd(); cursor.advance()) {
    rest.push_back(cursor.member().as<Ilvo::IntfId>().value());
  }
  EXPECT_THAT(rest, ElementsAre(all[1], all[2]));

  // find on an absent member gives a cursor that is already at its end; reading or advancing it
  // throws logic_error.
  auto absent = type.find(*entity, "intfs", intfType.wrap(Ilvo::IntfId(99)));
  EXPECT_TRUE(absent.atEnd());
  EXPECT_THROW(absent.member(), std::logic_error);
  EXPECT_THROW(absent.advance(), std::logic_error);
}

TEST(Reflection, ACursorStopsWhenTheSetChangesAndKeepsItsEntityAlive) {
  const Quor::TypeInfo& type = reflected("Corvane::CosToTcMapToIntf");
  const U64 live = CosToTcMapToIntf::memAllocationTracker_.live();
  auto entity = Pelago::makeNode<CosToTcMapToIntf>(QosLib::QosMap("m"));
  entity->intfsIs(Ilvo::IntfId(1));
  entity->intfsIs(Ilvo::IntfId(2));
  {
    // Taken before the set changes, this cursor is invalidated: every call on it, even atEnd,
    // throws logic_error.
    auto stale = type.begin(*entity, "intfs");
    entity->intfsIs(Ilvo::IntfId(3));
    EXPECT_THROW(stale.atEnd(), std::logic_error);
    EXPECT_THROW(stale.member(), std::logic_error);
    EXPECT_THROW(stale.advance(), std::logic_error);
  }

  // A new cursor taken after the change holds its entity, so with the handle gone live is still
  // one above the start.
  auto cursor = type.begin(*entity, "intfs");
  entity = nullptr;  // the cursor still holds it
  EXPECT_EQ(CosToTcMapToIntf::memAllocationTracker_.live(), live + 1);
  EXPECT_FALSE(cursor.atEnd());
  // Moving another walk in lets the first entity go.
  cursor = type.begin(*Pelago::makeNode<CosToTcMapToIntf>(QosLib::QosMap("other")), "intfs");
  EXPECT_TRUE(cursor.atEnd());
  EXPECT_EQ(CosToTcMapToIntf::memAllocationTracker_.live(), live + 1);
}

// construct takes the key wrapped in its attribute's type and returns a node with use count 1,
// counted by the class tracker; dropping that handle frees it.
TEST(Reflection, ConstructsTheCodefConfigSetsOnly) {
  const Quor::TypeInfo& type = reflected("Corvane::QosCodefConfigResponse");
  const U64 live = QosCodefConfigResponse::memAllocationTracker_.live();
  Pelago::Ptr<Pelago::Node> node =
      type.construct(type.attribute("name").type().wrap(Pelago::String("answers")));
  EXPECT_EQ(node->useCount(), 1u);
  EXPECT_EQ(QosCodefConfigResponse::memAllocationTracker_.live(), live + 1);
  EXPECT_EQ(type.value(*node, "name").as<Pelago::String>(), "answers");

  // Additions through the reflection are published like direct ones.
  Recorder recorder;
  node->publisher()->observerIs(recorder);
  // The member is decoded from its text form with named fields, and the Recorder sees it exactly
  // as it would a direct add.
  type.insert(*node, "response",
              type.attribute("response")
                  .type()
                  .decode(R"(Corvane::QosCodefConfig(fapName="fap2", intfId=9))"));
  EXPECT_THAT(recorder.seen, ElementsAre("+fap2/9"));
  node = nullptr;
  EXPECT_EQ(QosCodefConfigResponse::memAllocationTracker_.live(), live);

  const Quor::TypeInfo& intfs = reflected("Corvane::DscpToTcMapToIntf");
  // An interface set type refuses construction with logic_error, matching constructible false in
  // the table above.
  EXPECT_THROW(intfs.construct(intfs.attribute("qosMap").type().wrap(QosLib::QosMap("m"))),
               std::logic_error);
}

TEST(Reflection, RejectsMisuseWithClearErrors) {
  const Quor::TypeInfo& type = reflected("Corvane::QosCodefConfigRequest");
  auto request = qosCodefConfigRequestFactory("r");
  const Quor::Value member = type.attribute("request").type().wrap(config("fap0", 1));
  auto other = Pelago::makeNode<CosToTcMapToIntf>(QosLib::QosMap("m"));
  const Quor::Value intf =
      reflected("Corvane::CosToTcMapToIntf").attribute("intfs").type().wrap(Ilvo::IntfId(1));

  // messageOf returns the exception's text, or "no error", so each message below is compared in
  // full.
  auto messageOf = [](const std::function<void()>& call) -> std::string {
    try {
      call();
    } catch (const std::exception& error) {
      return error.what();
    }
    return "no error";
  };
  EXPECT_EQ(messageOf([&] { type.count(*request, "names"); }),
            "no attribute named 'names' in 'Corvane::QosCodefConfigRequest'");
  EXPECT_EQ(messageOf([&] { type.value(*request, "request"); }),
            "'request' of 'Corvane::QosCodefConfigRequest' is a set");
  EXPECT_EQ(messageOf([&] { type.insert(*request, "name", member); }),
            "'name' of 'Corvane::QosCodefConfigRequest' is not a set");
  EXPECT_EQ(messageOf([&] { type.insert(*other, "request", member); }),
            "the node given is not a 'Corvane::QosCodefConfigRequest'");
  EXPECT_EQ(messageOf([&] { type.insert(*request, "request", intf); }),
            "a value of type 'Ilvo::IntfId' given for 'request' of "
            "'Corvane::QosCodefConfigRequest', which holds 'Corvane::QosCodefConfig'");
  EXPECT_EQ(messageOf([&] { type.construct(member); }),
            "a value of type 'Corvane::QosCodefConfig' given for 'name' of "
            "'Corvane::QosCodefConfigRequest', which holds 'Pelago::String'");
  // None of the failed calls above changed the set.
  EXPECT_TRUE(request->request().empty());
  // Given both a node of the wrong type and an attribute the type lacks, the error is
  // UnknownNameError.
  EXPECT_THROW(reflected("Corvane::QosCodefConfigRequest").insert(*other, "intfs", intf),
               Quor::UnknownNameError);
}

}  // namespace
}  // namespace Corvane
