#pragma once

// Counted nodes: objects that live while a handle holds them.
//
// A `Pelago::Node` carries an intrusive, atomic use count, 1 from its construction: the creator's
// use. `Pelago::Ptr<T>` is the handle. The first handle made from a raw pointer adopts that use;
// any later one, a copy or a conversion adds a use; dropping, resetting or overwriting one removes
// a use; the node's `lastUserGone()` runs when the last use goes, and by default deletes the node.
//
//   Request direct("name");                                      // use count 1, the creator's
//   auto request = Pelago::Ptr<Request>(new Request("name"));   // use count 1, adopted
//   auto same = request;                                          // use count 2
//
// so the creator's use is never leaked. Nodes held by handles must be allocated with `new` (or
// `makeNode`); a node on the stack or inside another object must never be given to a handle, and
// `heldByHandle()` tells the two apart.
//
// Classes derived from Node usually name their handle `using Ptr = Pelago::Ptr<Derived>;`.

#include <atomic>
#include <compare>
#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

#include "corvane/platform/Export.h"
#include "corvane/platform/Types.h"

namespace Pelago {

class Publisher;

template <class T>
class Ptr;

class CORVANE_API Node {
 public:
  template <class T>
  using Ptr = ::Pelago::Ptr<T>;

  Node() noexcept = default;
  // A copy is a new node: it starts with its creator's use alone, whatever the original's count.
  Node(const Node&) noexcept {}
  Node& operator=(const Node&) noexcept { return *this; }
  virtual ~Node() = default;

  // The node's uses: 1 from construction (the creator's, which the first handle adopts), one more
  // for every further handle.
  U32 useCount() const noexcept { return useCount_.load(std::memory_order_relaxed); }
  // Whether a handle has ever held the node, so that it lives by its handles (a node on the stack
  // or inside another object never does).
  bool heldByHandle() const noexcept { return held_.load(std::memory_order_acquire); }

  // The publisher through which observers learn of the node's changes; none by default. A node
  // that publishes overrides it, keeping its publisher `mutable` so that observers can register
  // through a const node:
  //   Pelago::Publisher* publisher() const noexcept override { return &publisher_; }
  virtual Publisher* publisher() const noexcept { return nullptr; }

  // Adds and removes a use. Handles do this; call them directly only to hand a node across an
  // interface that cannot carry a handle, and pair every addUse with one removeUse.
  void addUse() const noexcept { useCount_.fetch_add(1, std::memory_order_relaxed); }
  // What a handle made from a raw pointer does: the first adopts the creator's use, any later one
  // adds a use.
  void adoptOrAddUse() const noexcept {
    if (held_.exchange(true, std::memory_order_acq_rel)) addUse();
  }
  void removeUse() const noexcept {
    // acq_rel: every write made through other handles happens before the destruction.
    if (useCount_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      const_cast<Node*>(this)->lastUserGone();
    }
  }

 protected:
  // Runs once, when the last handle lets go of the node.
  virtual void lastUserGone() noexcept { delete this; }

 private:
  mutable std::atomic<U32> useCount_{1};
  mutable std::atomic<bool> held_{false};
};

// The handle of a node of class T (T derives from Node; `Ptr<const T>` gives read-only access).
template <class T>
class Ptr {
 public:
  using element_type = T;

  constexpr Ptr() noexcept = default;
  constexpr Ptr(std::nullptr_t) noexcept {}  // NOLINT(google-explicit-constructor)
  // The first handle of a new node adopts its creator's use; a handle to a held node adds one.
  explicit Ptr(T* node) noexcept : node_(node) {
    if (node_) static_cast<const Node*>(node_)->adoptOrAddUse();
  }

  Ptr(const Ptr& other) noexcept : node_(other.node_) { retain(); }
  Ptr(Ptr&& other) noexcept : node_(std::exchange(other.node_, nullptr)) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ptr(const Ptr<U>& other)
  noexcept : node_(other.get()) {  // NOLINT(google-explicit-constructor)
    retain();
  }
  template <class U>
  requires std::is_convertible_v<U*, T*> Ptr(Ptr<U>&& other)
  noexcept : node_(other.release()) {}  // NOLINT(google-explicit-constructor)

  ~Ptr() { drop(); }

  Ptr& operator=(const Ptr& other) noexcept {
    Ptr(other).swap(*this);
    return *this;
  }
  Ptr& operator=(Ptr&& other) noexcept {
    Ptr taken(std::move(other));
    swap(taken);
    return *this;
  }
  Ptr& operator=(std::nullptr_t) noexcept {
    reset();
    return *this;
  }

  void reset() noexcept { Ptr().swap(*this); }
  void reset(T* node) noexcept { Ptr(node).swap(*this); }
  void swap(Ptr& other) noexcept { std::swap(node_, other.node_); }

  // Gives up the use without removing it: the caller owns one use of the returned node.
  [[nodiscard]] T* release() noexcept { return std::exchange(node_, nullptr); }

  T* get() const noexcept { return node_; }
  T& operator*() const noexcept { return *node_; }
  T* operator->() const noexcept { return node_; }
  explicit operator bool() const noexcept { return node_ != nullptr; }

  template <class U>
  friend bool operator==(const Ptr& a, const Ptr<U>& b) noexcept {
    return a.get() == b.get();
  }
  friend bool operator==(const Ptr& a, std::nullptr_t) noexcept { return a.node_ == nullptr; }
  template <class U>
  friend std::strong_ordering operator<=>(const Ptr& a, const Ptr<U>& b) noexcept {
    return std::compare_three_way{}(a.get(), b.get());
  }

 private:
  void retain() const noexcept {
    if (node_) static_cast<const Node*>(node_)->addUse();
  }
  void drop() noexcept {
    if (node_) static_cast<const Node*>(node_)->removeUse();
  }

  T* node_ = nullptr;
};

// Allocates a node and returns its first handle (use count 1).
template <class T, class... Args>
Ptr<T> makeNode(Args&&... args) {
  return Ptr<T>(new T(std::forward<Args>(args)...));
}

// Handle casts, in the manner of the standard library's pointer casts.
template <class T, class U>
Ptr<T> staticPtrCast(const Ptr<U>& p) noexcept {
  return Ptr<T>(static_cast<T*>(p.get()));
}
template <class T, class U>
Ptr<T> dynamicPtrCast(const Ptr<U>& p) noexcept {
  return Ptr<T>(dynamic_cast<T*>(p.get()));
}

}  // namespace Pelago

template <class T>
struct std::hash<Pelago::Ptr<T>> {
  std::size_t operator()(const Pelago::Ptr<T>& p) const noexcept {
    return std::hash<T*>{}(p.get());
  }
};
