// Attribute access by field on the QoS model types through the registry: the attribute lists,
// reading and writing attributes as text, and the entity types' attributes. The walk over every
// registered type is in corvane/qos/driver/ReflectionWalk_test.cc.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "corvane/qos/types/QosBasicTypes.h"
#include "corvane/qos/types/QosConfigEntities.h"
#include "corvane/qos/types/QosEgressRemarkingTypes.h"
#include "corvane/reflection/ModuleRegistry.h"
#include "corvane/reflection/testing/TextTestSupport.h"

namespace Corvane {
namespace {

// Each test resolves a qualified name to its Quor::TypeInfo through typeNamed, which asks the
// ModuleRegistry singleton. It then works on Quor::Value objects made by that type's construct,
// decode or wrap. Reads and writes go through get and set with text, so each check runs the
// attribute's own parser and printer, and the results are compared against the C++ types. Stored
// attributes are compared as (name, type name, field id, settable) rows built by valueAttributes.
// The tests share no state: each builds its own values.
const Quor::TypeInfo& typeNamed(std::string_view name) {
  return Quor::ModuleRegistry::instance().type(name);
}

// name, type name, field id, settable
using AttrRow = std::tuple<std::string, std::string, Pelago::FieldId, bool>;

// Walks type.attributes() in the registry's order and keeps only value-kind entries, so constants
// and other kinds drop out. A type with no value attributes, such as Corvane::SchTcg below, yields
// an empty list. Keeping the registry's order is what lets the caller's whole-list comparison
// check declaration order.
std::vector<AttrRow> valueAttributes(const Quor::TypeInfo& type) {
  std::vector<AttrRow> rows;
  for (const Quor::AttributeInfo& attr : type.attributes()) {
    if (attr.kind() == Quor::AttrKind::value) {
      rows.emplace_back(attr.name(), attr.typeName(), attr.fieldId(), attr.settable());
    }
  }
  return rows;
}

// Field ids in each expected list count from 0 in declaration order. A settable flag of false
// marks an attribute without a setter, and set rejects those attributes in the bad-text test
// below.
TEST(QosTypesReflection, StoredAttributesInDeclarationOrderWithTheirTypesAndSetters) {
  const struct {
    const char* type;
    std::vector<AttrRow> attributes;
  } cases[] = {
      {"Corvane::InitialNwkQosSelectKey",
       {{"fwdLyrQosVarType", "Corvane::QosVarType", 0, true},
        {"fwdPlus1LyrQosVarType", "Corvane::QosVarType", 1, true},
        {"ingressNwkQosValid", "Corvane::IngressNwkQosValid", 2, true}}},
      // The application and revision are fixed at construction; the shift counts are settable.
      {"Corvane::FfcInstructions",
       {{"qosAppType", "QosAppType", 0, false},
        {"fapRevision", "Hardware::Sand::FapRevision", 1, false},
        {"fieldOffsetShiftBits", "U3", 2, true},
        {"fieldSizeShiftBits", "U3", 3, true},
        {"opcodeShiftBits", "U5", 4, true},
        {"indexShiftBits", "U5", 5, true}}},
      {"Corvane::QosBacklogConfig",
       {{"qosCodefConfig", "Corvane::QosCodefConfig", 0, true}, {"operationAdd", "bool", 1, true}}},
      {"Corvane::QosCodefConfig",
       {{"fapName", "Pelago::String", 0, true}, {"intfId", "Ilvo::IntfId", 1, true}}},
      {"Corvane::RemarkMapIndex",
       {{"mappingTableId", "Corvane::RemarkMappingTableId", 0, true},
        {"tc", "Qos::TrafficClass", 1, true}}},
      {"Corvane::NormalizedNwkQos",
       {{"nwkQos", "U8", 0, true}, {"isDefaultNwkQos", "bool", 1, true}}},
      {"Corvane::QosPropagProfileMapEntry",
       {{"qosPropagationProfile", "Corvane::QosPropagationProfile", 0, true},
        {"phbPropagationStrength", "U8", 1, true},
        {"phbCompareStrength", "U8", 2, true},
        {"dpPropagationStrength", "U8", 3, true},
        {"dpCompareStrength", "U8", 4, true},
        {"rmPropagationStrength", "U8", 5, true},
        {"rmCompareStrength", "U8", 6, true},
        {"ecnPropagationStrength", "U8", 7, true},
        {"ecnCompareStrength", "U8", 8, true},
        {"ttlPropagationStrength", "U8", 9, true},
        {"ttlCompareStrength", "U8", 10, true}}},
      // Types without a setter for their byte: fixed at construction.
      {"Corvane::PphFai", {{"value", "U8", 0, false}}},
      {"Corvane::RemarkProfile", {{"value", "U8", 0, false}}},
      {"Corvane::QosProfile", {{"value", "U8", 0, true}}},
      {"Corvane::QosPropagationProfile",
       {{"qppId", "Hardware::Sand::QosPropagationProfileId", 0, true}}},
      {"Corvane::NwkQos", {{"nwkQos", "U8", 0, true}}},
      {"Corvane::SchTcg", {}},
  };
  for (const auto& c : cases) {
    // One loop covers every case, so the trace names the type whose list failed.
    SCOPED_TRACE(c.type);
    // Whole-vector equality, so an extra, missing or reordered attribute fails just as a wrong
    // type name or flag does.
    EXPECT_EQ(valueAttributes(typeNamed(c.type)), c.attributes);
  }
}

// For each constant, the loop checks the attribute's kind, its declared type name and its text. It
// then reads the constant through get on a default-constructed value, so a constant is also
// reachable as an ordinary attribute. Expected texts built with std::to_string follow the C++
// constant itself, so those rows compare the registry against the code rather than a fixed number.
TEST(QosTypesReflection, ConstantsAreTheTypesOwn) {
  const struct {
    const char* type;
    const char* constant;
    const char* typeName;
    std::string text;
  } cases[] = {
      {"Corvane::PphFai", "max", "U8", "15"},
      {"Corvane::HwEgressFwdCode", "sandGen5AndAboveMax", "U8",
       std::to_string(HwEgressFwdCode::sandGen5AndAboveMax)},
      {"Corvane::RemarkProfile", "invalid", "U8", "255"},
      {"Corvane::QosProfile", "max", "U8", "254"},
      {"Corvane::NormalizedNwkQos", "mplsRoutedDefaultNormalizedDscp", "U8", "8"},
      {"Corvane::RemarkProfileConstants", "dscpPreserveMplsIpRemarkProfile",
       "Corvane::RemarkProfile", "7"},
      {"Corvane::QosEcnCsCamConstants", "noQualiferMask", "U32",
       std::to_string(QosEcnCsCamConstants::noQualiferMask)},
      {"Corvane::QosEcnCsCamConstants", "noQualifierMaskJ2", "U16", "65535"},
      {"Corvane::QosNamedEgressMapScale", "numTcToCosMapSupported", "U8", "8"},
      {"Corvane::FaiNamespaceConstants", "faiNamespaceFieldSize", "U8", "3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + "::" + c.constant);
    const Quor::TypeInfo& type = typeNamed(c.type);
    const Quor::AttributeInfo& attr = type.attribute(c.constant);
    EXPECT_EQ(attr.kind(), Quor::AttrKind::constant);
    EXPECT_EQ(attr.typeName(), c.typeName);
    EXPECT_EQ(attr.constantText(), c.text);
    // get on a constant needs a value of the type, so a default-constructed one is passed; its
    // contents play no part in the result.
    EXPECT_EQ(type.get(type.construct(), c.constant), c.text);
  }
  // The constant holders list every constant, in declaration order after no stored attribute.
  EXPECT_EQ(typeNamed("Corvane::QosEcnCsCamConstants").attributes().size(), 14u);
  // Index 13 is the last of the 14 entries, so endPriority has to be the final constant declared.
  EXPECT_EQ(typeNamed("Corvane::QosEcnCsCamConstants").attributes()[13].name(), "endPriority");
}

// Every write here is a text handed to set, and every read is the text get prints. Each is then
// checked against the C++ value the same attributes would give.
TEST(QosTypesReflection, AttributesReadAndWriteThroughTheirOwnTextForm) {
  const Quor::TypeInfo& keyType = typeNamed("Corvane::InitialNwkQosSelectKey");
  Quor::Value key = keyType.construct();
  // The surrounding spaces are accepted and dropped: the get below returns the bare member name.
  keyType.set(key, "fwdPlus1LyrQosVarType", " qosVarTypeMplsTc ");
  keyType.set(key, "ingressNwkQosValid", "ingressNwkQosValid");
  // fwdLyrQosVarType is never set, so the expected key carries whatever construct gives that
  // field.
  EXPECT_EQ(key.as<InitialNwkQosSelectKey>(),
            InitialNwkQosSelectKey(qosVarTypePcpDei, qosVarTypeMplsTc, ingressNwkQosValid));
  EXPECT_EQ(keyType.get(key, "fwdPlus1LyrQosVarType"), "qosVarTypeMplsTc");

  // A record attribute takes its record's text.
  const Quor::TypeInfo& backlogType = typeNamed("Corvane::QosBacklogConfig");
  Quor::Value backlog = backlogType.construct();
  // A record attribute needs the record's full typed text, type name and named attributes
  // included. get returns the same form that valueToStrep gives for the C++ value.
  backlogType.set(backlog, "qosCodefConfig",
                  R"(Corvane::QosCodefConfig(fapName="fap1", intfId="et3"))");
  backlogType.set(backlog, "operationAdd", "true");
  EXPECT_EQ(backlog.as<QosBacklogConfig>(),
            QosBacklogConfig(QosCodefConfig("fap1", Ilvo::IntfId("et3")), true));
  EXPECT_EQ(backlogType.get(backlog, "qosCodefConfig"),
            Quor::valueToStrep(QosCodefConfig("fap1", Ilvo::IntfId("et3"))));

  const Quor::TypeInfo& indexType = typeNamed("Corvane::RemarkMapIndex");
  Quor::Value index = indexType.construct();
  // A freshly constructed index reads tc as 16 before any set.
  EXPECT_EQ(indexType.get(index, "tc"), "16");
  indexType.set(index, "tc", "5");
  indexType.set(index, "mappingTableId", "remarkMappingTableIdExplicitTcDscpRewrite");
  // The encoding depends on both attributes set by text above, so the expected 21 ties the
  // reflection path to RemarkMapIndex::encode.
  EXPECT_EQ(index.as<RemarkMapIndex>().encode(), 21);

  const Quor::TypeInfo& ffcType = typeNamed("Corvane::FfcInstructions");
  // Starts from decoded text rather than construct, so the attributes without setters hold known
  // values to read back.
  Quor::Value ffc = ffcType.decode(
      "Corvane::FfcInstructions(qosAppType=2, fapRevision=BCM88480_B0, fieldOffsetShiftBits=5, "
      "fieldSizeShiftBits=3, opcodeShiftBits=19, indexShiftBits=16)");
  // Hexadecimal is accepted: 0x15 is 21, which the accessor check confirms as U5(21).
  ffcType.set(ffc, "opcodeShiftBits", "0x15");
  EXPECT_EQ(ffc.as<FfcInstructions>().opcodeShiftBits(), U5(21));
  // fapRevision and qosAppType cannot be set, but get still reads them.
  EXPECT_EQ(ffcType.get(ffc, "fapRevision"), "BCM88480_B0");
  EXPECT_EQ(ffcType.get(ffc, "qosAppType"), "2");
}

// Runs ten failing calls against three values and then checks that the values are unchanged. Each
// failure is matched by its exact message text.
TEST(QosTypesReflection, BadAttributeTextsAreExceptionsAndLeaveTheValueAlone) {
  const Quor::TypeInfo& keyType = typeNamed("Corvane::InitialNwkQosSelectKey");
  const Quor::TypeInfo& fai = typeNamed("Corvane::PphFai");
  const Quor::TypeInfo& ffcType = typeNamed("Corvane::FfcInstructions");
  Quor::Value key =
      keyType.wrap(InitialNwkQosSelectKey(qosVarTypeIpv4Tos, qosVarTypeMplsTc, ingressNwkQosValid));
  Quor::Value faiValue = fai.decode("9");
  Quor::Value ffc = ffcType.construct();
  // These snapshots are taken before any failing call, and the equal checks at the end compare
  // against them.
  const Quor::Value keyBefore = key, faiBefore = faiValue, ffcBefore = ffc;

  // Returns the exception's message, or "no error" when the call returns normally. A call that
  // wrongly succeeds therefore shows up as a readable mismatch.
  auto messageOf = [](const std::function<void()>& call) -> std::string {
    try {
      call();
    } catch (const std::exception& e) {
      return e.what();
    }
    return "no error";
  };
  // Member-name errors name the attribute first and the position second, while the trailing-text
  // parse error gives the position first. 'at 17' is the 'x': the 16-character member name fills
  // offsets 0 to 15 and the space is 16. '3' fails because this field takes only member names, not
  // numbers.
  const struct {
    std::function<void()> call;
    std::string message;
  } cases[] = {
      {[&] { keyType.set(key, "fwdLyrQosVarType", "qosVarTypeMpls"); },
       "fwdLyrQosVarType: at 0: 'qosVarTypeMpls' is not a QosVarType member name"},
      {[&] { keyType.set(key, "fwdLyrQosVarType", "3"); },
       "fwdLyrQosVarType: at 0: '3' is not a QosVarType member name"},
      {[&] { keyType.set(key, "fwdLyrQosVarType", "qosVarTypeMplsTc x"); },
       "at 17: fwdLyrQosVarType: expected end of text, found 'x'"},
      {[&] { keyType.set(key, "fwdLyrQosVarTyp", "qosVarTypeMplsTc"); },
       "no attribute named 'fwdLyrQosVarTyp' in 'Corvane::InitialNwkQosSelectKey'"},
      {[&] { fai.set(faiValue, "value", "3"); },
       "'value' of 'Corvane::PphFai' is not settable (a value attribute fixed at construction)"},
      {[&] { fai.set(faiValue, "max", "3"); },
       "'max' of 'Corvane::PphFai' is not settable (a constant attribute)"},
      {[&] { ffcType.set(ffc, "fieldSizeShiftBits", "8"); },
       "fieldSizeShiftBits: U3::value < 0 or > 0x07 not allowed"},
      {[&] { ffcType.set(ffc, "fapRevision", "BCM88690_B0"); },
       "'fapRevision' of 'Corvane::FfcInstructions' is not settable (a value attribute fixed at "
       "construction)"},
      {[&] { ffcType.set(ffc, "handleInitialized", ""); },
       "'handleInitialized' of 'Corvane::FfcInstructions' is not settable (a callable "
       "attribute)"},
      {[&] { (void)keyType.get(fai.construct(), "value"); },
       "a value of type 'Corvane::PphFai' given to an operation of type "
       "'Corvane::InitialNwkQosSelectKey'"},
  };
  // All calls share the same three values, so the equal checks that follow show that none of the
  // failures changed them.
  for (const auto& c : cases) EXPECT_EQ(messageOf(c.call), c.message);
  EXPECT_TRUE(keyType.equal(key, keyBefore));
  EXPECT_TRUE(fai.equal(faiValue, faiBefore));
  EXPECT_TRUE(ffcType.equal(ffc, ffcBefore));
}

// Entity types use the same TypeInfo interface as values. The key is a fixed value attribute at
// field 0. The collection is a set-kind attribute at the field id the entity class declares.
TEST(QosTypesReflection, EntityAttributesAreTheKeyAndTheSet) {
  const Quor::TypeInfo& type = typeNamed("Corvane::QosCodefConfigRequest");
  ASSERT_EQ(type.kind(), Quor::TypeKind::entity);
  const Quor::AttributeInfo& name = type.attribute("name");
  const Quor::AttributeInfo& request = type.attribute("request");
  EXPECT_EQ(name.fieldId(), 0u);
  EXPECT_EQ(name.kind(), Quor::AttrKind::value);
  EXPECT_FALSE(name.settable());
  EXPECT_EQ(name.typeName(), "Pelago::String");
  EXPECT_EQ(request.fieldId(), QosCodefConfigRequest::collectionFieldId);
  EXPECT_EQ(request.kind(), Quor::AttrKind::set);
  EXPECT_EQ(request.typeName(), "Corvane::QosCodefConfig");

  // construct on an entity takes its key, decoded with the name attribute's own type, and returns
  // something the test dereferences. The zero-argument construct is the value form, and it throws
  // for entities below.
  auto entity = type.construct(name.type().decode(R"("agent")"));
  EXPECT_EQ(type.get(*entity, "name"), R"("agent")");
  // Inserting one decoded element leaves the set with exactly one member; intfId is given as a
  // number here.
  type.insert(*entity, "request",
              request.type().decode(R"(Corvane::QosCodefConfig(fapName="f", intfId=2))"));
  EXPECT_EQ(static_cast<QosCodefConfigRequest&>(*entity).request().size(), 1u);

  // Value operations do not apply to an entity type, nor entity operations to a value type.
  EXPECT_THROW((void)type.construct(), std::logic_error);
  EXPECT_THROW((void)type.decode(""), std::logic_error);
  // A set attribute is not readable through get. That throws Quor::AttributeError, not the
  // logic_error raised for an operation of the wrong kind.
  EXPECT_THROW((void)type.get(*entity, "request"), Quor::AttributeError);
  const Quor::TypeInfo& valueType = typeNamed("Corvane::QosCodefConfig");
  // count is an entity operation, so calling it on a value type throws even when the argument is
  // an entity.
  EXPECT_THROW((void)valueType.count(*entity, "request"), std::logic_error);
  EXPECT_FALSE(valueType.isInstance(*entity));
  // typeOf maps the object back to the registered TypeInfo, compared by address.
  EXPECT_EQ(Quor::ModuleRegistry::instance().typeOf(*entity), &type);
}

}  // namespace
}  // namespace Corvane
