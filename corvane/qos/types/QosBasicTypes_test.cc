/*
 * Checks the QoS basic value types against their contracts: the exact member tables of the
 * enumerations, and how they parse and print; the constant sets; and, for each value class, its
 * truth value, equality, ordering and hash. Most tests compare a value with a default-constructed
 * one, since several types treat "equal to the default" as false. The trace handle tests tie the
 * library's list of trace names to the handles it actually creates.
 */
#include "corvane/qos/types/QosBasicTypes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>

#include "corvane/hardware/TableFrame.h"
#include "corvane/platform/internal/TraceHandleNames.h"

namespace Corvane {
namespace {

// "name=value ..." of an enumeration's member table, in declaration order.
std::string memberList(const Quor::EnumType<unsigned char>& type) {
  // Joins name=value pairs with single spaces, adding the separator only before the second and
  // later pairs, so one member yields e.g. "ffc0=0" and an empty table yields an empty string.
  std::string text;
  for (const auto& member : type.members()) {
    if (!text.empty()) text += ' ';
    text.append(member.name).append("=").append(std::to_string(member.value));
  }
  return text;
}

TEST(QosBasicTypes, EnumerationsHaveTheirExactNamesAndValues) {
  // The expected strings pin the spelling, value and order of every member; QosIntMapId value 9
  // has two names, so the alias shows as two entries with the same number rather than a gap.
  EXPECT_EQ(memberList(quorEnumType(FfcInstructions::ffc0)), "ffc0=0 ffc1=1");
  EXPECT_EQ(memberList(quorEnumType(NwkQosIntMapId{})),
            "defaultNwkQosMapId=0 mplsRoutedNormalizeExpMapId=1 nwkQosIntMapIdCount=8");
  EXPECT_EQ(memberList(quorEnumType(QosIntMapId{})),
            "qosIntMapIdUnused0=0 qosIntMapIdUnused1=1 mplsTc=2 qosIntMapIdExpRewrite1=3 "
            "pcpDeiEncap=4 qosIntMapIdExpRewrite2=5 qosIntMapIdExpRewrite3=6 pcpDei=7 "
            "ipTunnelTosRewriteGlobal=8 qosIntMapIdDscpPreserve=9 routedTosRewriteGlobal=9 "
            "qosIntMapIdExpRewrite4=10 routedEcnCongestion=11 bridgedTosRewriteMap1=12 "
            "routedTosRewriteMap1=13 qosIntMapIdCosRewrite1=14 routedEcnCongestionRewriteMap1=15 "
            "bridgedTosRewriteMap2=16 routedTosRewriteMap2=17 qosIntMapIdCosRewrite2=18 "
            "routedEcnCongestionRewriteMap2=19 bridgedTosRewriteMap3=20 routedTosRewriteMap3=21 "
            "qosIntMapIdCosRewrite3=22 routedEcnCongestionRewriteMap3=23 "
            "bridgedTosRewriteMap4=24 routedTosRewriteMap4=25 qosIntMapIdCosRewrite4=26 "
            "routedEcnCongestionRewriteMap4=27 qosIntMapIdCosRewrite5=28 "
            "qosIntMapIdCosRewrite6=29 qosIntMapIdCosRewrite7=30 qosIntMapIdCosRewrite8=31 "
            "qosIntMapIdCount=32");
}

// The trace configuration's complaint about names no handle has holds the library's handles
// against this list; each handle the library makes must be in it.
TEST(QosBasicTypes, TheLibrarysTraceHandlesAreTheListedOnes) {
  // The list must hold exactly these two names in any order, so a new library handle fails here
  // until it is added to the list.
  EXPECT_THAT(Quor::detail::kLibraryTraceNames,
              ::testing::UnorderedElementsAre(Hardware::detail::metaInfoTrace().name(),
                                              basicTypesTraceHandle().name()));
}

TEST(QosBasicTypes, EnumerationOperations) {
  // Both names of value 9 parse to it.
  for (const char* name : {"qosIntMapIdDscpPreserve", "routedTosRewriteGlobal"}) {
    // Parses through the CharRange path and through the String-taking instance function, so both
    // entry points must map the alias to 9.
    Quor::CharRange range(name);
    QosIntMapId value = qosIntMapIdUnused0;
    sequenceToValue(range, &value);
    EXPECT_EQ(value, 9) << name;
    EXPECT_EQ(QosIntMapIdInstance(Pelago::String(name)), 9) << name;
  }
  // The Count member is an ordinary member of the table, so its name parses to 32 like any other.
  EXPECT_EQ(QosIntMapIdInstance(Pelago::String("qosIntMapIdCount")), 32);
  // The table lists qosIntMapIdDscpPreserve at ordinal 9 and its alias at 10, so
  // qosIntMapIdExpRewrite4 (value 10) sits at ordinal 11.
  EXPECT_EQ(QosIntMapIdInstance(10u), routedTosRewriteGlobal);  // ordinals count both names
  // NwkQosIntMapId has three members, so ordinal 2 is its Count member (value 8) and ordinal 3
  // throws out_of_range below.
  EXPECT_EQ(NwkQosIntMapIdInstance(2u), nwkQosIntMapIdCount);
  EXPECT_EQ(FfcInstructions::TypeInstance(Pelago::String("ffc1")), FfcInstructions::ffc1);
  EXPECT_EQ(stringValue(FfcInstructions::ffc0), "ffc0");
  EXPECT_EQ(stringValue(mplsRoutedNormalizeExpMapId), "mplsRoutedNormalizeExpMapId");
  std::ostringstream os;
  // A value with no member name, such as 40, prints as its number instead of failing.
  os << qosIntMapIdCosRewrite8 << ' ' << static_cast<QosIntMapId>(40);
  EXPECT_EQ(os.str(), "qosIntMapIdCosRewrite8 40");
  // A name that is only a prefix of real members is rejected with invalid_argument, not matched
  // partially.
  EXPECT_THROW(QosIntMapIdInstance(Pelago::String("routedTosRewrite")), std::invalid_argument);
  EXPECT_THROW(NwkQosIntMapIdInstance(3u), std::out_of_range);
}

TEST(QosBasicTypes, ConstantSetsHoldTheirConstantsAndNoState) {
  using C = QosEcnCsCamConstants;
  // Checked at compile time, so a changed constant breaks the build; the arrays compare element by
  // element in the order listed.
  static_assert(std::array<U32, 14>{C::noQualifer, C::noQualiferMask, C::noQualifierMaskJ2,
                                    C::layerTypeMask, C::noLayerTypeMask, C::noLayerTypeMaskJ2,
                                    C::csProfileMask, C::noCsProfileMask, C::priorityIpv4,
                                    C::priorityIpv6, C::actionIpv4, C::actionIpv6, C::basePriority,
                                    C::endPriority} ==
                std::array<U32, 14>{0, 0x1ffff, 0xffff, 0, 0x3f, 0x1f, 0, 0xf, 0, 1, 0, 1, 0, 31});
  static_assert(std::array<U8, 4>{SchTcg::min, SchTcg::max, SchHrToTcgTcPgMapBitLength::value,
                                  EgressQPriorityMapBitLength::value} ==
                std::array<U8, 4>{0, 7, 3, 3});
  // Two default constant sets compare equal and are false, so the class carries no per-object
  // state that could differ.
  const QosEcnCsCamConstants a;
  const QosEcnCsCamConstants b;
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(QosEcnCsCamConstants::isEq(&a, &b));
  EXPECT_FALSE(static_cast<bool>(a));
  EXPECT_FALSE(static_cast<bool>(SchTcg()));
}

TEST(QosBasicTypes, PcpDeiMap) {
  // The expectations fit pcp shifted left by one with dei in bit 0: 3 gives 6, plus 1 is 7; 7
  // gives 14.
  EXPECT_EQ(PcpDeiMap(3, 1).pcpDeiMap(), 7);
  EXPECT_EQ(PcpDeiMap(7, 0).pcpDeiMap(), 14);
  // 0x90 shifted left is 0x120; kept to 8 bits that is 0x20, and dei sets bit 0, giving 0x21.
  EXPECT_EQ(PcpDeiMap(0x90, 1).pcpDeiMap(), 0x21);  // computed in 8 bits, parts not masked
  // False only when both parts are zero; either part alone makes the map true.
  EXPECT_FALSE(static_cast<bool>(PcpDeiMap(0, 0)));
  EXPECT_TRUE(static_cast<bool>(PcpDeiMap(0, 1)));
  EXPECT_TRUE(static_cast<bool>(PcpDeiMap(1, 0)));
  EXPECT_FALSE(PcpDeiMap(1, 0) == PcpDeiMap(0, 1));
  const PcpDeiMap a(2, 1);
  const PcpDeiMap b(2, 1);
  const PcpDeiMap c(2, 0);
  EXPECT_TRUE(PcpDeiMap::isEq(&a, &b));
  EXPECT_FALSE(PcpDeiMap::isEq(&a, &c));
}

TEST(QosBasicTypes, QosProfileTruthOrderAndHash) {
  // The default is the invalid value 255, the only false value; 0 and 254 are both true.
  EXPECT_EQ(QosProfile().value(), 255);
  EXPECT_EQ(QosProfile().value(), QosProfile::invalid);
  EXPECT_FALSE(static_cast<bool>(QosProfile()));
  EXPECT_FALSE(static_cast<bool>(QosProfile(255)));
  EXPECT_TRUE(static_cast<bool>(QosProfile(254)));
  EXPECT_TRUE(static_cast<bool>(QosProfile(0)));
  EXPECT_LT(QosProfile(0), QosProfile(254));
  // Ordering follows the raw number, so the invalid default sorts after max.
  EXPECT_GT(QosProfile(), QosProfile(QosProfile::max));
  EXPECT_EQ(QosProfile(9).hash(3), QosProfile(9).hash(3));
  // The hash is exactly a single-attribute hash of the U8 value with the given seed, so it must
  // stay in step with hashSingleAttr.
  EXPECT_EQ(QosProfile(9).hash(3), Quor::hashSingleAttr(3, U8{9}));
  EXPECT_NE(QosProfile(9).hash(3), QosProfile(10).hash(3));
}

TEST(QosBasicTypes, QosPropagationProfile) {
  using Id = Hardware::Sand::QosPropagationProfileId;
  // The default holds id 0, and id 0 is the false value.
  EXPECT_EQ(QosPropagationProfile().qppId(), Id{0});
  EXPECT_FALSE(static_cast<bool>(QosPropagationProfile()));
  EXPECT_TRUE(static_cast<bool>(QosPropagationProfile(Id{1})));
  EXPECT_LT(QosPropagationProfile(Id{1}), QosPropagationProfile(Id{6}));
  EXPECT_EQ(QosPropagationProfile(Id{6}).hash(0), QosPropagationProfile(Id{6}).hash(0));
  EXPECT_NE(QosPropagationProfile(Id{6}).hash(0), QosPropagationProfile(Id{5}).hash(0));
}

TEST(QosBasicTypes, QosPropagProfileMapEntryComparesEveryAttribute) {
  using Id = Hardware::Sand::QosPropagationProfileId;
  const QosPropagProfileMapEntry zero;
  EXPECT_FALSE(static_cast<bool>(zero));
  const QosPropagProfileMapEntry fromProfile(QosPropagationProfile(Id{0}));
  // Building from profile id 0 gives the same entry as the default, whose strengths are all zero.
  EXPECT_TRUE(fromProfile == zero);
  EXPECT_TRUE(static_cast<bool>(QosPropagProfileMapEntry(QosPropagationProfile(Id{3}))));

  using Setter = void (QosPropagProfileMapEntry::*)(U8);
  // One setter per strength attribute; setting any single one to 1 must make the entry true and
  // unequal to the default, so an attribute left out of operator bool, == or isEq fails here.
  const Setter setters[] = {&QosPropagProfileMapEntry::phbPropagationStrengthIs,
                            &QosPropagProfileMapEntry::phbCompareStrengthIs,
                            &QosPropagProfileMapEntry::dpPropagationStrengthIs,
                            &QosPropagProfileMapEntry::dpCompareStrengthIs,
                            &QosPropagProfileMapEntry::rmPropagationStrengthIs,
                            &QosPropagProfileMapEntry::rmCompareStrengthIs,
                            &QosPropagProfileMapEntry::ecnPropagationStrengthIs,
                            &QosPropagProfileMapEntry::ecnCompareStrengthIs,
                            &QosPropagProfileMapEntry::ttlPropagationStrengthIs,
                            &QosPropagProfileMapEntry::ttlCompareStrengthIs};
  for (std::size_t i = 0; i < std::size(setters); ++i) {
    QosPropagProfileMapEntry entry;
    (entry.*setters[i])(1);
    EXPECT_TRUE(static_cast<bool>(entry)) << i;
    EXPECT_FALSE(entry == zero) << i;
    EXPECT_FALSE(QosPropagProfileMapEntry::isEq(&entry, &zero)) << i;
  }
}

// The shift counts and words are the FFC computation's (corvane/qos/driver); here the value
// type's own rules.
TEST(QosBasicTypes, FfcInstructionsTruthValueIsDifferenceFromTheDefault) {
  EXPECT_FALSE(static_cast<bool>(FfcInstructions()));
  // Even with application type 0 this constructor yields a true value, so it differs from the
  // default in at least one attribute.
  EXPECT_TRUE(
      static_cast<bool>(FfcInstructions(static_cast<QosAppType>(0), Hardware::BCM88480_A0)));
  FfcInstructions counts;
  // Changing a single shift count is enough to make the value true and unequal to the default.
  counts.opcodeShiftBitsIs(U5(19));
  EXPECT_TRUE(static_cast<bool>(counts));
  EXPECT_FALSE(counts == FfcInstructions());
  FfcInstructions application;
  application.qosAppTypeIs(static_cast<QosAppType>(1));
  EXPECT_TRUE(static_cast<bool>(application));
}

TEST(QosBasicTypes, FfcInstructionsDecodingTakesTheCountsFromTheText) {
  const FfcInstructions built(static_cast<QosAppType>(2), Hardware::BCM88690_B0);
  // The text carries counts of its own, and decoding keeps them as written rather than deriving
  // them from the application type and revision.
  const FfcInstructions decoded = FfcInstructions::strepToValue(
      "Corvane::FfcInstructions(qosAppType=2, fapRevision=BCM88690_B0, fieldOffsetShiftBits=7, "
      "fieldSizeShiftBits=4, opcodeShiftBits=0, indexShiftBits=31)");
  EXPECT_EQ(decoded.qosAppType(), 2);
  EXPECT_EQ(decoded.fapRevision().chipType(), Hardware::BCM88690_B0);
  EXPECT_EQ(decoded.fieldOffsetShiftBits().value(), 7);
  EXPECT_EQ(decoded.fieldSizeShiftBits().value(), 4);
  EXPECT_EQ(decoded.opcodeShiftBits().value(), 0);
  EXPECT_EQ(decoded.indexShiftBits().value(), 31);
  // Same application type and revision as built, yet unequal, so the counts taken from the text
  // differ from those of the constructed value.
  EXPECT_FALSE(decoded == built);
}

TEST(QosBasicTypes, QosCodefConfigOrdersByNameThenByUnsignedInterfaceId) {
  const QosCodefConfig byDefault;
  // The default has an empty name and the id built from an empty view, and it is false; a nonempty
  // name or a nonzero id alone makes the value true.
  EXPECT_EQ(byDefault.fapName(), "");
  EXPECT_EQ(byDefault.intfId(), Ilvo::IntfId(std::string_view()));
  EXPECT_FALSE(static_cast<bool>(byDefault));
  EXPECT_TRUE(static_cast<bool>(QosCodefConfig("", Ilvo::IntfId(1))));
  EXPECT_TRUE(static_cast<bool>(QosCodefConfig("a", Ilvo::IntfId(std::string_view()))));

  const Ilvo::IntfId high(U64{1} << 63);  // negative as a signed number
  // Interface ids compare as unsigned, so 1 < 2^63 < 2^64-1; a signed compare would put 2^63
  // first.
  EXPECT_LT(QosCodefConfig("fap", Ilvo::IntfId(1)), QosCodefConfig("fap", high));
  EXPECT_LT(QosCodefConfig("fap", high), QosCodefConfig("fap", Ilvo::IntfId(~U64{0})));
  // The name decides first: "a" sorts before "b" and before "ab" even with the largest id, so the
  // id only breaks ties.
  EXPECT_LT(QosCodefConfig("a", high), QosCodefConfig("b", Ilvo::IntfId(0)));
  EXPECT_LT(QosCodefConfig("a", high), QosCodefConfig("ab", Ilvo::IntfId(0)));
  // operator<=> gives a strong ordering and reports equal for an identical name and id.
  EXPECT_EQ(QosCodefConfig("a", high) <=> QosCodefConfig("a", high), std::strong_ordering::equal);

  EXPECT_EQ(QosCodefConfig("x", high).hash(5), QosCodefConfig("x", high).hash(5));
  // Both the name and the id feed the hash.
  EXPECT_NE(QosCodefConfig("x", high).hash(5), QosCodefConfig("y", high).hash(5));
  EXPECT_NE(QosCodefConfig("x", high).hash(5), QosCodefConfig("x", Ilvo::IntfId(1)).hash(5));
}

TEST(QosBasicTypes, QosBacklogConfig) {
  const QosBacklogConfig byDefault;
  EXPECT_FALSE(static_cast<bool>(byDefault));
  // operationAdd defaults to false; a true flag or a non-default config alone makes the value
  // true.
  EXPECT_FALSE(byDefault.operationAdd());
  EXPECT_TRUE(static_cast<bool>(QosBacklogConfig(QosCodefConfig(), true)));
  EXPECT_TRUE(static_cast<bool>(QosBacklogConfig(QosCodefConfig("f", Ilvo::IntfId(0)), false)));

  const QosCodefConfig a("a", Ilvo::IntfId(2));
  const QosCodefConfig b("b", Ilvo::IntfId(1));
  EXPECT_LT(QosBacklogConfig(a, true), QosBacklogConfig(b, false));  // the config first
  EXPECT_LT(QosBacklogConfig(a, false), QosBacklogConfig(a, true));  // then false before true
  EXPECT_FALSE(QosBacklogConfig(a, false) == QosBacklogConfig(a, true));
  // The operation flag feeds the hash as well as equality.
  EXPECT_NE(QosBacklogConfig(a, false).hash(0), QosBacklogConfig(a, true).hash(0));
  EXPECT_EQ(QosBacklogConfig(a, true).hash(0), QosBacklogConfig(a, true).hash(0));
}

TEST(QosBasicTypes, TraceHandleIsNamedAndShared) {
  EXPECT_EQ(basicTypesTraceHandle().name(), "CorvaneBasicTypes");
  // The handle is one shared object, and repeated calls return the same address.
  EXPECT_EQ(&basicTypesTraceHandle(), &basicTypesTraceHandle());
}

}  // namespace
}  // namespace Corvane
