// Text forms, registration and reflection hashing of every type of the two QoS type modules,
// reached through the module registry by qualified name.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "corvane/qos/types/QosBasicTypes.h"
#include "corvane/qos/types/QosEgressRemarkingTypes.h"
#include "corvane/reflection/ModuleRegistry.h"
#include "corvane/reflection/testing/TextTestSupport.h"

namespace Corvane {
namespace {

// roundTripCases is the shared table: it builds one Quor::Value per type through registeredType
// and wrap, each with the exact text encode must give. The round-trip, coverage and hashing tests
// all iterate it, and it is rebuilt on each call, so tests never share values. The other tests
// name types directly and check the details: decoding that tolerates whitespace and aliases, parse
// and range errors with their messages, constant holders that accept only the empty text, and
// bounded integers that reject every over-range text. Expected messages are exact strings, or
// prefixes where the framework words the rest.
const Quor::TypeInfo& registeredType(const std::string& name) {
  return Quor::ModuleRegistry::instance().type(name);
}

// The registered type comes from the name, not from T.
template <class T>
Quor::Value wrap(const std::string& name, const T& value) {
  return registeredType(name).wrap(value);
}

// One row holds a registered name, a value of that type and its expected text. That text must also
// decode back to an equal value.
struct RoundTripCase {
  std::string typeName;
  Quor::Value value;
  std::string text;  // what encoding writes
};

// Records are built with their setters so that each attribute holds a distinct, checkable value.
// The string and the id in codef cover escaping and the 64-bit maximum.
std::vector<RoundTripCase> roundTripCases() {
  QosPropagProfileMapEntry entry(QosPropagationProfile(Hardware::Sand::QosPropagationProfileId{5}));
  // Each strength gets a distinct number from 1 to 10, so two attributes printed in swapped places
  // would change the text.
  entry.phbPropagationStrengthIs(1);
  entry.phbCompareStrengthIs(2);
  entry.dpPropagationStrengthIs(3);
  entry.dpCompareStrengthIs(4);
  entry.rmPropagationStrengthIs(5);
  entry.rmCompareStrengthIs(6);
  entry.ecnPropagationStrengthIs(7);
  entry.ecnCompareStrengthIs(8);
  entry.ttlPropagationStrengthIs(9);
  entry.ttlCompareStrengthIs(10);

  // The two constructor arguments have no setters. The shift counts stay within U3 (0 to 7) and U5
  // (0 to 31), the bounds given in the range messages below.
  FfcInstructions ffc(static_cast<QosAppType>(2), Hardware::BCM88480_B0);
  ffc.fieldOffsetShiftBitsIs(U3(5));
  ffc.fieldSizeShiftBitsIs(U3(3));
  ffc.opcodeShiftBitsIs(U5(19));
  ffc.indexShiftBitsIs(U5(16));

  // The quotes in the name must print backslash-escaped, and ~U64{0} is 18446744073709551615, the
  // largest 64-bit id, printed in decimal.
  const QosCodefConfig codef("Fap\"0\"/1", Ilvo::IntfId(~U64{0}));

  std::vector<RoundTripCase> cases;
  // Wraps each value under its registered name, so c.value.type() in the tests below is the named
  // type.
  auto add = [&](const std::string& name, const auto& value, std::string text) {
    cases.push_back({name, wrap(name, value), std::move(text)});
  };
  // Corvane/QosBasicTypes
  add("Corvane::FfcInstructions::Type", FfcInstructions::ffc1, "ffc1");
  add("Corvane::NwkQosIntMapId", nwkQosIntMapIdCount, "nwkQosIntMapIdCount");
  // Value 9 prints under its first name; the second name decodes to the same value.
  add("Corvane::QosIntMapId", routedTosRewriteGlobal, "qosIntMapIdDscpPreserve");
  // Constant holders have no stored attributes and encode to the empty text.
  add("Corvane::QosEcnCsCamConstants", QosEcnCsCamConstants(), "");
  add("Corvane::SchTcg", SchTcg(), "");
  add("Corvane::SchHrToTcgTcPgMapBitLength", SchHrToTcgTcPgMapBitLength(), "");
  add("Corvane::EgressQPriorityMapBitLength", EgressQPriorityMapBitLength(), "");
  add("Corvane::PcpDeiMap", PcpDeiMap(3, 1), "Corvane::PcpDeiMap(pcp=3, dei=1)");
  // A default-constructed QosProfile prints 255.
  add("Corvane::QosProfile", QosProfile(), "255");
  add("Corvane::QosPropagationProfile",
      QosPropagationProfile(Hardware::Sand::QosPropagationProfileId{6}), "6");
  add("Corvane::QosPropagProfileMapEntry", entry,
      "Corvane::QosPropagProfileMapEntry(qosPropagationProfile=5, phbPropagationStrength=1, "
      "phbCompareStrength=2, dpPropagationStrength=3, dpCompareStrength=4, "
      "rmPropagationStrength=5, rmCompareStrength=6, ecnPropagationStrength=7, "
      "ecnCompareStrength=8, ttlPropagationStrength=9, ttlCompareStrength=10)");
  add("Corvane::FfcInstructions", ffc,
      "Corvane::FfcInstructions(qosAppType=2, fapRevision=BCM88480_B0, fieldOffsetShiftBits=5, "
      "fieldSizeShiftBits=3, opcodeShiftBits=19, indexShiftBits=16)");
  add("Corvane::QosCodefConfig", codef,
      "Corvane::QosCodefConfig(fapName=\"Fap\\\"0\\\"/1\", intfId=18446744073709551615)");
  // A record nested in a record prints in full, inner type name included, with the same escaping.
  add("Corvane::QosBacklogConfig", QosBacklogConfig(codef, true),
      "Corvane::QosBacklogConfig(qosCodefConfig=Corvane::QosCodefConfig(fapName=\"Fap\\\"0\\\"/1\""
      ", intfId=18446744073709551615), operationAdd=true)");
  // Corvane/QosEgressRemarkingTypes
  add("Corvane::InitialNwkQosSelect", initialNwkQosSelectTcNwkQos, "initialNwkQosSelectTcNwkQos");
  add("Corvane::QosVarType", qosVarTypeIpv6TcEcn, "qosVarTypeIpv6TcEcn");
  add("Corvane::IngressNwkQosValid", ingressNwkQosValid, "ingressNwkQosValid");
  add("Corvane::QosTypeFwdPlus1", qosTypeFwdPlus1Other, "qosTypeFwdPlus1Other");
  add("Corvane::RemarkContextSelectionProfile", remarkContextSelectionProfileMpls,
      "remarkContextSelectionProfileMpls");
  add("Corvane::RemarkContext", remarkContextMplsExpRewrite, "remarkContextMplsExpRewrite");
  add("Corvane::RemarkMappingTableId", remarkMappingTableIdExpToNormalizedTos,
      "remarkMappingTableIdExpToNormalizedTos");
  add("Corvane::FwdLyrProtocol", fwdLyrProtocolOther, "fwdLyrProtocolOther");
  add("Corvane::FwdPlus1LayerProtocol", otherFwdPlus1LayerProtocol, "otherFwdPlus1LayerProtocol");
  add("Corvane::QosEgressFwdCode", unknown, "unknown");
  add("Corvane::FtmhEcnEligible", ftmhEcnEnable, "ftmhEcnEnable");
  add("Corvane::FtmhEcnFwdKeep", ftmhEcnFwdKeepEnable, "ftmhEcnFwdKeepEnable");
  add("Corvane::QosForwardP1RemarkProfile", ingressRemarkProfile1, "ingressRemarkProfile1");
  add("Corvane::FwdPlus1RemarkType", fwdPlus1RemarkTypeNonExplicit,
      "fwdPlus1RemarkTypeNonExplicit");
  add("Corvane::RemarkOrPreserve", remarkOrPreserveRemark, "remarkOrPreserveRemark");
  add("Corvane::QosForwardP1ExplicitRemarkProfile", remarkTypeInheritRemarkNonEcn,
      "remarkTypeInheritRemarkNonEcn");
  add("Corvane::QosModel", initEcn, "initEcn");
  add("Corvane::FaiNamespace", faiMpls, "faiMpls");
  add("Corvane::FwdQosRemarkOrKeepOrInxs", fwdQosRokoiInxs, "fwdQosRokoiInxs");
  add("Corvane::InxsQosProfile", inxsQosProfileNoMapping, "inxsQosProfileNoMapping");
  // These bounded types sit at their maxima (7, 63 and 15), the bounds the over-range test below
  // uses for them.
  add("Corvane::QosTypeFwdPlus1HwValue", QosTypeFwdPlus1HwValue(7), "7");
  add("Corvane::RemarkProfile", RemarkProfile(254), "254");
  add("Corvane::HwEgressFwdCode", HwEgressFwdCode(63), "63");
  add("Corvane::PphFai", PphFai(15), "15");
  add("Corvane::NwkQosBase", NwkQosBase(0xff), "255");
  add("Corvane::NwkQos", NwkQos(0xbb), "187");
  // Built from Qos::Dscp(10), yet nwkQos prints 40: the text shows the stored byte, not the
  // constructor argument.
  add("Corvane::NormalizedNwkQos", NormalizedNwkQos(Qos::Dscp(10), true),
      "Corvane::NormalizedNwkQos(nwkQos=40, isDefaultNwkQos=true)");
  add("Corvane::InitialNwkQosSelectKey",
      InitialNwkQosSelectKey(qosVarTypeMplsTc, qosVarTypeBierDscp, ingressNwkQosValid),
      "Corvane::InitialNwkQosSelectKey(fwdLyrQosVarType=qosVarTypeMplsTc, "
      "fwdPlus1LyrQosVarType=qosVarTypeBierDscp, ingressNwkQosValid=ingressNwkQosValid)");
  add("Corvane::RemarkContextMappingTableIdHolder",
      RemarkContextMappingTableIdHolder(remarkContextExplicitTcDscpRewrite,
                                        remarkMappingTableIdImplicitTcDscpRewrite),
      "Corvane::RemarkContextMappingTableIdHolder(context=remarkContextExplicitTcDscpRewrite, "
      "mappingTableId=remarkMappingTableIdImplicitTcDscpRewrite)");
  add("Corvane::RemarkMapIndex",
      RemarkMapIndex(remarkMappingTableIdExplicitTcDscpRewrite, Qos::TrafficClass(5)),
      "Corvane::RemarkMapIndex(mappingTableId=remarkMappingTableIdExplicitTcDscpRewrite, tc=5)");
  add("Corvane::QosNamedEgressMapScale", QosNamedEgressMapScale(), "");
  add("Corvane::RemarkProfileConstants", RemarkProfileConstants(), "");
  add("Corvane::RemarkTableKeyConstants", RemarkTableKeyConstants(), "");
  add("Corvane::FaiNamespaceConstants", FaiNamespaceConstants(), "");
  return cases;
}

// Three checks per row: encode gives the exact text, decoding that text gives an equal value, and
// re-encoding the decoded value gives the same text again.
TEST(QosTypesText, EveryTypeRoundTripsThroughItsTextForm) {
  for (const RoundTripCase& c : roundTripCases()) {
    SCOPED_TRACE(c.typeName);
    // The type is taken from the value, so this also relies on wrap having attached the named
    // type.
    const Quor::TypeInfo& type = c.value.type();
    const std::string text = type.encode(c.value);
    EXPECT_EQ(text, c.text);
    const Quor::Value decoded = type.decode(text);
    EXPECT_TRUE(type.equal(decoded, c.value));
    EXPECT_EQ(type.encode(decoded), text);
  }
}

// Each registered non-entity type in the two modules needs a row; a row naming some other type is
// not flagged here. moduleName is checked too, so a type registered under the other module fails.
TEST(QosTypesText, TheRoundTripTableCoversEveryRegisteredType) {
  std::set<std::string> covered;
  for (const RoundTripCase& c : roundTripCases()) covered.insert(c.typeName);
  for (std::string_view moduleName : {kQosBasicTypesModule, kQosEgressRemarkingTypesModule}) {
    for (const Quor::TypeInfo& type : Quor::ModuleRegistry::instance().module(moduleName).types()) {
      // Entities are nodes without a text form (QosConfigEntities_test.cc).
      if (type.kind() == Quor::TypeKind::entity) continue;
      // The streamed name says which type lacks a row.
      EXPECT_TRUE(covered.count(type.name())) << type.name() << " has no round-trip case";
      EXPECT_EQ(type.moduleName(), moduleName);
    }
  }
}

// Each text decodes and re-encodes to the canonical form. The alias becomes the first name, spaces
// and a newline around the record and its separators are ignored, 0x7 prints as 7, " 0 " as 0, and
// an empty quoted intfId becomes 0.
TEST(QosTypesText, DecodingAcceptsWhitespaceAndTheOtherNameOfAValue) {
  struct Case {
    std::string typeName;
    std::string text;
    std::string encoded;
  };
  const Case cases[] = {
      {"Corvane::QosIntMapId", "routedTosRewriteGlobal", "qosIntMapIdDscpPreserve"},
      {"Corvane::PcpDeiMap", " Corvane::PcpDeiMap ( pcp = 0x7 ,dei=1 ) \n",
       "Corvane::PcpDeiMap(pcp=7, dei=1)"},
      {"Corvane::QosProfile", " 0 ", "0"},
      {"Corvane::QosCodefConfig", "Corvane::QosCodefConfig(fapName=\"\", intfId=\"\")",
       "Corvane::QosCodefConfig(fapName=\"\", intfId=0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Quor::TypeInfo& type = registeredType(c.typeName);
    EXPECT_EQ(type.encode(type.decode(c.text)), c.encoded);
  }
}

// Which exception a decoding case expects: parse for Quor::ParseError, range for
// Pelago::RangeException.
enum class Failure { parse, range };

struct DecodingErrorCase {
  std::string typeName;
  std::string text;
  Failure failure;
  std::string message;  // the start of the message: the framework words the rest
};

// Positions are zero-based offsets into the whole text. In the key record, the 32-character
// Corvane::InitialNwkQosSelectKey( plus the 17 of fwdLyrQosVarType= put the first value at 49. The
// 18 characters of qosVarTypeMplsTc and its separator, plus the 22 of fwdPlus1LyrQosVarType=, put
// the second at 89. A range error inside a record names the attribute first; a parse error gives
// the position first.
TEST(QosTypesText, DecodingErrorsNameWhatFailed) {
  // In RemarkMapIndex the value starts at 39: '0x1' after a space is reported at 40, the token's
  // own offset, while '-1' fails as a parse error at 39. Bare single-attribute types such as
  // PphFai, NwkQos or QosPropagationProfile still name their one stored attribute.
  const DecodingErrorCase cases[] = {
      // Unknown member names, alone and inside a record.
      {"Corvane::QosVarType", "qosVarTypeFoo", Failure::range,
       "at 0: 'qosVarTypeFoo' is not a QosVarType member name"},
      {"Corvane::InitialNwkQosSelectKey",
       "Corvane::InitialNwkQosSelectKey(fwdLyrQosVarType=qosVarTypeMplsTc, "
       "fwdPlus1LyrQosVarType=ingressNwkQosValid, ingressNwkQosValid=ingressNwkQosValid)",
       Failure::range,
       "fwdPlus1LyrQosVarType: at 89: 'ingressNwkQosValid' is not a QosVarType member name"},
      {"Corvane::FfcInstructions::Type", "ffc2", Failure::range,
       "at 0: 'ffc2' is not a Type member name"},
      // Digits name no member either: the same range error, inside a record with the
      // attribute's name.
      {"Corvane::QosVarType", "7", Failure::range, "at 0: '7' is not a QosVarType member name"},
      {"Corvane::RemarkContextMappingTableIdHolder",
       "Corvane::RemarkContextMappingTableIdHolder(context=2, "
       "mappingTableId=remarkMappingTableIdNoDscpRewrite)",
       Failure::range, "context: at 51: '2' is not a RemarkContext member name"},
      {"Corvane::InitialNwkQosSelectKey",
       "Corvane::InitialNwkQosSelectKey(fwdLyrQosVarType=3, "
       "fwdPlus1LyrQosVarType=qosVarTypePcpDei, ingressNwkQosValid=ingressNwkQosValid)",
       Failure::range, "fwdLyrQosVarType: at 49: '3' is not a QosVarType member name"},
      {"Corvane::InitialNwkQosSelectKey",
       "Corvane::InitialNwkQosSelectKey(fwdLyrQosVarType=qosVarTypeMplsTc, "
       "fwdPlus1LyrQosVarType=qosVarTypePcpDei, ingressNwkQosValid=1)",
       Failure::range, "ingressNwkQosValid: at 126: '1' is not a IngressNwkQosValid member name"},
      {"Corvane::RemarkMapIndex", "Corvane::RemarkMapIndex(mappingTableId= 0x1, tc=5)",
       Failure::range, "mappingTableId: at 40: '0x1' is not a RemarkMappingTableId member name"},
      {"Corvane::RemarkMapIndex", "Corvane::RemarkMapIndex(mappingTableId=-1, tc=5)",
       Failure::parse, "at 39: mappingTableId: expected a RemarkMappingTableId member name"},
      // Values out of range name the attribute; bounded types give their own text.
      {"Corvane::PphFai", "16", Failure::range,
       "value: Corvane::PphFai::value < Corvane::PphFai::min or > Corvane::PphFai::max not "
       "allowed"},
      {"Corvane::HwEgressFwdCode", "64", Failure::range,
       "value: Corvane::HwEgressFwdCode::value < Corvane::HwEgressFwdCode::min or > "
       "Corvane::HwEgressFwdCode::max not allowed"},
      {"Corvane::QosTypeFwdPlus1HwValue", "0x8", Failure::range,
       "value: Corvane::QosTypeFwdPlus1HwValue::value < Corvane::QosTypeFwdPlus1HwValue::min or > "
       "Corvane::QosTypeFwdPlus1HwValue::max not allowed"},
      {"Corvane::PphFai", "256", Failure::range,
       "value: Corvane::PphFai::value < Corvane::PphFai::min or > Corvane::PphFai::max not "
       "allowed"},
      {"Corvane::QosProfile", "256", Failure::range, "value: U8::value < 0 or > 0xff not allowed"},
      {"Corvane::NwkQos", "300", Failure::range, "nwkQos: U8::value < 0 or > 0xff not allowed"},
      {"Corvane::QosPropagationProfile", "256", Failure::range,
       "qppId: Hardware::Sand::QosPropagationProfileId::value < 0 or > 0xff not allowed"},
      {"Corvane::PcpDeiMap", "Corvane::PcpDeiMap(pcp=1, dei=256)", Failure::range,
       "dei: U8::value < 0 or > 0xff not allowed"},
      {"Corvane::FfcInstructions",
       "Corvane::FfcInstructions(qosAppType=1, fapRevision=BCM88690_B0, fieldOffsetShiftBits=8, "
       "fieldSizeShiftBits=3, opcodeShiftBits=19, indexShiftBits=16)",
       Failure::range, "fieldOffsetShiftBits: U3::value < 0 or > 0x07 not allowed"},
      {"Corvane::FfcInstructions",
       "Corvane::FfcInstructions(qosAppType=1, fapRevision=BCM88690_B0, fieldOffsetShiftBits=5, "
       "fieldSizeShiftBits=3, opcodeShiftBits=32, indexShiftBits=16)",
       Failure::range, "opcodeShiftBits: U5::value < 0 or > 0x1f not allowed"},
      {"Corvane::QosBacklogConfig",
       "Corvane::QosBacklogConfig(qosCodefConfig=Corvane::QosCodefConfig(fapName=\"a\", "
       "intfId=x), operationAdd=true)",
       Failure::parse, "at 85: qosCodefConfig: intfId: expected"},
      // Missing, misplaced and misnamed attributes; a wrong type name.
      {"Corvane::PcpDeiMap", "Corvane::PcpDeiMap(pcp=1)", Failure::parse,
       "at 24: expected ',', found ')'"},
      {"Corvane::PcpDeiMap", "Corvane::PcpDeiMap(dei=1, pcp=3)", Failure::parse,
       "at 19: expected attribute 'pcp', found 'dei'"},
      {"Corvane::NormalizedNwkQos", "Corvane::NormalizedNwkQos(nwkQos=4, isDefaultNwkQos=1)",
       Failure::parse, "at 52: isDefaultNwkQos: expected"},
      {"Corvane::QosBacklogConfig", "Corvane::QosCodefConfig(fapName=\"\", intfId=0)",
       Failure::parse, "at 0: expected type name 'Corvane::QosBacklogConfig'"},
      {"Corvane::QosProfile", "", Failure::parse,
       "at 0: value: expected an unsigned number, found end of text"},
      // Trailing characters after a complete value.
      {"Corvane::QosProfile", "254 1", Failure::parse, "at 4: expected end of text, found '1'"},
      {"Corvane::PcpDeiMap", "Corvane::PcpDeiMap(pcp=1, dei=0))", Failure::parse,
       "at 32: expected end of text, found ')'"},
      {"Corvane::RemarkProfileConstants", "0", Failure::parse,
       "at 0: expected end of text, found '0'"},
  };
  for (const DecodingErrorCase& c : cases) {
    SCOPED_TRACE(c.typeName + " <- " + c.text);
    const Quor::TypeInfo& type = registeredType(c.typeName);
    try {
      // If decode returns, the case fails. An exception of any other type is not caught here and
      // leaves the loop.
      type.decode(c.text);
      ADD_FAILURE() << "decoded";
    } catch (const Quor::ParseError& error) {
      EXPECT_EQ(c.failure, Failure::parse);
      // Range messages, by contrast, must match in full.
      EXPECT_EQ(std::string(error.what()).substr(0, c.message.size()), c.message);
    } catch (const Pelago::RangeException& error) {
      EXPECT_EQ(c.failure, Failure::range);
      EXPECT_EQ(std::string(error.what()), c.message);
    }
  }
}

// The C++ types' own strepToValue and valueToStrep must agree with the registry's text forms, and
// strepToValue must consume the whole text.
TEST(QosTypesText, StrepToValueMatchesTheRegistryAndNeedsTheWholeText) {
  EXPECT_EQ(PcpDeiMap::strepToValue("Corvane::PcpDeiMap(pcp=2, dei=0)"), PcpDeiMap(2, 0));
  EXPECT_EQ(Quor::valueToStrep(QosProfile(7)), "7");
  EXPECT_EQ(QosBacklogConfig::strepToValue(
                "Corvane::QosBacklogConfig(qosCodefConfig=Corvane::QosCodefConfig(fapName=\"f\", "
                "intfId=3), operationAdd=false)"),
            QosBacklogConfig(QosCodefConfig("f", Ilvo::IntfId(3)), false));
  // The trailing " 13" makes this a ParseError, not a value of 12.
  EXPECT_THROW(NwkQos::strepToValue("12 13"), Quor::ParseError);
  // Decoding from a CharRange consumes only the value and leaves the rest, leading space included,
  // in the range.
  Quor::CharRange range("12 13");
  EXPECT_EQ(NwkQos(range).nwkQos(), 12);  // a range decoder stops after its value
  EXPECT_EQ(range.rest(), " 13");
}

// A constant holder's text form is empty, and only the empty text decodes: whitespace is text
// left over like any other, through the type's strepToValue and through the registry.
TEST(QosTypesText, ConstantHoldersDecodeOnlyFromTheEmptyText) {
  using Decode = std::function<void(const std::string&)>;
  // Each of the eight holders' own strepToValue, wrapped in a std::function so one loop can call
  // them all.
  const struct {
    std::string name;
    Decode strep;
  } holders[] = {
      {"Corvane::QosNamedEgressMapScale",
       [](const std::string& t) { (void)QosNamedEgressMapScale::strepToValue(t); }},
      {"Corvane::RemarkProfileConstants",
       [](const std::string& t) { (void)RemarkProfileConstants::strepToValue(t); }},
      {"Corvane::RemarkTableKeyConstants",
       [](const std::string& t) { (void)RemarkTableKeyConstants::strepToValue(t); }},
      {"Corvane::FaiNamespaceConstants",
       [](const std::string& t) { (void)FaiNamespaceConstants::strepToValue(t); }},
      {"Corvane::QosEcnCsCamConstants",
       [](const std::string& t) { (void)QosEcnCsCamConstants::strepToValue(t); }},
      {"Corvane::SchTcg", [](const std::string& t) { (void)SchTcg::strepToValue(t); }},
      {"Corvane::SchHrToTcgTcPgMapBitLength",
       [](const std::string& t) { (void)SchHrToTcgTcPgMapBitLength::strepToValue(t); }},
      {"Corvane::EgressQPriorityMapBitLength",
       [](const std::string& t) { (void)EgressQPriorityMapBitLength::strepToValue(t); }},
  };
  // Every non-empty text fails at offset 0 on its first character. Tab and newline are shown as
  // hex escapes, and for the tab-newline text only the tab is reported.
  const struct {
    std::string text;
    std::string message;  // empty: decodes
  } texts[] = {
      {"", ""},
      {" ", "at 0: expected end of text, found ' '"},
      {"\t\n", "at 0: expected end of text, found '\\x09'"},
      {"\n", "at 0: expected end of text, found '\\x0a'"},
      {"0", "at 0: expected end of text, found '0'"},
      {"()", "at 0: expected end of text, found '('"},
  };
  // Only ParseError is caught; any other exception escapes and fails the test.
  const auto parseErrorOf = [](const std::function<void()>& decode) -> std::string {
    try {
      decode();
    } catch (const Quor::ParseError& error) {
      return error.what();
    }
    return "";
  };
  for (const auto& h : holders) {
    for (const auto& t : texts) {
      SCOPED_TRACE(h.name + " <- '" + t.text + "'");
      // For each text, the type's own decoder and the registry's decode must give the same result
      // and message.
      EXPECT_EQ(parseErrorOf([&] { h.strep(t.text); }), t.message);
      EXPECT_EQ(parseErrorOf([&] { (void)registeredType(h.name).decode(t.text); }), t.message);
    }
  }
}

// All 18 names here have rows in the round-trip table. Every other row must report itself hashable
// and hash by value.
TEST(QosTypesText, NonHashableTypesRefuseToHashAndTheOthersHashByValue) {
  const std::set<std::string> notHashable = {
      "Corvane::PcpDeiMap",
      "Corvane::QosPropagProfileMapEntry",
      "Corvane::FfcInstructions",
      "Corvane::QosEcnCsCamConstants",
      "Corvane::SchTcg",
      "Corvane::SchHrToTcgTcPgMapBitLength",
      "Corvane::EgressQPriorityMapBitLength",
      "Corvane::QosTypeFwdPlus1HwValue",
      "Corvane::HwEgressFwdCode",
      "Corvane::PphFai",
      "Corvane::NwkQosBase",
      "Corvane::NwkQos",
      "Corvane::NormalizedNwkQos",
      "Corvane::RemarkMapIndex",
      "Corvane::QosNamedEgressMapScale",
      "Corvane::RemarkProfileConstants",
      "Corvane::RemarkTableKeyConstants",
      "Corvane::FaiNamespaceConstants",
  };
  for (const RoundTripCase& c : roundTripCases()) {
    SCOPED_TRACE(c.typeName);
    const Quor::TypeInfo& type = c.value.type();
    if (notHashable.count(c.typeName) == 0) {
      ASSERT_TRUE(type.hashable());
      // Same seed gives the same hash for the original and for the value decoded from its text.
      // Seeds 11 and 12 must give different hashes, so the seed is used.
      EXPECT_EQ(type.hash(c.value, 11), type.hash(type.decode(c.text), 11));
      EXPECT_NE(type.hash(c.value, 11), type.hash(c.value, 12));
    } else {
      EXPECT_FALSE(type.hashable());
      try {
        // The one-argument hash must throw; reaching the next line means it returned.
        type.hash(c.value);
        ADD_FAILURE() << "hashed";
      } catch (const Quor::NonHashableTypeError& error) {
        EXPECT_EQ(std::string(error.what()), "type '" + c.typeName + "' is not hashable");
      }
    }
  }
}

TEST(QosTypesText, RegistryHashIsTheTypesOwnHash) {
  const InitialNwkQosSelectKey key(qosVarTypeIpv4Tos, qosVarTypeMplsTc, ingressNwkQosValid);
  const Quor::TypeInfo& keyType = registeredType("Corvane::InitialNwkQosSelectKey");
  // The one-argument registry hash equals the type's own hash with seed 0, and an explicit seed
  // below is passed through unchanged.
  EXPECT_EQ(keyType.hash(keyType.wrap(key)), key.hash(0));
  const QosBacklogConfig backlog(QosCodefConfig("fap", Ilvo::IntfId(4)), true);
  const Quor::TypeInfo& backlogType = registeredType("Corvane::QosBacklogConfig");
  EXPECT_EQ(backlogType.hash(backlogType.wrap(backlog), 9), backlog.hash(9));
}

// Every bounded integer type rejects every over-range text, however long, with its own message:
// through its strepToValue, through the registry, and as an attribute (decoded in a record or
// set through the reflection) with the attribute's name in front.
TEST(QosTypesText, BoundedTypesRejectOverRangeTextsOfAnySizeWithTheirOwnMessage) {
  const std::string fwdPlus1 =
      "Corvane::QosTypeFwdPlus1HwValue::value < Corvane::QosTypeFwdPlus1HwValue::min or > "
      "Corvane::QosTypeFwdPlus1HwValue::max not allowed";
  const std::string fwdCode =
      "Corvane::HwEgressFwdCode::value < Corvane::HwEgressFwdCode::min or > "
      "Corvane::HwEgressFwdCode::max not allowed";
  const std::string fai =
      "Corvane::PphFai::value < Corvane::PphFai::min or > Corvane::PphFai::max not allowed";
  // U3 and U5 give their bounds in hex: 0x07 is 7 and 0x1f is 31.
  const std::string u3 = "U3::value < 0 or > 0x07 not allowed";
  const std::string u5 = "U5::value < 0 or > 0x1f not allowed";
  using Decode = std::function<void(const std::string&)>;
  // U3 and U5 are also reached through FfcInstructions, where they are named attributes. The three
  // named types are reached through the registry, where their one stored attribute is "value".
  const struct {
    std::string name;
    U64 max;
    Decode strep;           // the type's own strepToValue
    std::string message;    // its range error
    std::string attribute;  // where it is an attribute: the FfcInstructions attribute, or "value"
  } types[] = {
      {"Corvane::QosTypeFwdPlus1HwValue", 7,
       [](const std::string& t) { (void)QosTypeFwdPlus1HwValue::strepToValue(t); }, fwdPlus1,
       "value"},
      {"Corvane::HwEgressFwdCode", 63,
       [](const std::string& t) { (void)HwEgressFwdCode::strepToValue(t); }, fwdCode, "value"},
      {"Corvane::PphFai", 15, [](const std::string& t) { (void)PphFai::strepToValue(t); }, fai,
       "value"},
      {"U3", 7, [](const std::string& t) { (void)U3::strepToValue(t); }, u3,
       "fieldOffsetShiftBits"},
      {"U5", 31, [](const std::string& t) { (void)U5::strepToValue(t); }, u5, "indexShiftBits"},
  };
  // Texts over every bound in the table, from just past 8 bits to past 64 bits, in decimal and
  // hex. Each must give the type's range error, so large inputs are checked against the bound and
  // not reduced first.
  const std::vector<std::string> overRange = {"255",
                                              "256",
                                              "300",
                                              "0x100",
                                              "65536",
                                              "4294967296",
                                              "18446744073709551615",
                                              "18446744073709551616",
                                              "0x10000000000000000",
                                              "99999999999999999999999999999999"};
  const Quor::TypeInfo& ffc = registeredType("Corvane::FfcInstructions");
  for (const auto& t : types) {
    std::vector<std::string> texts = overRange;
    // Adds the first value past this type's own bound, for example "32" for U5's 31. It also adds
    // a 40-digit (160-bit) hex value with spaces around it.
    texts.push_back(std::to_string(t.max + 1));
    texts.push_back(" 0x" + std::string(40, 'f') + " ");
    for (const std::string& text : texts) {
      SCOPED_TRACE(t.name + " <- " + text);
      // The named types' own strepToValue already prefixes "value: ", since the bound belongs to
      // their stored attribute; U3 and U5 give the bare message.
      EXPECT_EQ(Testing::rangeErrorOf([&] { t.strep(text); }),
                t.attribute == "value" ? "value: " + t.message : t.message);
      if (t.attribute == "value") {
        EXPECT_EQ(Testing::rangeErrorOf([&] { (void)registeredType(t.name).decode(text); }),
                  "value: " + t.message);
      } else {
        // A fresh default FfcInstructions per text; the equal check after the failed set shows
        // that a rejected text leaves the value as it was.
        Quor::Value value = ffc.construct();
        const Quor::Value before = value;
        EXPECT_EQ(Testing::rangeErrorOf([&] { ffc.set(value, t.attribute, text); }),
                  t.attribute + ": " + t.message);
        EXPECT_TRUE(ffc.equal(value, before));
      }
    }
    // The bound itself is accepted.
    EXPECT_EQ(Testing::rangeErrorOf([&] { t.strep(std::to_string(t.max)); }), "no error");
  }
}

}  // namespace
}  // namespace Corvane
