#pragma once

// The host's value types that the QoS model uses by value: chip revision, interface identifier,
// DSCP and traffic class, map names, bounded integers and the 8-bit enumerations used by number.
// Every class here has a text form (AttrText.h), equality, ordering and hash(seed).
//
// Text forms:
//   FapRevision                 the chip name (BCM88690_B0), or the number of a value without a
//                               name (13); decoding takes either
//   FapRevMajor                 decimal number
//   Dscp, TrafficClass          decimal number (0..255; the host's types carry no tighter bound)
//   IntfId                      decimal number; decoding also takes a quoted interface name,
//                               mapped as IntfId(name) does
//   QosMap                      QosLib::QosMap(name="cos-map", fromType=0, toType=1)
//   ExpToTcProfileName,
//   DscpRewriteMapName          the quoted name
//   U3, U5                      decimal number; out of range is Pelago::RangeException
//   QosPropagationProfileId,
//   PacketSelectorTypes,
//   QosAppType                  decimal number (the member names are the host's)

#include <compare>
#include <string>
#include <string_view>

#include "corvane/platform/ChipType.h"
#include "corvane/platform/Export.h"
#include "corvane/platform/Types.h"
#include "corvane/reflection/AttrText.h"
#include "corvane/reflection/Hash.h"
#include "corvane/reflection/TypeName.h"

// Bounded integers of the host's unsigned-integer module. Construction from a number above max
// throws Pelago::RangeException: "U3::value < 0 or > 0x07 not allowed",
// "U5::value < 0 or > 0x1f not allowed".
#define CORVANE_DECLARE_BOUNDED_U8(Name, Max)                                        \
  class CORVANE_API Name {                                                           \
   public:                                                                           \
    static constexpr U8 min = 0;                                                     \
    static constexpr U8 max = Max;                                                   \
    constexpr Name() noexcept = default;                                             \
    explicit Name(U64 value);                                                        \
    explicit Name(Quor::CharRange& range);                                           \
    constexpr U8 value() const noexcept { return value_; }                           \
    friend constexpr bool operator==(const Name&, const Name&) = default;            \
    friend constexpr auto operator<=>(const Name&, const Name&) = default;           \
    static bool isEq(const void* a, const void* b);                                  \
    U64 hash(U64 seed) const noexcept { return Quor::hashSingleAttr(seed, value_); } \
    void encodeTo(std::string& out) const;                                           \
    static Name strepToValue(const Pelago::String& text);                            \
                                                                                     \
   private:                                                                          \
    U8 value_ = 0;                                                                   \
  }
CORVANE_DECLARE_BOUNDED_U8(U3, 7);
CORVANE_DECLARE_BOUNDED_U8(U5, 31);
#undef CORVANE_DECLARE_BOUNDED_U8

// 8-bit enumerations of the host's ingress-QoS type module, used by number
// (static_cast<QosAppType>(1)).
enum PacketSelectorTypes : U8 {};
enum QosAppType : U8 {};

namespace Hardware {

// The host's 32-bit block enumeration (hashable by value with std::hash).
enum Block : U32 {};

namespace Sand {

// The host's propagation profile ids, used by number.
enum QosPropagationProfileId : U8 {};

// Chip revision descriptor: 8 bytes, of which this library reads the chip type.
class CORVANE_API FapRevision {
 public:
  constexpr FapRevision() noexcept = default;
  constexpr FapRevision(ChipType chipType) noexcept : chipType_(chipType) {}  // NOLINT: a wrap
  explicit FapRevision(Quor::CharRange& range);

  constexpr ChipType chipType() const noexcept { return chipType_; }

  friend constexpr bool operator==(const FapRevision& a, const FapRevision& b) noexcept {
    return a.chipType_ == b.chipType_;
  }
  friend constexpr auto operator<=>(const FapRevision& a, const FapRevision& b) noexcept {
    return static_cast<U8>(a.chipType_) <=> static_cast<U8>(b.chipType_);
  }
  static bool isEq(const void* a, const void* b);
  U64 hash(U64 seed) const noexcept { return Quor::hashSingleAttr(seed, chipType_); }
  void encodeTo(std::string& out) const;
  static FapRevision strepToValue(const Pelago::String& text);

