/*
 * Implements the egress remarking driver's two classes, their reflection types and the
 * per-revision factory. Every interface operation stops with a "Not implemented." assertion whose
 * signature text is put together from kOpTexts, indexed by the detail::RemarkingOp value. The
 * concrete driver holds no state: its operations forward to the detail helpers of
 * EgressRemarkingRules.h, except the layer-type vector update, which is done here. The detail
 * functions below build the fatal assertion reports for bad keys and unhandled cases. The module
 * registrar runs during static initialisation, and the typeData lookups by class name depend on
 * that registration.
 */
#include "corvane/qos/driver/QosEgressRemarkingDriver.h"

#include <cstddef>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <typeinfo>

#include "corvane/hardware/Bits.h"
#include "corvane/platform/Assert.h"
#include "corvane/qos/driver/QosToggles.h"
#include "corvane/qos/driver/internal/EgressRemarkingRules.h"
#include "corvane/reflection/AttrText.h"

namespace Corvane {

namespace {

// The source path given to every assertion in this file, so all failures report the same source.
constexpr std::string_view kDriverSource = "Corvane/QosEgressRemarkingDriver";

// The operations named in the assertions, in slot order, with the parts of their signature texts.
using Op = detail::RemarkingOp;

// The three pieces signature() joins around the class name; parameters is the text inside the
// parentheses.
struct OpText {
  std::string_view result;
  std::string_view name;
  std::string_view parameters;
};

constexpr std::string_view kKey = "const Corvane::InitialNwkQosSelectKey&";
constexpr std::string_view kSelection = "Corvane::InitialNwkQosSelect";

// In the order of Op.
constexpr OpText kOpTexts[] = {
    {"U8", "initialNwkQosSelectIndex", kKey},
    {"U8", "initialNwkQosSelectPlus1Index", kKey},
    {"U8", "hwInitialNwkQosSelectValue", kSelection},
    {kSelection, "initialNwkQosSelect", kKey},
    {kSelection, "initialNwkQosSelectPlus1", "const Corvane::InitialNwkQosSelectKey&, bool"},
    {"U8", "initialNwkQosSelectOffset", kKey},
    {"U8", "initialNwkQosSelectPlus1Offset", kKey},
    {"Raw128", "updatedEtppACfgMapFwdLayerTypeVector", "const Raw128&, U8, U8"},
};
// Ties the table's length to the enumeration: with rows indexed by the Op's value, adding an Op
// after Vector without a row, or a row without an Op, fails to compile.
static_assert(std::size(kOpTexts) == static_cast<std::size_t>(Op::Vector) + 1);

constexpr std::string_view kInterface = "QosEgressRemarkingDriver";
constexpr std::string_view kImplementation = "CorvaneEgressRemarkingDriver";

// "virtual U8 Corvane::CorvaneEgressRemarkingDriver::initialNwkQosSelectIndex(const
// Corvane::InitialNwkQosSelectKey&) const": composed only when an assertion fails.
std::string signature(std::string_view cls, Op op) {
  // Worked case: signature(kInterface, Op::HwValue) takes row 2 and gives "virtual U8
  // Corvane::QosEgressRemarkingDriver::hwInitialNwkQosSelectValue(Corvane::InitialNwkQosSelect)
  // const".
  const OpText& t = kOpTexts[static_cast<std::size_t>(op)];
  std::string text = "virtual ";
  text.append(t.result).append(" Corvane::").append(cls).append("::").append(t.name);
  text.append("(").append(t.parameters).append(") const");
  return text;
}

constexpr std::string_view kFactory =
    "static Corvane::QosEgressRemarkingDriver::Ptr "
    "Corvane::QosEgressRemarkingDriver::qosEgressRemarkingDriverFactory("
    "Hardware::Sand::FapRevMajor)";

// The caller passes its own __LINE__, so the report names the failing method's line. [[noreturn]]
// lets the interface bodies, which return values, end without a return statement.
[[noreturn, gnu::cold]] void notImplemented(Op op, unsigned line) {
  Quor::assertionFailed("!\"Not implemented.\"", kDriverSource, line, signature(kInterface, op));
}

// Reflection of the two driver classes. A driver has no attributes: its text form is empty, every
// driver of a class equals every other, and its truth value is false.
template <class T>
Quor::TypeInfo driverType(std::string name) {
  // All objects of a driver class are alike, so clone ignores its source and makes a fresh object,
  // and equal always answers true.
  Quor::TypeOps ops{};
  ops.construct = []() -> void* { return new T(); };
  ops.clone = [](const void*) -> void* { return new T(); };
  ops.destroy = [](void* object) noexcept { delete static_cast<T*>(object); };
  ops.encode = [](const void*, std::string&) {};
  // Nothing is read from the range before needAllConsumed, so only empty text is consumed whole;
  // the result is always a fresh object.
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

// The interface is registered plain. The concrete class also exposes its three shift and width
// constants by name, so reflection users see the same values as the code.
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

// Built once, when this file's statics are initialised; both typeData overrides look their class
// up by the names used here.
const Quor::ModuleRegistrar driverRegistrar(driverModule());

}  // namespace

namespace detail {

// Reports a key with a field equal to its count member, using the signature of the
// implementation's operation.
void selectKeyInvalid(RemarkingOp op, unsigned line) {
  Quor::assertionFailed(
      "( fwdLyrQosVarType != qosVarTypeCount() ) && ( fwdPlus1LyrQosVarType != "
      "qosVarTypeCount() ) && ( ingNwkQosValid != ingressNwkQosValidCount() )",
      kDriverSource, line, signature(kImplementation, op));
}

// f, p and v are the key's fwdLyrQosVarType, fwdPlus1LyrQosVarType and ingressNwkQosValid. A field
// equal to its count gets the same expression as selectKeyInvalid; otherwise the report names the
// first field above its bound.
void indexKeyInvalid(unsigned f, unsigned p, unsigned v, unsigned line) {
  const std::string sig = signature(kImplementation, Op::Index);
  if (f == qosVarTypeCount || p == qosVarTypeCount || v == ingressNwkQosValidCount) {
    Quor::assertionFailed(
        "( fwdLyrQosVarType != qosVarTypeCount() ) && ( fwdPlus1LyrQosVarType != "
        "qosVarTypeCount() ) && ( ingressNwkQosValid != ingressNwkQosValidCount() )",
        kDriverSource, line, sig);
  }
  // No field is at its count member, so one lies beyond it: the first such is named, with its
  // value and its enumeration's bound.
  struct Bound {
    std::string_view expression;
    std::string_view field;
    std::string_view count;
    unsigned value;
    unsigned bound;
  };
  // Checked in field order. If neither f nor p is above qosVarTypeCount, ingressNwkQosValid is
  // named. For example, with f in range and p = qosVarTypeCount + 1, the message reads
  // "fwdPlus1LyrQosVarType is <p>, not below qosVarTypeCount() (<count>)".
  const Bound b =
      f > qosVarTypeCount ? Bound{"fwdLyrQosVarType < qosVarTypeCount()", "fwdLyrQosVarType",
                                  "qosVarTypeCount()", f, qosVarTypeCount}
      : p > qosVarTypeCount
          ? Bound{"fwdPlus1LyrQosVarType < qosVarTypeCount()", "fwdPlus1LyrQosVarType",
                  "qosVarTypeCount()", p, qosVarTypeCount}
          : Bound{"ingressNwkQosValid < ingressNwkQosValidCount()", "ingressNwkQosValid",
                  "ingressNwkQosValidCount()", v, ingressNwkQosValidCount};
  std::string message(b.field);
  message.append(" is ").append(std::to_string(b.value)).append(", not below ");
  message.append(b.count).append(" (").append(std::to_string(b.bound)).append(")");
  Quor::assertionFailed(b.expression, kDriverSource, line, sig, message);
}

// The expression "0" marks a failure with no condition behind it; the caller supplies the whole
// explanation in message.
void remarkingUnhandled(std::string_view message, RemarkingOp op, unsigned line) {
  Quor::assertionFailed("0", kDriverSource, line, signature(kImplementation, op), message);
}

}  // namespace detail

// ---- QosEgressRemarkingDriver: the interface ----

AllocationTracker QosEgressRemarkingDriver::memAllocationTracker_;

QosEgressRemarkingDriver::~QosEgressRemarkingDriver() = default;

// The registry lookup runs once, on the first call, under the guarded initialisation of a
// function-local static; later calls return the cached reference.
const Quor::TypeInfo& QosEgressRemarkingDriver::typeData() const {
  static const Quor::TypeInfo& type =
      Quor::ModuleRegistry::instance().type("Corvane::QosEgressRemarkingDriver");
  return type;
}

// Each interface operation reports its own Op and line, and none of them returns; every operation
// here must be overridden to be usable.
U8 QosEgressRemarkingDriver::initialNwkQosSelectIndex(const InitialNwkQosSelectKey&) const {
  notImplemented(Op::Index, __LINE__);
}

U8 QosEgressRemarkingDriver::initialNwkQosSelectPlus1Index(const InitialNwkQosSelectKey&) const {
  notImplemented(Op::Plus1Index, __LINE__);
}

U8 QosEgressRemarkingDriver::hwInitialNwkQosSelectValue(InitialNwkQosSelect) const {
  notImplemented(Op::HwValue, __LINE__);
}

InitialNwkQosSelect QosEgressRemarkingDriver::initialNwkQosSelect(
    const InitialNwkQosSelectKey&) const {
  notImplemented(Op::Select, __LINE__);
}

InitialNwkQosSelect QosEgressRemarkingDriver::initialNwkQosSelectPlus1(
    const InitialNwkQosSelectKey&, bool) const {
  notImplemented(Op::SelectPlus1, __LINE__);
}

U8 QosEgressRemarkingDriver::initialNwkQosSelectOffset(const InitialNwkQosSelectKey&) const {
  notImplemented(Op::Offset, __LINE__);
}

U8 QosEgressRemarkingDriver::initialNwkQosSelectPlus1Offset(const InitialNwkQosSelectKey&) const {
  notImplemented(Op::Plus1Offset, __LINE__);
}

Raw128 QosEgressRemarkingDriver::updatedEtppACfgMapFwdLayerTypeVector(const Raw128&, U8, U8) const {
  notImplemented(Op::Vector, __LINE__);
}

namespace {

using DriverCache = std::map<Hardware::Sand::FapRevMajor, QosEgressRemarkingDriver::Ptr>;

// One driver per revision for the life of the process; destroyed at exit, after which handles
// still held keep their drivers alive. Created on first use under the guarded initialisation of a
// function-local static, so concurrent first calls are safe; the map itself has no lock.
DriverCache& driverCache() {
  static DriverCache drivers;
  return drivers;
}

}  // namespace

namespace detail {

std::size_t driverFactoryCacheSize() noexcept { return driverCache().size(); }

}  // namespace detail

// The lookup and the insertion share the unlocked map, hence the header's rule that factory calls
// must not overlap.
QosEgressRemarkingDriver::Ptr QosEgressRemarkingDriver::qosEgressRemarkingDriverFactory(
    Hardware::Sand::FapRevMajor fapRevMajor) {
  DriverCache& drivers = driverCache();
  const auto it = drivers.find(fapRevMajor);
  if (it != drivers.end()) {
    // Entries are only added below, from a freshly made driver; a null handle in the cache stops
    // the process with the factory's signature.
    if (!it->second) [[unlikely]]
      Quor::assertionFailed("it->second", kDriverSource, __LINE__, kFactory);
    return it->second;
  }
  // Allocated through CorvaneEgressRemarkingDriver's own operator new (the using-declarations in
  // its class), so the object is counted in that class's tracker.
  Ptr driver(new CorvaneEgressRemarkingDriver());
  // The find above missed, so this emplace always inserts; the same handle is both cached and
  // returned, and later calls share the object.
  drivers.emplace(fapRevMajor, driver);
  return driver;
}

// ---- CorvaneEgressRemarkingDriver ----

AllocationTracker CorvaneEgressRemarkingDriver::memAllocationTracker_;

CorvaneEgressRemarkingDriver::~CorvaneEgressRemarkingDriver() = default;

const Quor::TypeInfo& CorvaneEgressRemarkingDriver::typeData() const {
  static const Quor::TypeInfo& type =
      Quor::ModuleRegistry::instance().type("Corvane::CorvaneEgressRemarkingDriver");
  return type;
}

U8 CorvaneEgressRemarkingDriver::initialNwkQosSelectIndex(
    const InitialNwkQosSelectKey& initialNwkQosSelectKey) const {
  return detail::selectIndex(initialNwkQosSelectKey);
}

// The Plus1 vector uses the same key layout, so both index operations share selectIndex.
U8 CorvaneEgressRemarkingDriver::initialNwkQosSelectPlus1Index(
    const InitialNwkQosSelectKey& initialNwkQosSelectPlus1Key) const {
  return detail::selectIndex(initialNwkQosSelectPlus1Key);
}

U8 CorvaneEgressRemarkingDriver::initialNwkQosSelectOffset(
    const InitialNwkQosSelectKey& initialNwkQosSelectKey) const {
  // Worked case: the highest valid index, 118, gives 118 * 2 = 236, which still fits in U8.
  return static_cast<U8>(detail::selectIndex(initialNwkQosSelectKey) * initialNwkQosSelectSize());
}

U8 CorvaneEgressRemarkingDriver::initialNwkQosSelectPlus1Offset(
    const InitialNwkQosSelectKey& initialNwkQosSelectPlus1Key) const {
  return static_cast<U8>(detail::selectIndex(initialNwkQosSelectPlus1Key) *
                         initialNwkQosSelectPlus1Size());
}

U8 CorvaneEgressRemarkingDriver::hwInitialNwkQosSelectValue(
    InitialNwkQosSelect initialNwkQosSelect) const {
  return detail::hwSelectValue(initialNwkQosSelect);
}

InitialNwkQosSelect CorvaneEgressRemarkingDriver::initialNwkQosSelect(
    const InitialNwkQosSelectKey& initialNwkQosSelectKey) const {
  // The toggle is read the first time an MPLS or BIER forwarding layer asks for it.
  return detail::fwdSelect(initialNwkQosSelectKey,
                           [] { return toggleMplsExpNwkQosNormalizationOnIngressEnabled(); });
}

InitialNwkQosSelect CorvaneEgressRemarkingDriver::initialNwkQosSelectPlus1(
    const InitialNwkQosSelectKey& initialNwkQosSelectPlus1Key,
    bool namedFwdPlus1RewriteMode) const {
  return detail::fwdPlus1Select(initialNwkQosSelectPlus1Key, namedFwdPlus1RewriteMode);
}

// The result is the OR of the old vector and the new code, so bits already set in that layer
// type's slot are kept, not replaced.
Raw128 CorvaneEgressRemarkingDriver::updatedEtppACfgMapFwdLayerTypeVector(const Raw128& vector,
                                                                          U8 layerType,
                                                                          U8 code) const {
  // The vector field holds 32 layer types; a larger one would write past the field (and, from
  // 43 on, past the 128-bit value).
  if (layerType >= 32) [[unlikely]]
    Quor::assertionFailed("layerType < 32", kDriverSource, __LINE__,
                          signature(kImplementation, Op::Vector));
  // Codes are 3 bits wide; only those bits are placed, whatever the caller passes. Layer type 21
  // straddles the two 64-bit halves (bits 63..65); orBits crosses word boundaries.
  Raw128 result = vector;
  // With 3 bits per layer, layer type 5 occupies bits 15..17 and layer type 31 occupies bits
  // 93..95, the top of the 96-bit field.
  constexpr unsigned kBits = etppACfgMapFwdLayerTypePerLayerBits;
  Hardware::detail::orBits(result.words.data(), kBits * layerType, kBits, code);
  return result;
}

}  // namespace Corvane
