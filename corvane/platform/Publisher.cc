#include "corvane/platform/Publisher.h"

#include <algorithm>

namespace Pelago {

Observer::~Observer() {
  for (Publisher* publisher : publishers_) publisher->forget(*this);
}

Publisher::~Publisher() {
  for (Delivery* d = innermostDelivery_; d != nullptr; d = d->outer) d->publisherGone = true;
  for (Observer* observer : observers_) {
    if (observer != nullptr) std::erase(observer->publishers_, this);
  }
}

void Publisher::observerIs(Observer& observer) {
  if (std::find(observers_.begin(), observers_.end(), &observer) != observers_.end()) return;
  observer.publishers_.reserve(observer.publishers_.size() + 1);  // keeps the two sides in step
  observers_.push_back(&observer);
  observer.publishers_.push_back(this);
}

void Publisher::observerDel(Observer& observer) noexcept {
  auto it = std::find(observers_.begin(), observers_.end(), &observer);
  if (it == observers_.end()) return;
  std::erase(observer.publishers_, this);
  forget(observer);
}

std::size_t Publisher::observerCount() const noexcept {
  return observers_.size() -
         static_cast<std::size_t>(std::count(observers_.begin(), observers_.end(), nullptr));
}

// Removes the observer from this side only; the caller has updated the observer's side.
void Publisher::forget(Observer& observer) noexcept {
  auto it = std::find(observers_.begin(), observers_.end(), &observer);
  if (it == observers_.end()) return;
  if (innermostDelivery_ != nullptr) {
    *it = nullptr;  // a delivery is walking the vector: keep positions stable
    hasEmptySlots_ = true;
  } else {
    observers_.erase(it);
  }
}

void Publisher::compact() noexcept {
  std::erase(observers_, nullptr);
  hasEmptySlots_ = false;
}

void Publisher::deliver(const Change& change) {
  Delivery delivery{innermostDelivery_, false};
  // Unwind below restores the outer delivery before `delivery` goes out of scope.
  // cppcheck-suppress danglingLifetime
  innermostDelivery_ = &delivery;
  struct Unwind {
    Publisher& publisher;
    Delivery& delivery;
    ~Unwind() {
      if (delivery.publisherGone) return;
      publisher.innermostDelivery_ = delivery.outer;
      if (publisher.innermostDelivery_ == nullptr && publisher.hasEmptySlots_) publisher.compact();
    }
  } unwind{*this, delivery};

  // Observers registered from here on sit past `count` and miss this change.
  const std::size_t count = observers_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Observer* observer = observers_[i];
    if (observer == nullptr) continue;
    observer->handleChange(change);
    if (delivery.publisherGone) return;
  }
}

}  // namespace Pelago
