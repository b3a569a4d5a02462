#pragma once

// Keyed collections: unique members by key, look-up by the key's hash, insertion and deletion of
// single members, deletion of all members, iteration in no particular order, and a count.
//
//   Quor::HashMap2018<Key, Value>   a map from Key to Value; iteration yields
//                                   std::pair<const Key, Value>
//   Quor::HashMap2018<Key>          a set of Key; iteration yields const Key
//
// Hash and KeyEqual are function objects over Key (the hash may carry state, such as a seed).
// Look-up is lookup() or contains(), insertion insert(), deletion erase(key), deletion of all
// members clear(), and find(key) gives an iterator from which a walk can start.
//
// Deleting while iterating: erase(iterator) removes the member the iterator stands on and returns
// an iterator to the next one, and deleting a member by key leaves iterators to every other member
// valid. So a walk that deletes the member it stands on either erases through the iterator, or
// steps past the member before deleting it:
//
//   for (auto it = map.begin(); it != map.end();) {
//     Key key = *it++;   // copy the member, then move on
//     map.erase(key);    // or anything that ends up deleting it
//   }
//
// A walk whose deletions may also remove other members (an observer reacting to a removal, say)
// drains the collection instead: `while (!map.empty()) { Key key = *map.begin(); ... }`.

#include <cstddef>
#include <functional>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace Quor {

namespace detail {
// Value type void marks a set.
template <class Key, class Value, class Hash, class KeyEqual>
using HashMap2018Storage =
    std::conditional_t<std::is_void_v<Value>, std::unordered_set<Key, Hash, KeyEqual>,
                       std::unordered_map<Key, Value, Hash, KeyEqual>>;
}  // namespace detail

template <class Key, class Value = void, class Hash = std::hash<Key>,
          class KeyEqual = std::equal_to<Key>>
class HashMap2018 {
  using Storage = detail::HashMap2018Storage<Key, Value, Hash, KeyEqual>;

 public:
  static constexpr bool kIsSet = std::is_void_v<Value>;
  using key_type = Key;
  using value_type = typename Storage::value_type;
  using size_type = std::size_t;
  using iterator = typename Storage::iterator;
  using const_iterator = typename Storage::const_iterator;
  // What look-up finds: the Value of a map, the stored Key of a set.
  using mapped_type = std::conditional_t<kIsSet, const Key, Value>;

 private:
  struct NoValue {};
  // Value as a parameter type; a set has none.
  using MapValue = std::conditional_t<kIsSet, NoValue, Value>;

 public:
  HashMap2018() = default;
  explicit HashMap2018(const Hash& hash, const KeyEqual& equal = KeyEqual())
      : storage_(0, hash, equal) {}

  size_type size() const noexcept { return storage_.size(); }
  bool empty() const noexcept { return storage_.empty(); }

  bool contains(const Key& key) const { return storage_.find(key) != storage_.end(); }

  // The member stored under `key`, or nullptr.
  mapped_type* lookup(const Key& key) {
    auto it = storage_.find(key);
    return it == storage_.end() ? nullptr : &mappedOf(*it);
  }
  const mapped_type* lookup(const Key& key) const {
    auto it = storage_.find(key);
    return it == storage_.end() ? nullptr : &mappedOf(*it);
  }

  // Adds `key` to a set. Returns false, copying nothing, when it is already a member.
  bool insert(const Key& key) requires kIsSet {
    if (storage_.find(key) != storage_.end()) return false;
    storage_.insert(key);
    return true;
  }

  // Adds `key` with `value` to a map. Returns false, leaving the map unchanged, when the key is
  // already there.
  bool insert(const Key& key, MapValue value) requires(!kIsSet) {
    if (storage_.find(key) != storage_.end()) return false;
    storage_.emplace(key, std::move(value));
    return true;
  }

  // Sets the value under `key` in a map, adding the key when it is absent.
  MapValue& insertOrAssign(const Key& key, MapValue value) requires(!kIsSet) {
    return storage_.insert_or_assign(key, std::move(value)).first->second;
  }

  // Deletes the member under `key`. Returns true when there was one.
  bool erase(const Key& key) { return storage_.erase(key) != 0; }
  // Deletes the member `it` stands on and returns an iterator to the next one.
  iterator erase(const_iterator it) { return storage_.erase(it); }
  // Deletes every member.
  void clear() noexcept { storage_.clear(); }

  iterator find(const Key& key) { return storage_.find(key); }
  const_iterator find(const Key& key) const { return storage_.find(key); }
  iterator begin() noexcept { return storage_.begin(); }
  iterator end() noexcept { return storage_.end(); }
  const_iterator begin() const noexcept { return storage_.begin(); }
  const_iterator end() const noexcept { return storage_.end(); }
  const_iterator cbegin() const noexcept { return storage_.cbegin(); }
  const_iterator cend() const noexcept { return storage_.cend(); }

  // Same members, whatever the order of insertion.
  friend bool operator==(const HashMap2018& a, const HashMap2018& b) {
    return a.storage_ == b.storage_;
  }

 private:
  static mapped_type& mappedOf(value_type& member) {
    if constexpr (kIsSet) {
      return member;
    } else {
      return member.second;
    }
  }
  static const mapped_type& mappedOf(const value_type& member) {
    if constexpr (kIsSet) {
      return member;
    } else {
      return member.second;
    }
  }

  Storage storage_;
};

}  // namespace Quor
