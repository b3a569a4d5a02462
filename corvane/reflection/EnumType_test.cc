/*
 * Runs the QUOR_ENUM and QUOR_NESTED_ENUM macros end to end. Three enumerations are declared, and
 * static_assert checks their member tables at compile time. Each generated entry point is then
 * run: stringValue, operator<<, the ordinal and name Instance overloads, sequenceToValue and the
 * EnumType table reached through quorEnumType. MapId covers duplicate values, a gap, hex and
 * U-suffixed initialisers; Protocol covers implicit numbering with a trailing comma; Ffc::Type
 * covers the nested form, whose instance functions are static members. Error cases check the exact
 * exception type and its what() text.
 */
#include "corvane/reflection/EnumType.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace EnumTest {

// Shaped like the QoS map ids: explicit values, one value with two names, a gap, a count member.
QUOR_ENUM(MapId, mapIdUnused0 = 0, mapIdPcpDei, mapIdDscpPreserve = 9, routedTosRewriteGlobal = 0x9,
          mapIdExpRewrite4, mapIdCount = 32U)

// Numbered from 0 with no initialiser, trailing comma allowed.
QUOR_ENUM(Protocol, protocolIpv4, protocolIpv6, protocolMpls, )

class Ffc {
 public:
  QUOR_NESTED_ENUM(Type, ffc0, ffc1)
};

// The tables are built at compile time from the enumerator list.
static_assert(quorEnumMembers_MapId.size() == 6);
// mapIdPcpDei has no initialiser, so it takes 0 + 1 = 1. mapIdExpRewrite4 follows
// routedTosRewriteGlobal = 0x9 and takes 9 + 1 = 10, so counting continues from a hex value too.
static_assert(quorEnumMembers_MapId[1].value == 1 && quorEnumMembers_MapId[4].value == 10);
static_assert(quorEnumMembers_MapId[3].name == "routedTosRewriteGlobal");
// Index 3 is a second name for 9. The table keeps both entries in declaration order, which the
// ordinal and printing tests below depend on.
static_assert(quorEnumMembers_MapId[3].value == mapIdDscpPreserve);
// The trailing comma leaves an empty item, which both countEnumerators and parseEnumerators skip,
// so the size stays 3.
static_assert(quorEnumMembers_Protocol.size() == 3 && quorEnumMembers_Protocol[2].value == 2);
// Both macro forms declare the enumeration with a U8 underlying type, matching EnumType<unsigned
// char>.
static_assert(sizeof(MapId) == 1 && sizeof(Ffc::Type) == 1);

}  // namespace EnumTest

namespace {

using namespace EnumTest;

TEST(EnumType, FirstNamePrintsAndEveryNameParses) {
  EXPECT_EQ(stringValue(mapIdDscpPreserve), "mapIdDscpPreserve");
  // nameOf scans in declaration order and returns the first match, so the second name of 9 prints
  // as the first.
  EXPECT_EQ(stringValue(routedTosRewriteGlobal), "mapIdDscpPreserve");
  EXPECT_EQ(Quor::strepToValue<MapId>("mapIdDscpPreserve"), 9);
  EXPECT_EQ(Quor::strepToValue<MapId>("routedTosRewriteGlobal"), 9);
  EXPECT_EQ(Quor::strepToValue<MapId>(" mapIdCount "), 32);
  EXPECT_EQ(Quor::valueToStrep(mapIdExpRewrite4), "mapIdExpRewrite4");
  EXPECT_EQ(Quor::valueToStrep(Ffc::ffc1), "ffc1");
  EXPECT_EQ(Quor::strepToValue<Ffc::Type>("ffc1"), Ffc::ffc1);
}

TEST(EnumType, ValueWithoutANamePrintsAsItsNumber) {
  // 20 lies in the gap between 10 and 32, so stringValue falls back to std::to_string of the
  // number.
  EXPECT_EQ(stringValue(static_cast<MapId>(20)), "20");
  std::ostringstream os;
  os << mapIdPcpDei << ' ' << static_cast<MapId>(200) << ' ' << Ffc::ffc0;
  EXPECT_EQ(os.str(), "mapIdPcpDei 200 ffc0");
}

TEST(EnumType, InstanceByOrdinalCountsDeclaredNames) {
  EXPECT_EQ(MapIdInstance(0u), mapIdUnused0);
  // Ordinal 3 is routedTosRewriteGlobal, so the result is 9, the same value as ordinal 2.
  EXPECT_EQ(MapIdInstance(3u), 9);
  EXPECT_EQ(MapIdInstance(4u), mapIdExpRewrite4);
  EXPECT_EQ(MapIdInstance(5u), mapIdCount);
  EXPECT_EQ(Ffc::TypeInstance(1u), Ffc::ffc1);
  try {
    (void)MapIdInstance(6u);
    FAIL();
  } catch (const std::out_of_range& e) {
    // The guard is ordinal >= members_.size(), so with six members, 6 is the first ordinal that
    // throws.
    EXPECT_STREQ(e.what(), "MapId has no member at ordinal 6 (it has 6)");
  }
}

TEST(EnumType, InstanceByName) {
  EXPECT_EQ(MapIdInstance(std::string("routedTosRewriteGlobal")), 9);
  EXPECT_EQ(ProtocolInstance(std::string("protocolMpls")), protocolMpls);
  EXPECT_EQ(Ffc::TypeInstance(std::string("ffc0")), Ffc::ffc0);
  try {
    (void)MapIdInstance(std::string("foo"));
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "'foo' is not a member name of MapId");
  }
}