 private:
  ChipType chipType_ = static_cast<ChipType>(0);
  U8 reserved_[7] = {};  // the rest of the host's descriptor; always zero here
};
static_assert(sizeof(FapRevision) == 8);

// Major chip revision, totally ordered as an unsigned number.
class CORVANE_API FapRevMajor {
 public:
  constexpr FapRevMajor() noexcept = default;
  constexpr FapRevMajor(U32 value) noexcept : value_(value) {}  // NOLINT: a wrap
  explicit FapRevMajor(Quor::CharRange& range);

  constexpr U32 value() const noexcept { return value_; }
  friend constexpr bool operator==(const FapRevMajor&, const FapRevMajor&) = default;
  friend constexpr auto operator<=>(const FapRevMajor&, const FapRevMajor&) = default;
  static bool isEq(const void* a, const void* b);
  U64 hash(U64 seed) const noexcept { return Quor::hashSingleAttr(seed, value_); }
  void encodeTo(std::string& out) const;
  static FapRevMajor strepToValue(const Pelago::String& text);

 private:
  U32 value_ = 0;
};

}  // namespace Sand
}  // namespace Hardware

namespace Qos {

#define CORVANE_DECLARE_U8_VALUE(Name)                                               \
  class CORVANE_API Name {                                                           \
   public:                                                                           \
    constexpr Name() noexcept = default;                                             \
    constexpr Name(U8 value) noexcept : value_(value) {} /* NOLINT: a wrap */        \
    explicit Name(Quor::CharRange& range);                                           \
    constexpr U8 value() const noexcept { return value_; }                           \
    friend constexpr bool operator==(const Name&, const Name&) = default;            \
    friend constexpr auto operator<=>(const Name&, const Name&) = default;           \
    static bool isEq(const void* a, const void* b);                                  \
    U64 hash(U64 seed) const noexcept { return Quor::hashSingleAttr(seed, value_); } \
    void encodeTo(std::string& out) const;                                           \
    static Name strepToValue(const Pelago::String& text);                            \
                                                                                     \
   private:                                                                          \
    U8 value_ = 0;                                                                   \
  }
// A DSCP (0..63 in use; the type stores any byte). Default 0.
CORVANE_DECLARE_U8_VALUE(Dscp);
// A traffic class (0..7 in use; callers use 16 for "none"; the type stores any byte). Default 0.
CORVANE_DECLARE_U8_VALUE(TrafficClass);
#undef CORVANE_DECLARE_U8_VALUE

#define CORVANE_DECLARE_NAME_VALUE(Name)                                            \
  class CORVANE_API Name {                                                          \
   public:                                                                          \
    Name() = default;                                                               \
    explicit Name(Pelago::String name) : name_(std::move(name)) {}                  \
    explicit Name(Quor::CharRange& range);                                          \
    const Pelago::String& name() const noexcept { return name_; }                   \
    friend bool operator==(const Name&, const Name&) = default;                     \
    friend auto operator<=>(const Name&, const Name&) = default;                    \
    static bool isEq(const void* a, const void* b);                                 \
    U64 hash(U64 seed) const noexcept { return Quor::hashSingleAttr(seed, name_); } \
    void encodeTo(std::string& out) const;                                          \
    static Name strepToValue(const Pelago::String& text);                           \
                                                                                    \
   private:                                                                         \
    Pelago::String name_;                                                           \
  }
// Name of an EXP-to-traffic-class profile.
CORVANE_DECLARE_NAME_VALUE(ExpToTcProfileName);
// Name of a DSCP rewrite map.
CORVANE_DECLARE_NAME_VALUE(DscpRewriteMapName);
#undef CORVANE_DECLARE_NAME_VALUE

}  // namespace Qos

namespace QosLib {

// The host's QoS map identifier: a name and two 8-bit fields, stored and compared as they are.
class CORVANE_API QosMap {
 public:
  QosMap() = default;
  explicit QosMap(Pelago::String name, U8 fromType = 0, U8 toType = 0)
      : name_(std::move(name)), fromType_(fromType), toType_(toType) {}
  explicit QosMap(Quor::CharRange& range);

  const Pelago::String& name() const noexcept { return name_; }
  U8 fromType() const noexcept { return fromType_; }
  U8 toType() const noexcept { return toType_; }

