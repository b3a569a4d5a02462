// Walks every type of every registered module through the reflection: construction, the text
// round trip, truth and hash, every attribute (read, written where settable, through its own text
// form), every constant, every callable attribute, an enumeration's members, an entity's key and
// set. The callable attributes are also checked against direct calls.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "corvane/qos/driver/QosEgressRemarkingDriver.h"
#include "corvane/qos/types/QosBasicTypes.h"
#include "corvane/qos/types/QosConfigEntities.h"
#include "corvane/qos/types/QosEgressRemarkingTypes.h"
#include "corvane/reflection/ModuleRegistry.h"

namespace Corvane {
namespace {

// A text of each attribute type, different from that type's default.
const std::map<std::string, std::string>& samples() {
  // Keyed by the type name that the reflection reports for an attribute. walkValueAttribute and
  // walkEntityType look texts up here, so each new settable attribute type, entity key type or set
  // member type needs an entry. For a settable attribute, the entry's canonical form must also
  // differ from that type's default.
  static const std::map<std::string, std::string> texts = {
      {"U8", "5"},
      {"bool", "true"},
      {"U3", "5"},
      {"U5", "21"},
      {"Pelago::String", R"("walk")"},
      {"Ilvo::IntfId", "12"},
      {"Qos::TrafficClass", "5"},
      {"Hardware::Sand::QosPropagationProfileId", "3"},
      {"Corvane::QosPropagationProfile", "4"},
      {"Corvane::QosVarType", "qosVarTypeMplsTc"},
      {"Corvane::IngressNwkQosValid", "ingressNwkQosValid"},
      {"Corvane::RemarkContext", "remarkContextMplsExpRewrite"},
      {"Corvane::RemarkMappingTableId", "remarkMappingTableIdExpToNormalizedTos"},
      {"Corvane::QosCodefConfig", R"(Corvane::QosCodefConfig(fapName="fap1", intfId=12))"},
      {"QosLib::QosMap", R"(QosLib::QosMap(name="map", fromType=1, toType=2))"},
      {"Qos::ExpToTcProfileName", R"("exp")"},
      {"Qos::DscpRewriteMapName", R"("rewrite")"},
  };
  return texts;
}

// On a missing entry this records a non-fatal failure and returns empty text, so the walk carries
// on and reports every missing type in one run.
std::string sampleOf(const std::string& typeName) {
  const auto it = samples().find(typeName);
  if (it == samples().end()) {
    ADD_FAILURE() << "no sample text for attribute type " << typeName;
    return {};
  }
  return it->second;
}

// The canonical text of `text` as a value of `type`.
std::string canonical(const Quor::TypeInfo& type, const std::string& text) {
  // Decoding and then re-encoding gives the form the type itself prints. Differently written texts
  // for the same value therefore compare equal. For example, the FapRevision number "16" and its
  // chip name would both come back in one printed form.
  return type.encode(type.decode(text));
}

// ---- Callable attributes: every one declared must be here ----

using CallableCheck = std::function<void(const Quor::TypeInfo& type)>;

// Compares the reflected static call with the direct call for 4 chips times 4 kinds, 16 pairs in
// all. Chip and kind are passed as their printed texts, so argument decoding is exercised too.
// Arguments are matched by name, so giving qosTypeFwdPlus1 before fapRev, against the declared
// order, must still work.
void checkGetQosTypeFwdPlus1HwValue(const Quor::TypeInfo& type) {
  const Hardware::ChipType chips[] = {Hardware::BCM88690_B0, Hardware::BCM88480_B0,
                                      Hardware::BCM88860_A0, Hardware::BCM99430_A0};
  const QosTypeFwdPlus1 kinds[] = {qosTypeFwdPlus1TypeIpv4, qosTypeFwdPlus1TypeIpv6,
                                   qosTypeFwdPlus1TypeMpls, qosTypeFwdPlus1Other};
  for (const Hardware::ChipType chip : chips) {
    for (const QosTypeFwdPlus1 kind : kinds) {
      const std::string chipText = Quor::valueToStrep(Hardware::Sand::FapRevision(chip));
      const std::string kindText = stringValue(kind);
      SCOPED_TRACE(chipText + " " + kindText);
      const auto direct = QosTypeFwdPlus1HwValue::getQosTypeFwdPlus1HwValue(chip, kind);
      EXPECT_EQ(type.call("getQosTypeFwdPlus1HwValue",
                          {{"qosTypeFwdPlus1", kindText}, {"fapRev", chipText}}),
                Quor::valueToStrep(direct));
    }
  }
  // MPLS on a FapType 3 chip is 2 whatever the export library says.
  EXPECT_EQ(type.call("getQosTypeFwdPlus1HwValue",
                      {{"fapRev", "BCM88690_B0"}, {"qosTypeFwdPlus1", "qosTypeFwdPlus1TypeMpls"}}),
            "2");
  // The revision may be given by number.
  EXPECT_EQ(type.call("getQosTypeFwdPlus1HwValue",
                      {{"fapRev", "16"}, {"qosTypeFwdPlus1", "qosTypeFwdPlus1TypeMpls"}}),
            "2");
}

// Installs a derivation of the shift counts for the duration of a check, where FfcInstructions
// still derives them through an installed function; false where it derives them itself.
template <class F = FfcInstructions>
bool withProbeDerivation(const std::function<void()>& check) {
  // The requires-expression picks a branch at compile time. The probe is installed only when F has
  // both a static shiftCountDeriver getter and a setter that accepts it. Otherwise check is never
  // run and false is returned, so the probe half of checkHandleInitialized silently does nothing.
  if constexpr (requires { F::shiftCountDeriverIs(F::shiftCountDeriver()); }) {
    // The previous deriver is saved and reinstalled after the check, so later tests see the
    // original derivation.
    const auto previous = F::shiftCountDeriver();
    // The probe sets indexShiftBits to 30, which the decoded text (indexShiftBits=1) never holds.
    // Reading 30 afterwards therefore shows that the reflected call went through the installed
    // deriver.
    F::shiftCountDeriverIs([](F& f) { f.indexShiftBitsIs(U5(30)); });
    check();
    F::shiftCountDeriverIs(previous);
    return true;
  } else {
    return false;
  }
}

// Decodes one text through the reflection and parses it directly, runs handleInitialized on both,
// and requires equal results. The reflected call must also return no result text.
void checkHandleInitialized(const Quor::TypeInfo& type) {
  const std::string text =
      "Corvane::FfcInstructions(qosAppType=1, fapRevision=BCM88690_B0, fieldOffsetShiftBits=1, "
      "fieldSizeShiftBits=1, opcodeShiftBits=1, indexShiftBits=1)";
  // Through the reflection it does what the member function does.
  Quor::Value value = type.decode(text);
  FfcInstructions direct = FfcInstructions::strepToValue(text);
  direct.handleInitialized();
  EXPECT_EQ(type.call(value, "handleInitialized", {}), std::nullopt);
  EXPECT_EQ(value.as<FfcInstructions>(), direct);

  // It reaches the member function (seen through a derivation installed for the check).
  withProbeDerivation([&] {
    Quor::Value probed = type.decode(text);
    type.call(probed, "handleInitialized", {});
    EXPECT_EQ(probed.as<FfcInstructions>().indexShiftBits(), U5(30));
  });
  EXPECT_THROW(type.call("handleInitialized", {}), Quor::AttributeError);  // needs a value
}

// Keyed by (type name, attribute name). walkValueType fails any callable attribute not listed
// here, and the first test requires exactly these entries to be reached. A new callable on a
// registered type therefore needs a check function, an entry here and a name in that expected set.
const std::map<std::pair<std::string, std::string>, CallableCheck>& callableChecks() {
  static const std::map<std::pair<std::string, std::string>, CallableCheck> checks = {
      {{"Corvane::QosTypeFwdPlus1HwValue", "getQosTypeFwdPlus1HwValue"},
       &checkGetQosTypeFwdPlus1HwValue},
      {{"Corvane::FfcInstructions", "handleInitialized"}, &checkHandleInitialized},
  };
  return checks;
}

// ---- The walk ----

void walkValueAttribute(const Quor::TypeInfo& type, const Quor::Value& value,
                        const Quor::AttributeInfo& attr) {
  // Sample lookup goes by typeName() while decoding goes through type(), so the two must name the
  // same type.
  const Quor::TypeInfo& attrType = attr.type();
  EXPECT_EQ(attrType.name(), attr.typeName());
  const std::string current = type.get(value, attr.name());
  // get must already print in the type's own canonical form.
  EXPECT_EQ(canonical(attrType, current), current);
  // A read-only attribute must refuse a set, even of its own current text. The set is tried on a
  // copy so that value stays untouched for the remaining attributes.
  if (!attr.settable()) {
    Quor::Value copy = value;
    EXPECT_THROW(type.set(copy, attr.name(), current), Quor::AttributeError);
    return;
  }
  // The sample is canonicalised so it compares with what get prints. It must differ from the
  // default, or the set-and-compare below would prove nothing.
  const std::string sample = canonical(attrType, sampleOf(attr.typeName()));
  ASSERT_NE(sample, current) << "the sample equals the default";
  Quor::Value changed = value;
  type.set(changed, attr.name(), sample);
  EXPECT_EQ(type.get(changed, attr.name()), sample);
  // value is the default from construct(), which walkValueType requires to be false. Changing any
  // one attribute to a non-default sample must therefore make the value unequal to the default and
  // true.
  EXPECT_FALSE(type.equal(changed, value));
  EXPECT_TRUE(type.isTrue(changed));
  // The attribute survives the value's text round trip.
  const Quor::Value again = type.decode(type.encode(changed));
  EXPECT_TRUE(type.equal(again, changed));
  EXPECT_EQ(type.get(again, attr.name()), sample);
  // Only this attribute changed: setting it back restores the value.
  type.set(changed, attr.name(), current);
  EXPECT_TRUE(type.equal(changed, value));
}

// Starts from the default value, which must be false. Its text must decode to an equal value that
// prints the same, and a hashable type must give both values equal hashes for the same second
// argument. Each attribute is then checked by kind, and an enumeration's members are decoded.
// calledCallables collects "type.attribute" names for the final comparison in the first test.
void walkValueType(const Quor::TypeInfo& type, std::set<std::string>& calledCallables) {
  const Quor::Value value = type.construct();
  EXPECT_FALSE(type.isTrue(value));
  const std::string text = type.encode(value);
  const Quor::Value decoded = type.decode(text);
  EXPECT_TRUE(type.equal(decoded, value));
  EXPECT_EQ(type.encode(decoded), text);
  if (type.hashable()) {
    EXPECT_EQ(type.hash(decoded, 7), type.hash(value, 7));
  }

  for (const Quor::AttributeInfo& attr : type.attributes()) {
    SCOPED_TRACE(attr.name());
    // Lookup by name must return this very object, so two attributes sharing a name would fail
    // here.
    EXPECT_EQ(&type.attribute(attr.name()), &attr);
    switch (attr.kind()) {
      case Quor::AttrKind::value:
        EXPECT_NE(type.kind(), Quor::TypeKind::driver) << "a driver has no attributes";
        walkValueAttribute(type, value, attr);
        break;
      // A constant reads back as its declared text, that text is already canonical, and set must
      // refuse it.
      case Quor::AttrKind::constant: {
        EXPECT_EQ(type.get(value, attr.name()), attr.constantText());
        EXPECT_EQ(canonical(attr.type(), attr.constantText()), attr.constantText());
        Quor::Value copy = value;
        EXPECT_THROW(type.set(copy, attr.name(), attr.constantText()), Quor::AttributeError);
        break;
      }
      case Quor::AttrKind::callable: {
        // A callable with no entry in callableChecks is a failure, not a skip.
        const auto check = callableChecks().find({type.name(), attr.name()});
        if (check == callableChecks().end()) {
          ADD_FAILURE() << "callable " << attr.name() << " of " << type.name()
                        << " is not checked by this walk";
        } else {
          check->second(type);
          calledCallables.insert(type.name() + "." + attr.name());
        }
        break;
      }
      // Set attributes are expected only on entities, which walkEntityType handles.
      case Quor::AttrKind::set:
        ADD_FAILURE() << "a set attribute on a " << Quor::kindName(type.kind()) << " type";
        break;
    }
  }

  if (type.kind() == Quor::TypeKind::enumeration) {
    ASSERT_FALSE(type.members().empty());
    for (const auto& member : type.members()) {
      const Quor::Value decodedMember = type.decode(member.name);
      // A value with two names prints under the first.
      std::string_view first;
      // The scan stops at the first member with an equal value. That is the member itself when its
      // value is unique. For names A=1 and B=1, both must encode as "A".
      for (const auto& other : type.members()) {
        if (other.value == member.value) {
          first = other.name;
          break;
        }
      }
      EXPECT_EQ(type.encode(decodedMember), first);
      // Truth follows the numeric value: a zero member is false and any other member is true.
      EXPECT_EQ(type.isTrue(decodedMember), member.value != 0);
    }
  } else {
    // Only enumerations may list members.
    EXPECT_TRUE(type.members().empty());
  }
}

// An entity must have exactly two attributes in fixed order: a read-only value key at index 0 and
// a set at index 1 with field id 1. The key and the member are decoded from the samples for their
// type names.
void walkEntityType(const Quor::TypeInfo& type) {
  ASSERT_EQ(type.attributes().size(), 2u);
  const Quor::AttributeInfo& key = type.attributes()[0];
  const Quor::AttributeInfo& set = type.attributes()[1];
  EXPECT_EQ(key.kind(), Quor::AttrKind::value);
  EXPECT_FALSE(key.settable());
  EXPECT_EQ(set.kind(), Quor::AttrKind::set);
  EXPECT_EQ(set.fieldId(), 1u);
  const Quor::Value keyValue = key.type().decode(sampleOf(key.typeName()));
  const Quor::Value member = set.type().decode(sampleOf(set.typeName()));
  // A non-constructible entity must throw std::logic_error on construction, and the rest of the
  // walk is skipped for it.
  if (!type.constructible()) {
    EXPECT_THROW(type.construct(keyValue), std::logic_error);
    return;
  }
  Pelago::Ptr<Pelago::Node> entity = type.construct(keyValue);
  // The new entity is held only by this Ptr, so its use count is 1.
  EXPECT_EQ(entity->useCount(), 1u);
  EXPECT_TRUE(type.isInstance(*entity));
  EXPECT_EQ(type.get(*entity, key.name()), key.type().encode(keyValue));
  // The set starts empty. One insert, a membership test, a cursor whose first member is the
  // inserted one, and an erase that returns true bring it back to zero.
  EXPECT_EQ(type.count(*entity, set.name()), 0u);
  type.insert(*entity, set.name(), member);
  EXPECT_TRUE(type.contains(*entity, set.name(), member));
  auto cursor = type.begin(*entity, set.name());
  ASSERT_FALSE(cursor.atEnd());
  EXPECT_TRUE(set.type().equal(cursor.member(), member));
  EXPECT_TRUE(type.erase(*entity, set.name(), member));
  EXPECT_EQ(type.count(*entity, set.name()), 0u);
}

// Visits every registered module and type. Each type must report its module, and lookup by name
// must return the same object. Types are counted per module and kind, and entities go to
// walkEntityType while all other kinds go to walkValueType.
TEST(ReflectionWalk, EveryRegisteredTypeThroughTheReflection) {
  std::map<std::string, std::map<Quor::TypeKind, int>> kinds;
  std::set<std::string> calledCallables;
  for (const Quor::TypeModule* module : Quor::ModuleRegistry::instance().modules()) {
    for (const Quor::TypeInfo& type : module->types()) {
      SCOPED_TRACE(type.name());
      EXPECT_EQ(type.moduleName(), module->name());
      EXPECT_EQ(&Quor::ModuleRegistry::instance().type(type.name()), &type);
      ++kinds[module->name()][type.kind()];
      if (type.kind() == Quor::TypeKind::entity) {
        walkEntityType(type);
      } else {
        walkValueType(type, calledCallables);
      }
    }
  }
  using K = Quor::TypeKind;
  // Comparing the whole map pins the registry exactly. Any extra module, added type or changed
  // kind fails here until this table is updated.
  const std::map<std::string, std::map<Quor::TypeKind, int>> expected = {
      // Three enumerations, four constant sets and seven value types, six entities.
      {"Corvane/QosBasicTypes", {{K::enumeration, 3}, {K::value, 11}, {K::entity, 6}}},
      {"Corvane/QosEgressRemarkingTypes", {{K::enumeration, 20}, {K::value, 14}}},
      {"Corvane/QosEgressRemarkingDriver", {{K::driver, 2}}},
  };
  EXPECT_EQ(kinds, expected);
  // Every entry in callableChecks must have been reached by the walk. A check left over for a type
  // that is no longer registered therefore fails as well.
  EXPECT_EQ(calledCallables,
            (std::set<std::string>{"Corvane::FfcInstructions.handleInitialized",
                                   "Corvane::QosTypeFwdPlus1HwValue.getQosTypeFwdPlus1HwValue"}));
}

// Pins the static callable's declared signature, in declared order, and the exact error text for
// each kind of bad argument list.
TEST(ReflectionWalk, CallableArgumentsAreCheckedByNameCountAndValue) {
  const Quor::TypeInfo& type =
      Quor::ModuleRegistry::instance().type("Corvane::QosTypeFwdPlus1HwValue");
  const Quor::AttributeInfo& call = type.attribute("getQosTypeFwdPlus1HwValue");
  EXPECT_TRUE(call.isStatic());
  EXPECT_EQ(call.typeName(), "Corvane::QosTypeFwdPlus1HwValue");
  ASSERT_EQ(call.arguments().size(), 2u);
  EXPECT_EQ(call.arguments()[0].name, "fapRev");
  EXPECT_EQ(call.arguments()[0].typeName, "Hardware::Sand::FapRevision");
  EXPECT_EQ(call.arguments()[1].name, "qosTypeFwdPlus1");
  EXPECT_EQ(call.arguments()[1].typeName, "Corvane::QosTypeFwdPlus1");

  // Returns the exception text, or "no error" when the call succeeds, so each case compares a
  // single string.
  auto messageOf = [&](std::initializer_list<Quor::Argument> arguments) -> std::string {
    try {
      type.call("getQosTypeFwdPlus1HwValue", arguments);
    } catch (const std::exception& e) {
      return e.what();
    }
    return "no error";
  };
  // An unknown argument name is reported together with the declared names.
  EXPECT_EQ(
      messageOf({{"fapRevision", "BCM88690_B0"}, {"qosTypeFwdPlus1", "qosTypeFwdPlus1Other"}}),
      "'getQosTypeFwdPlus1HwValue' of 'Corvane::QosTypeFwdPlus1HwValue' has no argument "
      "named 'fapRevision' (its arguments: fapRev, qosTypeFwdPlus1)");
  // With only fapRev given, the message states the count and names the missing argument.
  EXPECT_EQ(messageOf({{"fapRev", "BCM88690_B0"}}),
            "'getQosTypeFwdPlus1HwValue' of 'Corvane::QosTypeFwdPlus1HwValue' takes 2 arguments "
            "(fapRev, qosTypeFwdPlus1), 1 given; missing 'qosTypeFwdPlus1'");
  // A repeated name is rejected even though both required arguments are present.
  EXPECT_EQ(messageOf({{"fapRev", "BCM88690_B0"},
                       {"qosTypeFwdPlus1", "qosTypeFwdPlus1Other"},
                       {"fapRev", "BCM88690_B0"}}),
            "argument 'fapRev' of 'getQosTypeFwdPlus1HwValue' of "
            "'Corvane::QosTypeFwdPlus1HwValue' is given twice");
  // For a bad enumerator name, the argument name comes before the "at 0" prefix.
  EXPECT_EQ(messageOf({{"fapRev", "BCM88690_B0"}, {"qosTypeFwdPlus1", "qosTypeFwdPlus1TypeMpl"}}),
            "qosTypeFwdPlus1: at 0: 'qosTypeFwdPlus1TypeMpl' is not a QosTypeFwdPlus1 member name");
  // For a bad chip name, the "at 0" prefix comes before the argument name, so both message layouts
  // are pinned.
  EXPECT_EQ(messageOf({{"fapRev", "BCM8869_B0"}, {"qosTypeFwdPlus1", "qosTypeFwdPlus1Other"}}),
            "at 0: fapRev: expected a chip name or number, found 'BCM8869_B0'");
}

}  // namespace
}  // namespace Corvane
