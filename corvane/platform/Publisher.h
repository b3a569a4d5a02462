#pragma once

// Change publication: an object with a Publisher tells its registered observers, synchronously,
// of each member added to or removed from one of its collections.
//
//   publisher.publishChangeRecursive(kRequestField, member, nullptr, equality);   // added
//   publisher.publishChangeRecursive(kRequestField, member, &member, equality);   // removed
//
// `newMember` is the member the change is about; `oldMember` is the member removed, or nullptr
// when the change adds `newMember`. When both are given and `equality` finds them different,
// the change replaces `oldMember` by `newMember`, and observers learn the removal of the old
// member followed by the addition of the new one.
//
// Delivery is in registration order, on the publishing thread, before publishChangeRecursive
// returns. Observers may register or unregister observers (themselves included) and may publish
// from within handleChange: an observer unregistered during a delivery gets nothing more, and one
// registered during a delivery gets only later changes. An observer may even release the object
// that owns the publisher: the delivery then stops. Neither class takes locks; users serialise
// access, as they do for the collections that publish.

#include <cstddef>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "corvane/platform/Export.h"
#include "corvane/platform/Types.h"

namespace Pelago {

// Identifies the attribute (collection) of the publishing object that changed.
using FieldId = U32;

class Publisher;

enum class ChangeKind : U8 { added, removed };

// One added or removed member. The member is borrowed for the duration of handleChange only.
class Change {
 public:
  Change(const Publisher& publisher, FieldId fieldId, ChangeKind kind, const void* member,
         const std::type_info& memberType) noexcept
      : publisher_(&publisher),
        fieldId_(fieldId),
        kind_(kind),
        member_(member),
        memberType_(&memberType) {}

  const Publisher& publisher() const noexcept { return *publisher_; }
  FieldId fieldId() const noexcept { return fieldId_; }
  ChangeKind kind() const noexcept { return kind_; }
  bool added() const noexcept { return kind_ == ChangeKind::added; }
  bool removed() const noexcept { return kind_ == ChangeKind::removed; }
  const std::type_info& memberType() const noexcept { return *memberType_; }

  // The member, when it is a T; nullptr otherwise.
  template <class T>
  const T* member() const noexcept {
    return *memberType_ == typeid(T) ? static_cast<const T*>(member_) : nullptr;
  }

 private:
  const Publisher* publisher_;
  FieldId fieldId_;
  ChangeKind kind_;
  const void* member_;
  const std::type_info* memberType_;
};

class CORVANE_API Observer {
 public:
  Observer() = default;
  Observer(const Observer&) = delete;
  Observer& operator=(const Observer&) = delete;
  // Unregisters from every publisher it is registered with.
  virtual ~Observer();

  virtual void handleChange(const Change& change) = 0;

 private:
  friend class Publisher;
  std::vector<Publisher*> publishers_;
};

class CORVANE_API Publisher {
 public:
  Publisher() = default;
  Publisher(const Publisher&) = delete;
  Publisher& operator=(const Publisher&) = delete;
  // Unregisters every observer.
  ~Publisher();

  // Registering an observer twice, or unregistering one that is not registered, changes nothing.
  void observerIs(Observer& observer);
  void observerDel(Observer& observer) noexcept;
  std::size_t observerCount() const noexcept;
  bool hasObservers() const noexcept { return observerCount() != 0; }

  template <class T, class Equality>
  void publishChangeRecursive(FieldId fieldId, const T& newMember,
                              const std::type_identity_t<T>* oldMember, Equality&& equality) {
    if (observers_.empty()) return;
    if (oldMember == nullptr) {
      deliver(Change(*this, fieldId, ChangeKind::added, &newMember, typeid(T)));
    } else if (equality(newMember, *oldMember)) {
      deliver(Change(*this, fieldId, ChangeKind::removed, oldMember, typeid(T)));
    } else {
      deliver(Change(*this, fieldId, ChangeKind::removed, oldMember, typeid(T)));
      deliver(Change(*this, fieldId, ChangeKind::added, &newMember, typeid(T)));
    }
  }

 private:
  friend class Observer;
  void deliver(const Change& change);
  void forget(Observer& observer) noexcept;
  void compact() noexcept;

  // One per delivery in progress, innermost first, so that the destructor can tell every running
  // delivery to stop.
  struct Delivery {
    Delivery* outer;
    bool publisherGone;
  };

  // Unregistered slots are set to nullptr while a delivery runs and removed afterwards.
  std::vector<Observer*> observers_;
  Delivery* innermostDelivery_ = nullptr;
  bool hasEmptySlots_ = false;
};

}  // namespace Pelago