TEST(EnumType, SequenceToValueReadsOneNameOrRefuses) {
  Quor::CharRange range(" protocolIpv6, protocolMpls");
  Protocol p = protocolIpv4;
  // The pointer overload forwards to the reference overload. readIdentifier stops at the comma,
  // which leaves ", protocolMpls" for need(',').
  sequenceToValue(range, &p);
  EXPECT_EQ(p, protocolIpv6);
  range.need(',');
  sequenceToValue(range, p);
  EXPECT_EQ(p, protocolMpls);

  struct Case {
    const char* text;
    bool isName;  // a well-formed name that is no member: a range error, not a syntax error
    const char* message;
  };
  // isName is true when the first character after skipSpace is in [A-Za-z0-9_]; that routes the
  // failure to RangeException, while any other start reaches failAt and ParseError. Positions are
  // taken after skipSpace, hence "at 2" and "at 1". Names compare case-sensitively, so mapIdpcpdei
  // matches nothing.
  const std::vector<Case> cases = {
      {"foo", true, "at 0: 'foo' is not a MapId member name"},
      {"  mapIdpcpdei", true, "at 2: 'mapIdpcpdei' is not a MapId member name"},
      {"", false, "at 0: expected a MapId member name, found end of text"},
      {"\"mapIdPcpDei\"", false, "at 0: expected a MapId member name, found '\"'"},
      // Digits are name characters: a number names no member, as "foo" does not.
      {"9", true, "at 0: '9' is not a MapId member name"},
      {" 12ab", true, "at 1: '12ab' is not a MapId member name"},
      {"-1", false, "at 0: expected a MapId member name, found '-'"},
  };
  for (const auto& c : cases) {
    Quor::CharRange bad(c.text);
    MapId value = mapIdCount;
    try {
      sequenceToValue(bad, value);
      ADD_FAILURE() << "parsed: " << c.text;
    } catch (const Pelago::RangeException& e) {
      EXPECT_TRUE(c.isName) << c.text;
      EXPECT_STREQ(e.what(), c.message);
    } catch (const Quor::ParseError& e) {
      EXPECT_FALSE(c.isName) << c.text;
      EXPECT_STREQ(e.what(), c.message);
    }
    // sequenceToValue assigns value only after valueOf succeeds, so every failing case must still
    // see mapIdCount.
    EXPECT_EQ(value, mapIdCount) << "a failed parse leaves the value alone";
  }
}

// An unknown name is quoted escaped and cut to 80 characters, however long it is.
TEST(EnumType, UnknownNameIsQuotedShort) {
  // A 1 MiB name checks that both instance(name) and sequenceToValue pass the name through
  // echoText, which must shorten it to 80 characters plus "...".
  const std::string longName(1 << 20, 'x');
  const std::string shown = std::string(80, 'x') + "...";
  try {
    (void)MapIdInstance(longName);
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_EQ(e.what(), "'" + shown + "' is not a member name of MapId");
  }
  try {
    (void)MapIdInstance(std::string("map\x1b[2J"));
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "'map\\x1b[2J' is not a member name of MapId");
  }
  Quor::CharRange range(longName);
  MapId value = mapIdCount;
  try {
    sequenceToValue(range, value);
    FAIL();
  } catch (const Pelago::RangeException& e) {
    EXPECT_EQ(e.what(), "at 0: '" + shown + "' is not a MapId member name");
  }
}

TEST(EnumType, GenericCodeReachesTheTable) {
  const Quor::EnumType<unsigned char>& type = quorEnumType(mapIdPcpDei);
  EXPECT_EQ(type.typeName(), "MapId");
  EXPECT_EQ(type.members().size(), 6u);
  // 10 names mapIdExpRewrite4, and 11 falls in the gap, so nameOf gives nullopt for it.
  EXPECT_EQ(type.nameOf(10), "mapIdExpRewrite4");
  EXPECT_FALSE(type.nameOf(11).has_value());
  EXPECT_EQ(type.valueOf("mapIdCount"), 32);
  EXPECT_FALSE(type.valueOf("").has_value());
  // typeName is the macro's Name argument as written, so the nested enumeration reports "Type"
  // without its class.
  EXPECT_EQ(quorEnumType(Ffc::ffc0).typeName(), "Type");
}

}  // namespace
