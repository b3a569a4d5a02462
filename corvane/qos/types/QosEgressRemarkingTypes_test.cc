/*
 * Tests the egress remarking types against fixed expectations: enumeration spellings and dense
 * numbering, the generated enumeration free functions, range checks and defaults of the bounded
 * bytes and RemarkProfile, the bit layouts of NwkQos and NormalizedNwkQos, RemarkMapIndex
 * encoding, and ordering and hashing of the two keys. Most tests run a table of cases in one loop
 * and stream the case, so a failure names its row. Constants are pinned by static_assert on
 * std::array, so a changed value stops the build. Several tests expect a default object to convert
 * to false and any differing object to true.
 */
#include "corvane/qos/types/QosEgressRemarkingTypes.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <string>

namespace Corvane {
namespace {

// The member names in declaration order; values are 0, 1, 2, ... in that order.
std::string memberNames(const Quor::EnumType<unsigned char>& type) {
  std::string text;
  // The counter follows position, not value, so one gap marks every later member: values 0, 2, 3
  // give "a b=2 c=3".
  unsigned expectedValue = 0;
  for (const auto& member : type.members()) {
    if (!text.empty()) text += ' ';
    text.append(member.name);
    if (member.value != expectedValue) text.append("=" + std::to_string(member.value));
    ++expectedValue;
  }
  return text;
}

// A names string with no "=" asserts both the exact spellings and that the values run 0, 1, 2
// without a gap. The Count members are ordinary members listed last.
TEST(QosEgressRemarkingTypes, EnumerationsHaveTheirExactNamesInValueOrder) {
  const struct {
    const Quor::EnumType<unsigned char>& type;
    const char* names;
  } cases[] = {
      {quorEnumType(InitialNwkQosSelect{}),
       "initialNwkQosSelectIngressNwkQos initialNwkQosSelectFwdLyrQos "
       "initialNwkQosSelectFwdPlus1LyrQos initialNwkQosSelectTcNwkQos initialNwkQosSelectCount"},
      {quorEnumType(QosVarType{}),
       "qosVarTypePcpDei qosVarTypeIpv4Tos qosVarTypeIpv6Tc qosVarTypeMplsTc qosVarTypeBierDscp "
       "qosVarTypeIpv4TosEcn qosVarTypeIpv6TcEcn qosVarTypeCount"},
      {quorEnumType(IngressNwkQosValid{}),
       "ingressNwkQosInvalid ingressNwkQosValid ingressNwkQosValidCount"},
      {quorEnumType(QosTypeFwdPlus1{}),
       "qosTypeFwdPlus1TypeIpv4 qosTypeFwdPlus1TypeIpv6 qosTypeFwdPlus1TypeMpls "
       "qosTypeFwdPlus1Other qosTypeFwdPlus1Count"},
      {quorEnumType(RemarkContextSelectionProfile{}),
       "remarkContextSelectionProfileCosTrust remarkContextSelectionProfileDscpTrust "
       "remarkContextSelectionProfileUnTrust remarkContextSelectionProfileMpls"},
      {quorEnumType(RemarkContext{}),
       "remarkContextNoDscpRewrite remarkContextImplicitTcDscpRewrite "
       "remarkContextExplicitTcDscpRewrite remarkContextMplsExpRewrite"},
      {quorEnumType(RemarkMappingTableId{}),
       "remarkMappingTableIdNoDscpRewrite remarkMappingTableIdImplicitTcDscpRewrite "
       "remarkMappingTableIdExplicitTcDscpRewrite remarkMappingTableIdExpToNormalizedTos"},
      {quorEnumType(FwdLyrProtocol{}),
       "fwdLyrProtocolInit fwdLyrProtocolEthernet fwdLyrProtocolIpv4 fwdLyrProtocolIpv6 "
       "fwdLyrProtocolMpls fwdLyrProtocolOther fwdLyrProtocolCount"},
      {quorEnumType(FwdPlus1LayerProtocol{}),
       "ipv4FwdPlus1LayerProtocol ipv6FwdPlus1LayerProtocol mplsFwdPlus1LayerProtocol "
       "otherFwdPlus1LayerProtocol"},
      {quorEnumType(QosEgressFwdCode{}),
       "egressFwdCodeEthernet egressFwdCodeIpv4Uc egressFwdCodeIpv4Mc egressFwdCodeIpv6Uc "
       "egressFwdCodeIpv6Mc egressFwdCodeBierMpls egressFwdCodeMpls egressFwdCodeSrv6Endpoint "
       "unknown"},
      {quorEnumType(FtmhEcnEligible{}), "ftmhEcnDisable ftmhEcnEnable"},
      {quorEnumType(FtmhEcnFwdKeep{}), "ftmhEcnFwdKeepDisable ftmhEcnFwdKeepEnable"},
      {quorEnumType(QosForwardP1RemarkProfile{}), "ingressRemarkProfile0 ingressRemarkProfile1"},
      {quorEnumType(FwdPlus1RemarkType{}),
       "fwdPlus1RemarkTypeExplicit fwdPlus1RemarkTypeNonExplicit"},
      {quorEnumType(RemarkOrPreserve{}), "remarkOrPreserveKeep remarkOrPreserveRemark"},
      {quorEnumType(QosForwardP1ExplicitRemarkProfile{}),
       "remarkTypeExplicit remarkTypeInheritRemarkAll remarkTypeInheritRemarkNonEcn"},
      {quorEnumType(QosModel{}),
       "uniform pipeNextSpace pipeMySpace initial uniformEcn pipeEcn initEcn"},
      {quorEnumType(FaiNamespace{}), "faiEthernet faiIpv4 faiIpv6 faiMpls"},
      {quorEnumType(FwdQosRemarkOrKeepOrInxs{}),
       "fwdQosRokoiRemark fwdQosRokoiKeep fwdQosRokoiInxs"},
      {quorEnumType(InxsQosProfile{}),
       "inxsQosProfileNone inxsQosProfileAlways inxsQosProfileNoMapping"},
  };
  // The type name is streamed so a failure names its enumeration.
  for (const auto& c : cases) {
    EXPECT_EQ(memberNames(c.type), c.names) << c.type.typeName();
  }
}

TEST(QosEgressRemarkingTypes, EnumerationFreeFunctions) {
  EXPECT_EQ(stringValue(qosVarTypeMplsTc), "qosVarTypeMplsTc");
  // Index 3 is the fourth declared member, qosVarTypeMplsTc.
  EXPECT_EQ(QosVarTypeInstance(3u), qosVarTypeMplsTc);
  // unknown is the ninth member of QosEgressFwdCode, hence 8.
  EXPECT_EQ(QosEgressFwdCodeInstance(Pelago::String("unknown")), 8);
  std::ostringstream os;
  os << initialNwkQosSelectFwdPlus1LyrQos;
  EXPECT_EQ(os.str(), "initialNwkQosSelectFwdPlus1LyrQos");
  // Leading spaces are consumed and parsing stops at the comma, leaving ", rest" in the range for
  // the caller.
  Quor::CharRange range("  pipeMySpace, rest");
  QosModel model = uniform;
  sequenceToValue(range, &model);
  EXPECT_EQ(model, pipeMySpace);
  EXPECT_EQ(range.rest(), ", rest");
}

// Construction of a bounded integer from a number: the stored value, or the range error's text.
template <class T>
std::function<std::string(U64)> boundedProbe() {
  // Yields either the stored value as text or the RangeException message, so successes and
  // failures share one case table.
  return [](U64 value) -> std::string {
    try {
      return std::to_string(T(value).value());
    } catch (const Pelago::RangeException& error) {
      return error.what();
    }
  };
}

// Each type is probed at its max and one above it. PphFai also gets 256 and the largest U64. The
// constructor takes a U64, so these must be rejected instead of wrapping, as 256 would wrap to 0.
TEST(QosEgressRemarkingTypes, BoundedIntegersRejectValuesAboveTheirMax) {
  // The expected message repeats the full type name for the value, the min and the max.
  const std::string fwdPlus1 =
      "Corvane::QosTypeFwdPlus1HwValue::value < Corvane::QosTypeFwdPlus1HwValue::min or > "
      "Corvane::QosTypeFwdPlus1HwValue::max not allowed";
  const std::string fwdCode =
      "Corvane::HwEgressFwdCode::value < Corvane::HwEgressFwdCode::min or > "
      "Corvane::HwEgressFwdCode::max not allowed";
  const std::string fai =
      "Corvane::PphFai::value < Corvane::PphFai::min or > Corvane::PphFai::max not allowed";
  const struct {
    std::function<std::string(U64)> construct;
    U64 value;
    std::string result;
  } cases[] = {
      {boundedProbe<QosTypeFwdPlus1HwValue>(), 0, "0"},
      {boundedProbe<QosTypeFwdPlus1HwValue>(), 7, "7"},
      {boundedProbe<QosTypeFwdPlus1HwValue>(), 8, fwdPlus1},
      {boundedProbe<HwEgressFwdCode>(), 31, "31"},
      {boundedProbe<HwEgressFwdCode>(), 63, "63"},  // the generation-5 bound is not enforced
      {boundedProbe<HwEgressFwdCode>(), 64, fwdCode},
      {boundedProbe<PphFai>(), 15, "15"},
      {boundedProbe<PphFai>(), 16, fai},
      {boundedProbe<PphFai>(), 256, fai},  // not truncated to a byte first
      {boundedProbe<PphFai>(), ~U64{0}, fai},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.construct(c.value), c.result) << c.value;
  }
  // sandGen4Max equals max, 63, while sandGen5AndAboveMax is 31.
  static_assert(std::array<U8, 8>{QosTypeFwdPlus1HwValue::min, QosTypeFwdPlus1HwValue::max,
                                  HwEgressFwdCode::min, HwEgressFwdCode::max,
                                  HwEgressFwdCode::sandGen4Max,
                                  HwEgressFwdCode::sandGen5AndAboveMax, PphFai::min,
                                  PphFai::max} == std::array<U8, 8>{0, 7, 0, 63, 63, 31, 0, 15});
  EXPECT_EQ(PphFai().value(), 0);
  EXPECT_EQ(HwEgressFwdCode().value(), 0);
  // For PphFai the default 0 converts to false and 1 to true.
  EXPECT_FALSE(static_cast<bool>(PphFai()));
  EXPECT_TRUE(static_cast<bool>(PphFai(1)));
  EXPECT_TRUE(PphFai(3) == PphFai(3));
}

TEST(QosEgressRemarkingTypes, RemarkProfileDefaultsToInvalid) {
  static_assert(std::array<U8, 3>{RemarkProfile::min, RemarkProfile::max, RemarkProfile::invalid} ==
                std::array<U8, 3>{0, 254, 255});
  // The default is the invalid marker, 255, not min.
  EXPECT_EQ(RemarkProfile().value(), 255);
  EXPECT_FALSE(static_cast<bool>(RemarkProfile()));
  // RemarkProfile(0) converts to true while the default 255 converts to false, so the conversion
  // asks "not the default" rather than "not zero".
  EXPECT_TRUE(static_cast<bool>(RemarkProfile(254)));
  EXPECT_TRUE(static_cast<bool>(RemarkProfile(0)));
  // The constructor takes 255 unchecked, so an explicit invalid profile equals the default.
  EXPECT_EQ(RemarkProfile(255), RemarkProfile(RemarkProfile::invalid));
  EXPECT_EQ(RemarkProfile(255), RemarkProfile());
  EXPECT_LT(RemarkProfile(3), RemarkProfile(4));
  // A one-attribute value hashes as the single-attribute hash of its byte under the same seed.
  EXPECT_EQ(RemarkProfile(4).hash(0), Quor::hashSingleAttr(0, U8{4}));
}

// One row: the byte before, one setter, the byte after.
struct NwkQosViewCase {
  U8 before;
  const char* setter;
  std::function<void(NwkQos&)> set;
  U8 after;
};

// Rows starting from 0xff show which bits each setter owns. For example, dscpIs(46) writes 46 << 2
// = 0xb8 over keep-mask bits 0x03, giving 0xbb.
TEST(QosEgressRemarkingTypes, NwkQosSettersReplaceTheirFieldAndKeepTheRest) {
  // outerPcpDeiIs(8, 1) writes only 0x10, because a pcp of 8 does not fit and only the DEI bit
  // lands. outerMplsExpIs(9) keeps 9 & 7 = 1 and writes 1 << 3 = 0x08.
  const NwkQosViewCase cases[] = {
      {0xff, "innerMplsExpIs(5)", [](NwkQos& q) { q.innerMplsExpIs(5); }, 0x3d},
      {0xff, "outerMplsExpIs(5)", [](NwkQos& q) { q.outerMplsExpIs(5); }, 0x2f},
      {0xff, "dscpIs(46)", [](NwkQos& q) { q.dscpIs(46); }, 0xbb},
      {0xff, "innerPcpDeiIs(2, 1)", [](NwkQos& q) { q.innerPcpDeiIs(PcpDeiMap(2, 1)); }, 0xf5},
      {0xff, "outerPcpDeiIs(2, 1)", [](NwkQos& q) { q.outerPcpDeiIs(PcpDeiMap(2, 1)); }, 0x5f},
      {0x01, "dscpIs(46)", [](NwkQos& q) { q.dscpIs(46); }, 0xb9},
      {0x00, "outerPcpDeiIs(7, 1)", [](NwkQos& q) { q.outerPcpDeiIs(PcpDeiMap(7, 1)); }, 0xf0},
      {0x00, "innerPcpDeiIs(7, 1)", [](NwkQos& q) { q.innerPcpDeiIs(PcpDeiMap(7, 1)); }, 0x0f},
      {0xc0, "innerMplsExpIs(0)", [](NwkQos& q) { q.innerMplsExpIs(0); }, 0x00},  // clears 7..6
      {0xc7, "outerMplsExpIs(7)", [](NwkQos& q) { q.outerMplsExpIs(7); }, 0x3f},
      // Arguments wider than their field are masked to it.
      {0x00, "dscpIs(0x7f)", [](NwkQos& q) { q.dscpIs(0x7f); }, 0xfc},
      {0x00, "outerMplsExpIs(9)", [](NwkQos& q) { q.outerMplsExpIs(9); }, 0x08},
      {0x00, "innerMplsExpIs(0xff)", [](NwkQos& q) { q.innerMplsExpIs(0xff); }, 0x07},
      {0x00, "outerPcpDeiIs(8, 1)", [](NwkQos& q) { q.outerPcpDeiIs(PcpDeiMap(8, 1)); }, 0x10},
  };
  // Each row builds a fresh object, so rows cannot affect one another.
  for (const NwkQosViewCase& c : cases) {
    NwkQos q(c.before);
    c.set(q);
    EXPECT_EQ(q.nwkQos(), c.after) << std::hex << int(c.before) << " " << c.setter;
  }
}

// The bytes 0xbb, 0xb9, 0x5f and 0x2f are outputs of setter rows, read back through every view.
// For example, 0x5f gives dscp 23, outer pcp 2 dei 1, inner pcp 7 dei 1, outer EXP 3 and inner EXP
// 7.
TEST(QosEgressRemarkingTypes, NwkQosGettersReadTheirBits) {
  const struct {
    U8 byte;
    U8 dscp;
    PcpDeiMap outer;
    PcpDeiMap inner;
    U8 outerExp;
    U8 innerExp;
  } cases[] = {
      {0xbb, 46, PcpDeiMap(5, 1), PcpDeiMap(5, 1), 7, 3},
      {0xb9, 46, PcpDeiMap(5, 1), PcpDeiMap(4, 1), 7, 1},
      {0x5f, 23, PcpDeiMap(2, 1), PcpDeiMap(7, 1), 3, 7},
      {0x00, 0, PcpDeiMap(0, 0), PcpDeiMap(0, 0), 0, 0},
      {0x2f, 11, PcpDeiMap(1, 0), PcpDeiMap(7, 1), 5, 7},
  };
  for (const auto& c : cases) {
    const NwkQos q(c.byte);
    EXPECT_EQ(q.dscp(), c.dscp) << int(c.byte);
    EXPECT_EQ(q.outerPcpDei(), c.outer) << int(c.byte);
    EXPECT_EQ(q.innerPcpDei(), c.inner) << int(c.byte);
    EXPECT_EQ(q.outerMplsExp(), c.outerExp) << int(c.byte);
    EXPECT_EQ(q.innerMplsExp(), c.innerExp) << int(c.byte);
  }
  // Each keep-mask leaves out its own field. The two MPLS masks also leave out bits 7..6, which is
  // why the EXP setters clear them.
  static_assert(std::array<U8, 7>{NwkQos::dscpKeepMask, NwkQos::outerPcpDeiKeepMask,
                                  NwkQos::innerPcpDeiKeepMask, NwkQos::outerMplsExpKeepMask,
                                  NwkQos::innerMplsExpKeepMask, NwkQosBase::min, NwkQosBase::max} ==
                std::array<U8, 7>{0x03, 0x0f, 0xf0, 0x07, 0x38, 0, 255});
  EXPECT_FALSE(static_cast<bool>(NwkQos()));
  EXPECT_TRUE(NwkQos(7) == NwkQos(7));
  // A base object and a derived one holding the same byte compare equal.
  EXPECT_TRUE(NwkQosBase(7) == NwkQos(7));
}

TEST(QosEgressRemarkingTypes, NormalizedNwkQos) {
  static_assert(NormalizedNwkQos::mplsRoutedDefaultNormalizedDscp == 8);
  // Dscp 10 is stored as 10 << 2 = 40, and Dscp 63 later as 252.
  NormalizedNwkQos normalized(Qos::Dscp(10), false);
  EXPECT_EQ(normalized.nwkQos(), 40);
  EXPECT_FALSE(normalized.isDefaultNwkQos());
  normalized.isDefaultNwkQosIs(true);
  normalized.setNormalizedNwkQosFromDscp(Qos::Dscp(63));
  EXPECT_EQ(normalized.nwkQos(), 252);
  EXPECT_TRUE(normalized.isDefaultNwkQos());  // left alone

  EXPECT_FALSE(static_cast<bool>(NormalizedNwkQos()));
  // Dscp 0 stores byte 0, but the true flag alone makes the object differ from its default.
  EXPECT_TRUE(static_cast<bool>(NormalizedNwkQos(Qos::Dscp(0), true)));
  EXPECT_TRUE(static_cast<bool>(NormalizedNwkQos(Qos::Dscp(1), false)));
  // Equality covers the flag as well as the byte.
  EXPECT_FALSE(NormalizedNwkQos(Qos::Dscp(1), false) == NormalizedNwkQos(Qos::Dscp(1), true));
  EXPECT_EQ(NormalizedNwkQos(Qos::Dscp(0x41), false).nwkQos(), 4);  // DSCP masked to 6 bits
}

TEST(QosEgressRemarkingTypes, RemarkMapIndexEncodesTableAboveTrafficClass) {
  // remarkMappingTableIdExplicitTcDscpRewrite is 2, so the code is 2 << 3 | 5 = 21.
  EXPECT_EQ(
      RemarkMapIndex(remarkMappingTableIdExplicitTcDscpRewrite, Qos::TrafficClass(5)).encode(), 21);
  const RemarkMapIndex byDefault;
  EXPECT_EQ(byDefault.tc(), Qos::TrafficClass(16));
  // Table 0 with the default class 16 gives 0 << 3 | 16 = 16.
  EXPECT_EQ(byDefault.encode(), 16);
  EXPECT_FALSE(static_cast<bool>(byDefault));
  // The traffic class is not masked: 16 lands on bit 4, the table's second bit.
  EXPECT_EQ(
      RemarkMapIndex(remarkMappingTableIdImplicitTcDscpRewrite, Qos::TrafficClass(16)).encode(),
      24);
  // Class 0 differs from the default 16, so this index converts to true.
  EXPECT_TRUE(
      static_cast<bool>(RemarkMapIndex(remarkMappingTableIdNoDscpRewrite, Qos::TrafficClass(0))));
  EXPECT_TRUE(static_cast<bool>(
      RemarkMapIndex(remarkMappingTableIdImplicitTcDscpRewrite, Qos::TrafficClass(16))));
}

struct KeyOrderCase {
  InitialNwkQosSelectKey a;
  InitialNwkQosSelectKey b;
  std::strong_ordering order;
};

TEST(QosEgressRemarkingTypes, InitialNwkQosSelectKeyOrdersLexicographically) {
  using K = InitialNwkQosSelectKey;
  // Keys are built from raw numbers so rows read as tuples. A QosVarType of 7 is qosVarTypeCount.
  const auto key = [](unsigned f, unsigned p, unsigned v) {
    return K(static_cast<QosVarType>(f), static_cast<QosVarType>(p),
             static_cast<IngressNwkQosValid>(v));
  };
  // The rows cover the first field deciding against larger later fields, equality, the last field
  // deciding, and the middle field deciding. K() equals key(0, 0, 0) because every default is the
  // zero member.
  const KeyOrderCase cases[] = {
      {key(1, 0, 0), key(0, 6, 1), std::strong_ordering::greater},
      {key(2, 3, 1), key(2, 3, 1), std::strong_ordering::equal},
      {key(0, 0, 0), key(0, 0, 1), std::strong_ordering::less},
      {key(0, 1, 0), key(0, 0, 1), std::strong_ordering::greater},
      {key(6, 6, 1), key(7, 0, 0), std::strong_ordering::less},
      {K(), key(0, 0, 0), std::strong_ordering::equal},
  };
  for (const KeyOrderCase& c : cases) {
    EXPECT_EQ(c.a <=> c.b, c.order) << Quor::valueToStrep(c.a) << " vs " << Quor::valueToStrep(c.b);
    // Swapping the operands must reverse the order, and == must agree with <=>.
    EXPECT_EQ(c.b <=> c.a, 0 <=> (c.a <=> c.b));
    EXPECT_EQ(c.a == c.b, c.order == 0);
    EXPECT_EQ(c.a <=> c.a, std::strong_ordering::equal);
  }
  EXPECT_EQ(key(2, 3, 1).hash(7), key(2, 3, 1).hash(7));
  // The seed takes part in the hash: seeds 7 and 8 give different results for the same key.
  EXPECT_NE(key(2, 3, 1).hash(7), key(2, 3, 1).hash(8));
  // Attribute order matters to the hash.
  EXPECT_NE(key(1, 2, 0).hash(0), key(2, 1, 0).hash(0));
  EXPECT_FALSE(static_cast<bool>(K()));
  EXPECT_TRUE(static_cast<bool>(key(0, 0, 1)));
}

TEST(QosEgressRemarkingTypes, RemarkContextMappingTableIdHolderOrdersByContextFirst) {
  using H = RemarkContextMappingTableIdHolder;
  // low has the smaller context but the larger table, so low < high shows the context is compared
  // first. H() < low then shows the table decides when the contexts tie.
  const H low(remarkContextNoDscpRewrite, remarkMappingTableIdExpToNormalizedTos);
  const H high(remarkContextImplicitTcDscpRewrite, remarkMappingTableIdNoDscpRewrite);
  EXPECT_LT(low, high);
  EXPECT_LT(H(), low);
  EXPECT_EQ(high <=> H(remarkContextImplicitTcDscpRewrite, remarkMappingTableIdNoDscpRewrite),
            std::strong_ordering::equal);
  // A copy hashes the same as its source.
  EXPECT_EQ(low.hash(1), H(low).hash(1));
  EXPECT_NE(low.hash(1), high.hash(1));
  EXPECT_NE(
      H(remarkContextImplicitTcDscpRewrite, remarkMappingTableIdImplicitTcDscpRewrite).hash(0),
      H().hash(0));
}

// Host code names the hash by its declared type: a 32-bit seed.
TEST(QosEgressRemarkingTypes, KeysHashWithA32BitSeed) {
  // These member-pointer declarations compile only while hash takes a U32 and returns a U64, so a
  // changed signature fails the build rather than a test.
  U64 (InitialNwkQosSelectKey::*keyHash)(U32) const = &InitialNwkQosSelectKey::hash;
  U64(RemarkContextMappingTableIdHolder::*holderHash)
  (U32) const = &RemarkContextMappingTableIdHolder::hash;
  const InitialNwkQosSelectKey key(QosVarType::qosVarTypeMplsTc, QosVarType::qosVarTypeIpv4Tos,
                                   IngressNwkQosValid::ingressNwkQosValid);
  EXPECT_EQ((key.*keyHash)(7), key.hash(7));
  EXPECT_EQ((RemarkContextMappingTableIdHolder().*holderHash)(7),
            RemarkContextMappingTableIdHolder().hash(7));
}

TEST(QosEgressRemarkingTypes, ConstantHolders) {
  // The two RemarkProfileConstants members are RemarkProfile objects, so their .value() is read
  // inside the constant expression.
  static_assert(std::array<U8, 7>{QosNamedEgressMapScale::numTcToCosMapSupported,
                                  QosNamedEgressMapScale::numTcToExpMapSupported,
                                  QosNamedEgressMapScale::numTcToDscpMapSupported,
                                  RemarkProfileConstants::defaultEgressRemarkProfile.value(),
                                  RemarkProfileConstants::dscpPreserveMplsIpRemarkProfile.value(),
                                  RemarkTableKeyConstants::defaultIngressRMProfile,
                                  FaiNamespaceConstants::faiNamespaceFieldSize} ==
                std::array<U8, 7>{8, 4, 4, 0, 7, 0, 3});
  // With no stored attributes, every holder equals every other and converts to false.
  EXPECT_TRUE(RemarkProfileConstants() == RemarkProfileConstants());
  EXPECT_FALSE(static_cast<bool>(FaiNamespaceConstants()));
  EXPECT_EQ(Quor::valueToStrep(QosNamedEgressMapScale()), "");
}

}  // namespace
}  // namespace Corvane
