#pragma once

// Hashing of attribute values. Equal values hash equal within a process (and, as the functions
// are fixed, across processes too); the result depends on the seed and, in HashState, on the
// order in which attributes are mixed.
//
// Words are combined with the 64-bit finaliser of MurmurHash3 (fmix64):
//   mixWord(h, w) = fmix64(h ^ fmix64(w + 0x9e3779b97f4a7c15))
// Byte strings are first reduced with FNV-1a (64-bit), then their length is folded in and the
// result combined like a word, so "ab" + "c" and "a" + "bc" hash apart when mixed in order.
//
//   Quor::HashState state(seed);
//   state.mix(fapName_);        // a string: its bytes
//   state.mix(intfId_);         // a type with U64 hash(U64 seed) const: chained through it
//   return state.value();

#include <concepts>
#include <cstddef>
#include <string_view>
#include <type_traits>

#include "corvane/platform/Export.h"
#include "corvane/platform/Types.h"

namespace Quor {

struct HashHelper {
  // The process-wide seed of framework hashes (a fixed constant).
  static constexpr U32 hashSeed32() noexcept { return 0x5bd1e995u; }
};

namespace detail {

constexpr U64 fmix64(U64 k) noexcept {
  k ^= k >> 33;
  k *= 0xff51afd7ed558ccdULL;
  k ^= k >> 33;
  k *= 0xc4ceb9fe1a85ec53ULL;
  k ^= k >> 33;
  return k;
}

constexpr U64 fnv1a64(std::string_view bytes) noexcept {
  U64 h = 0xcbf29ce484222325ULL;
  for (char c : bytes) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ULL;
  }
  return h;
}

}  // namespace detail

constexpr U64 mixWord(U64 seed, U64 word) noexcept {
  return detail::fmix64(seed ^ detail::fmix64(word + 0x9e3779b97f4a7c15ULL));
}

constexpr U64 hashBytes(U64 seed, std::string_view bytes) noexcept {
  return mixWord(seed, detail::fnv1a64(bytes) ^ detail::fmix64(bytes.size()));
}

// A type that hashes itself.
template <class T>
concept SelfHashing = requires(const T& value, U64 seed) {
  { value.hash(seed) } -> std::convertible_to<U64>;
};

// One attribute mixed into seed: integers, bools and enumerations by value, strings by their
// bytes, Raw bit strings by their words, types with hash(seed) through it.
template <class T>
constexpr U64 hashSingleAttr(U64 seed, const T& value) {
  if constexpr (std::is_same_v<T, bool> || std::is_integral_v<T>) {
    return mixWord(seed, static_cast<U64>(value));
  } else if constexpr (std::is_enum_v<T>) {
    return mixWord(seed, static_cast<U64>(static_cast<std::underlying_type_t<T>>(value)));
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    return hashBytes(seed, std::string_view(value));
  } else if constexpr (std::is_same_v<T, Raw128> || std::is_same_v<T, Raw256> ||
                       std::is_same_v<T, Raw8192>) {
    U64 h = seed;
    for (U32 word : value.words) h = mixWord(h, word);
    return h;
  } else {
    static_assert(SelfHashing<T>, "hashSingleAttr: no hash for this type");
    return static_cast<U64>(value.hash(seed));
  }
}

// Mixes attributes in order, starting from a seed.
class HashState {
 public:
  constexpr explicit HashState(U64 seed) noexcept : value_(seed) {}
  template <class T>
  constexpr HashState& mix(const T& attr) {
    value_ = hashSingleAttr(value_, attr);
    return *this;
  }
  constexpr U64 value() const noexcept { return value_; }

 private:
  U64 value_;
};

}  // namespace Quor
