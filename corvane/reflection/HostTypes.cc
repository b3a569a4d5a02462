/*
 * Defines the out-of-line members of small host value types: a decoding constructor from a
 * CharRange, encodeTo, isEq over untyped pointers, and strepToValue from a string. Macros stamp
 * out the shared parts. CORVANE_DEFINE_COMMON gives every type isEq and strepToValue; the other
 * macros cover families that differ only in bound, codec or message name. FapRevision reads either
 * a number or a chip name. QosMap reads a record with three named attributes, in a fixed order.
 * IntfId reads either a number or a quoted name that is hashed into an id.
 */
#include "corvane/reflection/HostTypes.h"

namespace {

// The pieces every host value type shares: isEq over untyped pointers and strepToValue.
template <class T>
bool isEqAs(const void* a, const void* b) {
  // Both pointers must point at a T; comparison uses T's operator==.
  return *static_cast<const T*>(a) == *static_cast<const T*>(b);
}

// skipSpace advances the caller's range, so a later position() or rest() starts past the
// whitespace.
bool startsWithDigit(Quor::CharRange& range) {
  range.skipSpace();
  const std::string_view rest = range.rest();
  return !rest.empty() && rest.front() >= '0' && rest.front() <= '9';
}

}  // namespace

// isEq casts its arguments back to Type; strepToValue delegates to the generic Quor::strepToValue
// for Type.
#define CORVANE_DEFINE_COMMON(Type)                                            \
  bool Type::isEq(const void* a, const void* b) { return isEqAs<Type>(a, b); } \
  Type Type::strepToValue(const Pelago::String& text) { return Quor::strepToValue<Type>(text); }

// --- U3, U5 ----------------------------------------------------------------------------------

