#pragma once

// Set entities: reference-counted nodes that hold one key, fixed at creation, and one set of
// members, optionally telling observers of every member added or removed. The QoS configuration
// entities (QosConfigEntities.h) are thin declarations over the one template here:
//
//   class CORVANE_API CosToTcMapToIntf final
//       : public SetEntity<CosToTcMapToIntf, QosLib::QosMap, Ilvo::IntfId, IntfIdHash,
//                          std::equal_to<Ilvo::IntfId>, /*publishes=*/false> {
//     CORVANE_SET_ENTITY(CosToTcMapToIntf, qosMap, intfs);
//   };
//
// CORVANE_SET_ENTITY names the operations after the attributes: the key getter `qosMap()`, the
// set `intfs()`, the member test `intfs(id)`, `intfsIs(id)`, `intfsDel(id)` and `intfsDelAll()`,
// and declares the class's allocation tracker `memAllocationTracker_`, which the .cc defines
// together with the out-of-line destructor (so the class's vtable lives in the library).
//
// Behaviour:
//  * adding a member that is present copies nothing and publishes nothing; adding an absent one
//    stores a copy and publishes its addition;
//  * deleting a member that is absent returns false and publishes nothing; deleting a present one
//    returns true and publishes its removal (the change names the member as both the new and the
//    removed member);
//  * deleting every member (`requestDelAll`, `intfsDelAll`, ...) clears the set at once when nobody
//    observes, and otherwise removes the members one by one, publishing each removal. It drains:
//    it removes whatever member is left until the set is empty, members that observers add during
//    the drain included, and returns only then. An observer that re-adds every member it learns
//    was removed therefore keeps it running without end; observers of a set being emptied must
//    not refill it unconditionally;
//  * changes are published synchronously, after the set has changed, so an observer sees the set
//    as it is after the change. An observer may change the set again or release the entity from
//    within its notification; the operation touches nothing of the entity after publishing.
//
// Allocation: `new` on an entity class is counted in the class's tracker (TrackedAllocation.h).
//
// Entities take no locks: their users serialise access, as for the publisher.

#include <functional>
#include <string_view>
#include <type_traits>
#include <utility>

#include "corvane/platform/Export.h"
#include "corvane/platform/HashMap2018.h"
#include "corvane/platform/Node.h"
#include "corvane/platform/Publisher.h"
#include "corvane/platform/TrackedAllocation.h"
#include "corvane/platform/Types.h"

namespace Corvane {

namespace detail {
// Stands in for the publisher of an entity that does not publish.
struct NoPublisher {};
// Generic access to the operations of any set entity, for the entity reflection.
struct SetEntityAccess;
}  // namespace detail

// Derived: the entity class; Key: the key attribute's type; Member: the set's member type, hashed
// with MemberHash and compared with MemberEqual; publishes: whether observers learn of changes.
template <class Derived, class Key, class Member, class MemberHash, class MemberEqual,
          bool publishes>
class CORVANE_API SetEntity : public Pelago::Node, public TrackedAllocation<Derived> {
 public:
  using KeyType = Key;
  using MemberType = Member;
  using MemberSet = Quor::HashMap2018<Member, void, MemberHash, MemberEqual>;
  using Ptr = Pelago::Ptr<Derived>;

  static constexpr bool publishesChanges = publishes;
  // The attributes in declaration order; the collection's number is the field id of its changes.
  static constexpr Pelago::FieldId keyFieldId = 0;
  static constexpr Pelago::FieldId collectionFieldId = 1;

  // An entity is an identity, not a value.
  SetEntity(const SetEntity&) = delete;
  SetEntity& operator=(const SetEntity&) = delete;

  // The publisher with which observers register; nullptr for an entity that does not publish.
  Pelago::Publisher* publisher() const noexcept override {
    if constexpr (publishes) {
      return &publisher_;
    } else {
      return nullptr;
    }
  }

  // Changes of the set so far: each insertion, deletion or clearing adds one. A walk over the
  // set compares it to tell whether the set changed under it.
  U64 setVersion() const noexcept { return setVersion_; }

 protected:
  friend struct detail::SetEntityAccess;

  explicit SetEntity(Key key) : key_(std::move(key)) {}
  ~SetEntity() override = default;

  const Key& entityKey() const noexcept { return key_; }
  const MemberSet& members() const noexcept { return members_; }

  void memberIs(const Member& member) {
    if (!members_.insert(member)) return;  // already a member: no copy, no change
    ++setVersion_;
    if constexpr (publishes) {
      publisher_.publishChangeRecursive(collectionFieldId, member, nullptr, MemberEqual{});
    }
  }

  bool memberDel(const Member& member) {
    const auto found = members_.find(member);
    if (found == members_.end()) return false;
    ++setVersion_;
    if constexpr (publishes) {
      if (publisher_.hasObservers()) {
        // `member` may be the stored member itself: observers get a copy that outlives the
        // erasure.
        const Member removed = *found;
        members_.erase(found);
        publisher_.publishChangeRecursive(collectionFieldId, removed, &removed, MemberEqual{});
        return true;
      }
    }
    members_.erase(found);
    return true;
  }

  void memberDelAll() {
    if (members_.empty()) return;
    if constexpr (publishes) {
      if (publisher_.hasObservers()) {
        // An observer may drop the last handle while it learns of a removal: when handles hold
        // the entity, hold it too until the walk ends. (A node that no handle holds is owned
        // otherwise and must not be given to one.)
        Pelago::Ptr<const Pelago::Node> keepAlive;
        if (heldByHandle() && useCount() != 0) keepAlive.reset(this);
        // Drain rather than iterate: observers may delete or add members as they learn of each
        // removal, and an insertion may rehash the set under an iterator. The loop ends when the
        // set is empty, so it does not end while an observer re-adds what it removes (see the
        // top of this file).
        while (!members_.empty()) memberDel(*members_.begin());
        return;
      }
    }
    ++setVersion_;
    members_.clear();
  }

 private:
  // Declaration order is destruction order reversed: the publisher goes first (stopping any
  // delivery in progress), then the set, then the key.
  Key key_;
  MemberSet members_;
  [[no_unique_address]] mutable std::conditional_t<publishes, Pelago::Publisher,
                                                   detail::NoPublisher>
      publisher_;
  U64 setVersion_ = 0;
};

}  // namespace Corvane

// The named operations of one set entity (see the top of this file). Opens a public section.
#define CORVANE_SET_ENTITY(Entity, keyAttr, collectionAttr)                                  \
 public:                                                                                     \
  static constexpr std::string_view typeName = "Corvane::" #Entity;                          \
  static constexpr std::string_view keyAttributeName = #keyAttr;                             \
  static constexpr std::string_view collectionAttributeName = #collectionAttr;               \
  /* Allocations and releases of this class (defined in the .cc). */                         \
  static ::Corvane::AllocationTracker memAllocationTracker_;                                 \
                                                                                             \
  explicit Entity(KeyType key) : SetEntity(std::move(key)) {}                                \
  ~Entity() override;                                                                        \
                                                                                             \
  const KeyType& keyAttr() const noexcept { return entityKey(); }                            \
  const MemberSet& collectionAttr() const noexcept { return members(); }                     \
  bool collectionAttr(const MemberType& member) const { return members().contains(member); } \
  void collectionAttr##Is(const MemberType& member) { memberIs(member); }                    \
  /* True when `member` was a member. */                                                     \
  bool collectionAttr##Del(const MemberType& member) { return memberDel(member); }           \
  void collectionAttr##DelAll() { memberDelAll(); }                                          \
  using CorvaneSetEntitySelf = Entity
