#include "corvane/qos/driver/QosEgressRemarkingDriver.h"

#include <map>
#include <new>
#include <string>
#include <string_view>
#include <typeinfo>

#include "corvane/platform/Assert.h"
#include "corvane/platform/AttrText.h"
#include "corvane/qos/driver/QosToggles.h"

namespace Corvane {

namespace {

constexpr std::string_view kSource = "Corvane/QosEgressRemarkingDriver";

// Signatures named in the assertions.
constexpr std::string_view kBaseIndex =
    "virtual U8 Corvane::QosEgressRemarkingDriver::initialNwkQosSelectIndex(const "
    "Corvane::InitialNwkQosSelectKey&) const";
constexpr std::string_view kBasePlus1Index =
    "virtual U8 Corvane::QosEgressRemarkingDriver::initialNwkQosSelectPlus1Index(const "
    "Corvane::InitialNwkQosSelectKey&) const";
constexpr std::string_view kBaseHwValue =
    "virtual U8 Corvane::QosEgressRemarkingDriver::hwInitialNwkQosSelectValue("
    "Corvane::InitialNwkQosSelect) const";
constexpr std::string_view kBaseSelect =
    "virtual Corvane::InitialNwkQosSelect "
    "Corvane::QosEgressRemarkingDriver::initialNwkQosSelect(const "
    "Corvane::InitialNwkQosSelectKey&) const";
constexpr std::string_view kBaseSelectPlus1 =
    "virtual Corvane::InitialNwkQosSelect "
    "Corvane::QosEgressRemarkingDriver::initialNwkQosSelectPlus1(const "
    "Corvane::InitialNwkQosSelectKey&, bool) const";
constexpr std::string_view kBaseOffset =
    "virtual U8 Corvane::QosEgressRemarkingDriver::initialNwkQosSelectOffset(const "
    "Corvane::InitialNwkQosSelectKey&) const";
constexpr std::string_view kBasePlus1Offset =
    "virtual U8 Corvane::QosEgressRemarkingDriver::initialNwkQosSelectPlus1Offset(const "
    "Corvane::InitialNwkQosSelectKey&) const";
constexpr std::string_view kBaseVector =
    "virtual Raw128 Corvane::QosEgressRemarkingDriver::updatedEtppACfgMapFwdLayerTypeVector(const "
    "Raw128&, U8, U8) const";

constexpr std::string_view kIndex =
    "virtual U8 Corvane::CorvaneEgressRemarkingDriver::initialNwkQosSelectIndex(const "
    "Corvane::InitialNwkQosSelectKey&) const";
constexpr std::string_view kHwValue =
    "virtual U8 Corvane::CorvaneEgressRemarkingDriver::hwInitialNwkQosSelectValue("
    "Corvane::InitialNwkQosSelect) const";
constexpr std::string_view kSelect =
    "virtual Corvane::InitialNwkQosSelect "
    "Corvane::CorvaneEgressRemarkingDriver::initialNwkQosSelect(const "
    "Corvane::InitialNwkQosSelectKey&) const";
constexpr std::string_view kSelectPlus1 =
    "virtual Corvane::InitialNwkQosSelect "
    "Corvane::CorvaneEgressRemarkingDriver::initialNwkQosSelectPlus1(const "
    "Corvane::InitialNwkQosSelectKey&, bool) const";
constexpr std::string_view kVector =
    "virtual Raw128 Corvane::CorvaneEgressRemarkingDriver::updatedEtppACfgMapFwdLayerTypeVector("
    "const Raw128&, U8, U8) const";
constexpr std::string_view kFactory =
    "static Corvane::QosEgressRemarkingDriver::Ptr "
    "Corvane::QosEgressRemarkingDriver::qosEgressRemarkingDriverFactory("
    "Hardware::Sand::FapRevMajor)";

[[noreturn, gnu::cold]] void notImplemented(std::string_view signature, unsigned line) {
  Quor::assertionFailed("!\"Not implemented.\"", kSource, line, signature);
}

[[noreturn, gnu::cold]] void unhandled(std::string_view message, std::string_view signature,
                                       unsigned line) {
  Quor::assertionFailed("0", kSource, line, signature, message);
}

// The precondition of initialNwkQosSelect and initialNwkQosSelectPlus1: no key field may be its
// enumeration's count member. Values beyond the count are reported by the operations themselves.
void checkSelectKey(const InitialNwkQosSelectKey& key, std::string_view signature, unsigned line) {
  if (key.fwdLyrQosVarType() == qosVarTypeCount || key.fwdPlus1LyrQosVarType() == qosVarTypeCount ||
      key.ingressNwkQosValid() == ingressNwkQosValidCount) [[unlikely]] {
    Quor::assertionFailed(
        "( fwdLyrQosVarType != qosVarTypeCount() ) && ( fwdPlus1LyrQosVarType != "
        "qosVarTypeCount() ) && ( ingNwkQosValid != ingressNwkQosValidCount() )",
        kSource, line, signature);
  }
}

// The index of a key. Every field must lie below its count member: a field value beyond its
// enumeration would give an index that collides with another key's or an offset past the
// 256-bit vector, so it fails the same precondition as the count member itself.
U8 selectIndex(const InitialNwkQosSelectKey& key) {
  const unsigned f = key.fwdLyrQosVarType();
  const unsigned p = key.fwdPlus1LyrQosVarType();
  const unsigned v = key.ingressNwkQosValid();
  if (f >= qosVarTypeCount || p >= qosVarTypeCount || v >= ingressNwkQosValidCount) [[unlikely]] {
    Quor::assertionFailed(
        "( fwdLyrQosVarType != qosVarTypeCount() ) && ( fwdPlus1LyrQosVarType != "
        "qosVarTypeCount() ) && ( ingressNwkQosValid != ingressNwkQosValidCount() )",
        kSource, __LINE__, kIndex);
  }
  return static_cast<U8>(v << CorvaneEgressRemarkingDriver::ingressNwkQosValidShiftBits |
                         f << CorvaneEgressRemarkingDriver::initialNwkQosSelectShiftBits | p);
}

// Reflection of the two driver classes. A driver has no attributes: its text form is empty, every
// driver of a class equals every other, and its truth value is false.
template <class T>
Quor::TypeInfo driverType(std::string name) {
  Quor::TypeOps ops{};
  ops.construct = []() -> void* { return new T(); };
  ops.clone = [](const void*) -> void* { return new T(); };
  ops.destroy = [](void* object) noexcept { delete static_cast<T*>(object); };
  ops.encode = [](const void*, std::string&) {};
  ops.decode = [](std::string_view text) -> void* {
    Quor::CharRange range(text);
    range.needAllConsumed();
    return new T();
  };
  ops.equal = [](const void*, const void*) { return true; };
  ops.hash = nullptr;
  ops.cppTypeName = typeid(T).name();
  ops.truth = [](const void*) { return false; };
  return Quor::TypeInfo(std::move(name), ops, Quor::TypeKind::driver);
}

Quor::TypeModule driverModule() {
  using Driver = CorvaneEgressRemarkingDriver;
  Quor::TypeModule module{std::string(kQosEgressRemarkingDriverModule)};
  module.add(driverType<QosEgressRemarkingDriver>("Corvane::QosEgressRemarkingDriver"));
  module.add(driverType<Driver>("Corvane::CorvaneEgressRemarkingDriver")
                 .constant("initialNwkQosSelectShiftBits", Driver::initialNwkQosSelectShiftBits)
                 .constant("ingressNwkQosValidShiftBits", Driver::ingressNwkQosValidShiftBits)
                 .constant("etppACfgMapFwdLayerTypePerLayerBits",
                           Driver::etppACfgMapFwdLayerTypePerLayerBits));
  return module;
}

const Quor::ModuleRegistrar registrar(driverModule());

}  // namespace

// ---- QosEgressRemarkingDriver: the interface ----

AllocationTracker QosEgressRemarkingDriver::memAllocationTracker_;

QosEgressRemarkingDriver::~QosEgressRemarkingDriver() = default;

void* QosEgressRemarkingDriver::operator new(std::size_t size) {
  void* memory = ::operator new(size);
  memAllocationTracker_.allocated(size);
  return memory;
}

void QosEgressRemarkingDriver::operator delete(void* memory, std::size_t size) noexcept {
  memAllocationTracker_.released(size);
  ::operator delete(memory);
}

const Quor::TypeInfo& QosEgressRemarkingDriver::typeData() const {
  static const Quor::TypeInfo& type =
      Quor::ModuleRegistry::instance().type("Corvane::QosEgressRemarkingDriver");
  return type;
}

U8 QosEgressRemarkingDriver::initialNwkQosSelectIndex(const InitialNwkQosSelectKey&) const {
  notImplemented(kBaseIndex, __LINE__);
}

U8 QosEgressRemarkingDriver::initialNwkQosSelectPlus1Index(const InitialNwkQosSelectKey&) const {
  notImplemented(kBasePlus1Index, __LINE__);
}

U8 QosEgressRemarkingDriver::hwInitialNwkQosSelectValue(InitialNwkQosSelect) const {
  notImplemented(kBaseHwValue, __LINE__);
}

InitialNwkQosSelect QosEgressRemarkingDriver::initialNwkQosSelect(
    const InitialNwkQosSelectKey&) const {
  notImplemented(kBaseSelect, __LINE__);
}

InitialNwkQosSelect QosEgressRemarkingDriver::initialNwkQosSelectPlus1(
    const InitialNwkQosSelectKey&, bool) const {
  notImplemented(kBaseSelectPlus1, __LINE__);
}

U8 QosEgressRemarkingDriver::initialNwkQosSelectOffset(const InitialNwkQosSelectKey&) const {
  notImplemented(kBaseOffset, __LINE__);
}

U8 QosEgressRemarkingDriver::initialNwkQosSelectPlus1Offset(const InitialNwkQosSelectKey&) const {
  notImplemented(kBasePlus1Offset, __LINE__);
}

Raw128 QosEgressRemarkingDriver::updatedEtppACfgMapFwdLayerTypeVector(const Raw128&, U8, U8) const {
  notImplemented(kBaseVector, __LINE__);
}

QosEgressRemarkingDriver::Ptr QosEgressRemarkingDriver::qosEgressRemarkingDriverFactory(
    Hardware::Sand::FapRevMajor fapRevMajor) {
  // One driver per revision for the life of the process; destroyed at exit, after which handles
  // still held keep their drivers alive.
  static std::map<Hardware::Sand::FapRevMajor, Ptr> drivers;
  const auto it = drivers.find(fapRevMajor);
  if (it != drivers.end()) {
    if (!it->second) [[unlikely]]
      Quor::assertionFailed("it->second", kSource, __LINE__, kFactory);
    return it->second;
  }
  Ptr driver(new CorvaneEgressRemarkingDriver());
  drivers.emplace(fapRevMajor, driver);
  return driver;
}

// ---- CorvaneEgressRemarkingDriver ----

AllocationTracker CorvaneEgressRemarkingDriver::memAllocationTracker_;

CorvaneEgressRemarkingDriver::~CorvaneEgressRemarkingDriver() = default;

void* CorvaneEgressRemarkingDriver::operator new(std::size_t size) {
  void* memory = ::operator new(size);
  memAllocationTracker_.allocated(size);
  return memory;
}

void CorvaneEgressRemarkingDriver::operator delete(void* memory, std::size_t size) noexcept {
  memAllocationTracker_.released(size);
  ::operator delete(memory);
}

const Quor::TypeInfo& CorvaneEgressRemarkingDriver::typeData() const {
  static const Quor::TypeInfo& type =
      Quor::ModuleRegistry::instance().type("Corvane::CorvaneEgressRemarkingDriver");
  return type;
}

U8 CorvaneEgressRemarkingDriver::initialNwkQosSelectIndex(
    const InitialNwkQosSelectKey& initialNwkQosSelectKey) const {
  return selectIndex(initialNwkQosSelectKey);
}

U8 CorvaneEgressRemarkingDriver::initialNwkQosSelectPlus1Index(
    const InitialNwkQosSelectKey& initialNwkQosSelectPlus1Key) const {
  return selectIndex(initialNwkQosSelectPlus1Key);
}

U8 CorvaneEgressRemarkingDriver::initialNwkQosSelectOffset(
    const InitialNwkQosSelectKey& initialNwkQosSelectKey) const {
  return static_cast<U8>(selectIndex(initialNwkQosSelectKey) * initialNwkQosSelectSize());
}

U8 CorvaneEgressRemarkingDriver::initialNwkQosSelectPlus1Offset(
    const InitialNwkQosSelectKey& initialNwkQosSelectPlus1Key) const {
  return static_cast<U8>(selectIndex(initialNwkQosSelectPlus1Key) * initialNwkQosSelectPlus1Size());
}

U8 CorvaneEgressRemarkingDriver::hwInitialNwkQosSelectValue(
    InitialNwkQosSelect initialNwkQosSelect) const {
  switch (initialNwkQosSelect) {
    case initialNwkQosSelectIngressNwkQos:
      return 0;
    case initialNwkQosSelectFwdLyrQos:
      return 1;
    case initialNwkQosSelectFwdPlus1LyrQos:
      return 2;
    case initialNwkQosSelectTcNwkQos:
      return 3;
    default:
      unhandled("Unhandled initialNwkQosSelect", kHwValue, __LINE__);
  }
}

InitialNwkQosSelect CorvaneEgressRemarkingDriver::initialNwkQosSelect(
    const InitialNwkQosSelectKey& initialNwkQosSelectKey) const {
  checkSelectKey(initialNwkQosSelectKey, kSelect, __LINE__);
  switch (initialNwkQosSelectKey.ingressNwkQosValid()) {
    case ingressNwkQosInvalid:
      return initialNwkQosSelectTcNwkQos;
    case ingressNwkQosValid:
      break;
    default:
      unhandled("Unhandled ingNwkQosValid ", kSelect, __LINE__);
  }
  switch (initialNwkQosSelectKey.fwdLyrQosVarType()) {
    case qosVarTypePcpDei:
      return initialNwkQosSelectTcNwkQos;
    case qosVarTypeIpv4Tos:
    case qosVarTypeIpv6Tc:
    case qosVarTypeIpv4TosEcn:
    case qosVarTypeIpv6TcEcn:
      return initialNwkQosSelectIngressNwkQos;
    case qosVarTypeMplsTc:
    case qosVarTypeBierDscp:
      return toggleMplsExpNwkQosNormalizationOnIngressEnabled() ? initialNwkQosSelectIngressNwkQos
                                                                : initialNwkQosSelectFwdLyrQos;
    default:
      unhandled("Unhandled fwdLyrQosVarType", kSelect, __LINE__);
  }
}

InitialNwkQosSelect CorvaneEgressRemarkingDriver::initialNwkQosSelectPlus1(
    const InitialNwkQosSelectKey& initialNwkQosSelectPlus1Key,
    bool namedFwdPlus1RewriteMode) const {
  checkSelectKey(initialNwkQosSelectPlus1Key, kSelectPlus1, __LINE__);
  switch (initialNwkQosSelectPlus1Key.ingressNwkQosValid()) {
    case ingressNwkQosInvalid:
      return initialNwkQosSelectTcNwkQos;
    case ingressNwkQosValid:
      break;
    default:
      unhandled("Unhandled ingNwkQosValid", kSelectPlus1, __LINE__);
  }
  switch (initialNwkQosSelectPlus1Key.fwdPlus1LyrQosVarType()) {
    case qosVarTypePcpDei:
    case qosVarTypeMplsTc:
    case qosVarTypeBierDscp:
      return initialNwkQosSelectFwdPlus1LyrQos;
    case qosVarTypeIpv4Tos:
    case qosVarTypeIpv6Tc:
    case qosVarTypeIpv4TosEcn:
    case qosVarTypeIpv6TcEcn:
      return namedFwdPlus1RewriteMode ? initialNwkQosSelectTcNwkQos
                                      : initialNwkQosSelectIngressNwkQos;
    default:
      unhandled("Unhandled fwdPlus1LyrQosVarType", kSelectPlus1, __LINE__);
  }
}

Raw128 CorvaneEgressRemarkingDriver::updatedEtppACfgMapFwdLayerTypeVector(const Raw128& vector,
                                                                          U8 layerType,
                                                                          U8 code) const {
  // The vector field holds 32 layer types; a larger one would write past the field (and, from
  // 43 on, past the 128-bit value).
  if (layerType >= 32) [[unlikely]]
    Quor::assertionFailed("layerType < 32", kSource, __LINE__, kVector);
  // Codes are 3 bits wide; only those bits are placed, whatever the caller passes.
  const U64 c = code & 0x7u;
  Raw128 result = vector;
  auto& w = result.words;
  if (layerType == 21) {
    // Bits 63..65 straddle the two 64-bit halves: bit 63 from bit 0 of the code, bits 64..65
    // from bits 1..2.
    w[1] |= static_cast<U32>((c & 1u) << 31);
    w[2] |= static_cast<U32>(c >> 1);
    return result;
  }
  const unsigned bit = unsigned{etppACfgMapFwdLayerTypePerLayerBits} * layerType;
  const unsigned half = bit / 64;
  U64 value = U64{w[2 * half]} | U64{w[2 * half + 1]} << 32;
  value |= c << (bit % 64);
  w[2 * half] = static_cast<U32>(value);
  w[2 * half + 1] = static_cast<U32>(value >> 32);
  return result;
}

}  // namespace Corvane