#define CORVANE_DEFINE_BOUNDED_U8(Name)                                                        \
  Name::Name(U64 value) {                                                                      \
    if (value > max) Pelago::RangeException::throwException(Quor::rangeErrorText(max, #Name)); \
    value_ = static_cast<U8>(value);                                                           \
  }                                                                                            \
  Name::Name(Quor::CharRange& range)                                                           \
      : value_(static_cast<U8>(Quor::decodeBounded(range, max, #Name))) {}                     \
  void Name::encodeTo(std::string& out) const { Quor::AttrCodec<U8>::encode(out, value_); }    \
  CORVANE_DEFINE_COMMON(Name)
// Each expansion's U64 constructor compares against the class's own max before narrowing, so an
// over-range value throws RangeException rather than wrapping; text input is bounded by
// decodeBounded instead.
CORVANE_DEFINE_BOUNDED_U8(U3)
CORVANE_DEFINE_BOUNDED_U8(U5)
#undef CORVANE_DEFINE_BOUNDED_U8

// --- Hardware::Sand --------------------------------------------------------------------------

namespace Hardware::Sand {

FapRevision::FapRevision(Quor::CharRange& range) {
  // A leading digit always takes the numeric path, bounded by 0xff, so text can reach no chip name
  // that begins with a digit.
  if (startsWithDigit(range)) {
    chipType_ = static_cast<ChipType>(Quor::decodeBounded(range, 0xff, "Hardware::ChipType"));
    return;
  }
  const std::size_t start = range.position();
  const std::string_view rest = range.rest();
  // A chip name is made of name characters; take what is there and look it up.
  std::size_t length = 0;
  // The name is measured here without consuming it. An unknown or empty run is then reported at
  // its start position.
  while (length < rest.size() &&
         ((rest[length] >= 'A' && rest[length] <= 'Z') ||
          (rest[length] >= 'a' && rest[length] <= 'z') ||
          (rest[length] >= '0' && rest[length] <= '9') || rest[length] == '_')) {
    ++length;
  }
  const auto chip = chipTypeFromName(rest.substr(0, length));
  if (!chip) range.failAt(start, "a chip name or number");
  (void)range.readIdentifier();
  chipType_ = *chip;
}

void FapRevision::encodeTo(std::string& out) const {
  const std::string_view name = chipTypeName(chipType_);
  // A chip type without a name is written as its number, which the digit branch of the constructor
  // reads back.
  if (name.empty()) {
    Quor::AttrCodec<U8>::encode(out, static_cast<U8>(chipType_));
  } else {
    out += name;
  }
}
CORVANE_DEFINE_COMMON(FapRevision)

FapRevMajor::FapRevMajor(Quor::CharRange& range) : value_(Quor::AttrCodec<U32>::decode(range)) {}
void FapRevMajor::encodeTo(std::string& out) const { Quor::AttrCodec<U32>::encode(out, value_); }
CORVANE_DEFINE_COMMON(FapRevMajor)

}  // namespace Hardware::Sand

// --- Qos -------------------------------------------------------------------------------------

namespace Qos {

// Each value ranges over 0 to 0xff and is reported under its "Qos::" name.
#define CORVANE_DEFINE_U8_VALUE(Name)                                                       \
  Name::Name(Quor::CharRange& range)                                                        \
      : value_(static_cast<U8>(Quor::decodeBounded(range, 0xff, "Qos::" #Name))) {}         \
  void Name::encodeTo(std::string& out) const { Quor::AttrCodec<U8>::encode(out, value_); } \
  CORVANE_DEFINE_COMMON(Name)
CORVANE_DEFINE_U8_VALUE(Dscp)
CORVANE_DEFINE_U8_VALUE(TrafficClass)
#undef CORVANE_DEFINE_U8_VALUE

#define CORVANE_DEFINE_NAME_VALUE(Name)                                                          \
  Name::Name(Quor::CharRange& range) : name_(Quor::decodeAttr<Pelago::String>(range, "name")) {} \
  void Name::encodeTo(std::string& out) const {                                                  \
    Quor::AttrCodec<std::string>::encode(out, name_);                                            \
  }                                                                                              \
  CORVANE_DEFINE_COMMON(Name)
CORVANE_DEFINE_NAME_VALUE(ExpToTcProfileName)
CORVANE_DEFINE_NAME_VALUE(DscpRewriteMapName)
#undef CORVANE_DEFINE_NAME_VALUE

}  // namespace Qos

// --- QosLib ----------------------------------------------------------------------------------

namespace QosLib {

QosMap::QosMap(Quor::CharRange& range) {
  // needPre, then needSep and needEnd, must follow the attribute order that encodeTo writes, or a
  // round trip fails.
  range.needPre("QosLib::QosMap", "name");
  name_ = Quor::decodeAttr<Pelago::String>(range, "name");
  range.needSep("fromType");
  fromType_ = Quor::decodeAttr<U8>(range, "fromType");
  range.needSep("toType");
  toType_ = Quor::decodeAttr<U8>(range, "toType");
  range.needEnd();
}

void QosMap::encodeTo(std::string& out) const {
  out += "QosLib::QosMap(";
  Quor::encodeAttr(out, "name", name_);
  out += ", ";
  Quor::encodeAttr(out, "fromType", fromType_);
  out += ", ";
  Quor::encodeAttr(out, "toType", toType_);
  out += ')';
}
CORVANE_DEFINE_COMMON(QosMap)

}  // namespace QosLib

// --- Ilvo ------------------------------------------------------------------------------------

namespace Ilvo {

// The empty name maps to 0. Any other name maps to its FNV-1a hash with kNamedBit set, so a named
// id always carries that bit.
IntfId::IntfId(std::string_view name) noexcept
    : value_(name.empty() ? 0 : (Quor::detail::fnv1a64(name) | kNamedBit)) {}

IntfId::IntfId(Quor::CharRange& range) {
  range.skipSpace();
  if (!range.rest().empty() && range.rest().front() == '"') {
    // A quoted name builds a temporary IntfId and takes its value, so "\"et1\"" and IntfId("et1")
    // give the same id.
    value_ = IntfId(std::string_view(range.readString())).value_;
  } else {
    value_ = range.readUnsigned();
  }
}

// Only the numeric value is written, so an id read from a quoted name comes back as its hashed
// number.
void IntfId::encodeTo(std::string& out) const { Quor::AttrCodec<U64>::encode(out, value_); }
CORVANE_DEFINE_COMMON(IntfId)

}  // namespace Ilvo

#undef CORVANE_DEFINE_COMMON