  friend bool operator==(const QosMap&, const QosMap&) = default;
  friend auto operator<=>(const QosMap&, const QosMap&) = default;
  static bool isEq(const void* a, const void* b);
  U64 hash(U64 seed) const noexcept {
    return Quor::HashState(seed).mix(name_).mix(fromType_).mix(toType_).value();
  }
  void encodeTo(std::string& out) const;
  static QosMap strepToValue(const Pelago::String& text);

 private:
  Pelago::String name_;
  U8 fromType_ = 0;
  U8 toType_ = 0;
};

}  // namespace QosLib

namespace Ilvo {

// Interface identifier: a 64-bit value. Built from a number, or from an interface name by this
// deterministic mapping: the empty name gives 0 (the default id); any other name gives its
// FNV-1a 64-bit hash with the top bit set, so a named id is never 0 and never equals a number
// below 2^63. Equality and ordering are those of the 64-bit value.
class CORVANE_API IntfId {
 public:
  static constexpr U64 kNamedBit = U64{1} << 63;

  constexpr IntfId() noexcept = default;
  constexpr IntfId(U64 value) noexcept : value_(value) {}  // NOLINT: a wrap
  explicit IntfId(std::string_view name) noexcept;
  explicit IntfId(Quor::CharRange& range);

  constexpr U64 value() const noexcept { return value_; }
  friend constexpr bool operator==(const IntfId&, const IntfId&) = default;
  friend constexpr auto operator<=>(const IntfId&, const IntfId&) = default;
  static bool isEq(const void* a, const void* b);
  U64 hash(U64 seed) const noexcept { return Quor::hashSingleAttr(seed, value_); }
  void encodeTo(std::string& out) const;
  static IntfId strepToValue(const Pelago::String& text);

 private:
  U64 value_ = 0;
};

}  // namespace Ilvo

namespace Quor {

// The enumerations used by number: decimal text, above 255 a RangeException naming the type.
template <class E>
struct NumericEnumCodec {
  static E decodeAs(CharRange& range, std::string_view typeName) {
    return static_cast<E>(decodeBounded(range, 0xff, typeName));
  }
  static void encode(std::string& out, E value) {
    AttrCodec<U8>::encode(out, static_cast<U8>(value));
  }
};

template <>
struct AttrCodec<::QosAppType> : NumericEnumCodec<::QosAppType> {
  static ::QosAppType decode(CharRange& range) { return decodeAs(range, "QosAppType"); }
};
template <>
struct AttrCodec<::PacketSelectorTypes> : NumericEnumCodec<::PacketSelectorTypes> {
  static ::PacketSelectorTypes decode(CharRange& range) {
    return decodeAs(range, "PacketSelectorTypes");
  }
};
template <>
struct AttrCodec<::Hardware::Sand::QosPropagationProfileId>
    : NumericEnumCodec<::Hardware::Sand::QosPropagationProfileId> {
  static ::Hardware::Sand::QosPropagationProfileId decode(CharRange& range) {
    return decodeAs(range, "Hardware::Sand::QosPropagationProfileId");
  }
};

// The reflection's names of the host's types.
QUOR_TYPE_NAME(::U3, "U3");
QUOR_TYPE_NAME(::U5, "U5");
QUOR_TYPE_NAME(::QosAppType, "QosAppType");
QUOR_TYPE_NAME(::PacketSelectorTypes, "PacketSelectorTypes");
QUOR_TYPE_NAME(::Hardware::Sand::QosPropagationProfileId,
               "Hardware::Sand::QosPropagationProfileId");
QUOR_TYPE_NAME(::Hardware::Sand::FapRevision, "Hardware::Sand::FapRevision");
QUOR_TYPE_NAME(::Hardware::Sand::FapRevMajor, "Hardware::Sand::FapRevMajor");
QUOR_TYPE_NAME(::Qos::Dscp, "Qos::Dscp");
QUOR_TYPE_NAME(::Qos::TrafficClass, "Qos::TrafficClass");
QUOR_TYPE_NAME(::Qos::ExpToTcProfileName, "Qos::ExpToTcProfileName");
QUOR_TYPE_NAME(::Qos::DscpRewriteMapName, "Qos::DscpRewriteMapName");
QUOR_TYPE_NAME(::QosLib::QosMap, "QosLib::QosMap");
QUOR_TYPE_NAME(::Ilvo::IntfId, "Ilvo::IntfId");

}  // namespace Quor
