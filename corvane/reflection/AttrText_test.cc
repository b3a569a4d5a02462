/*
 * Tests round trips and exact failure messages using two local record types, Inner and Outer. Each
 * is written the way a value type plugs in: a CharRange constructor built from needPre,
 * decodeAttr, needSep and needEnd, and an encodeTo that writes the same attributes in the same
 * order. expectRoundTrip is given a value and its expected text, and rangeErrorOf is given a
 * callable and compared against a RangeException message. The malformed cases are tables of input
 * and exact message, where positions count characters from 0 in the input.
 */
#include "corvane/reflection/AttrText.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "corvane/reflection/testing/TextTestSupport.h"

namespace {

// A small record type written the way the model types are: a nested record and one attribute of
// each primitive kind.
struct Inner {
  // A U8, so a=256 exercises the range error inside a nested record.
  U8 a = 0;
  U32 b = 0;
  Inner() = default;
  Inner(U8 a_, U32 b_) : a(a_), b(b_) {}
  // Attributes must be read in the order encodeTo writes them, since needSep checks each name in
  // turn.
  explicit Inner(Quor::CharRange& range) {
    range.needPre("Test::Inner", "a");
    a = Quor::decodeAttr<U8>(range, "a");
    range.needSep("b");
    b = Quor::decodeAttr<U32>(range, "b");
    range.needEnd();
  }
  void encodeTo(std::string& out) const {
    out += "Test::Inner(";
    Quor::encodeAttr(out, "a", a);
    out += ", ";
    Quor::encodeAttr(out, "b", b);
    out += ')';
  }
  bool operator==(const Inner&) const = default;
};

// One attribute of each primitive kind plus a nested record, so every codec is reached through
// decodeAttr.
struct Outer {
  std::string name;
  bool flag = false;
  Raw128 raw;
  Inner inner;
  Outer() = default;
  explicit Outer(Quor::CharRange& range) {
    range.needPre("Test::Outer", "name");
    name = Quor::decodeAttr<std::string>(range, "name");
    range.needSep("flag");
    flag = Quor::decodeAttr<bool>(range, "flag");
    range.needSep("raw");
    raw = Quor::decodeAttr<Raw128>(range, "raw");
    range.needSep("inner");
    inner = Quor::decodeAttr<Inner>(range, "inner");
    range.needEnd();
  }
  void encodeTo(std::string& out) const {
    out += "Test::Outer(";
    Quor::encodeAttr(out, "name", name);
    out += ", ";
    Quor::encodeAttr(out, "flag", flag);
    out += ", ";
    Quor::encodeAttr(out, "raw", raw);
    out += ", ";
    Quor::encodeAttr(out, "inner", inner);
    out += ')';
  }
  bool operator==(const Outer&) const = default;
};

// The raw words {10, 2, 3, 4} appear reversed: word 3 comes first and word 0 (0xa) last.
constexpr const char* kOuterText =
    "Test::Outer(name=\"et1\", flag=true, raw=0x0000000400000003000000020000000a, "
    "inner=Test::Inner(a=7, b=4294967295))";

Outer sampleOuter() {
  Outer o;
  o.name = "et1";
  o.flag = true;
  o.raw.words = {10, 2, 3, 4};
  o.inner = Inner(7, 0xffffffffu);
  return o;
}

using Corvane::Testing::expectRoundTrip;
using Corvane::Testing::rangeErrorOf;

TEST(AttrText, PrimitivesEncodeAndDecodeBack) {
  expectRoundTrip<U8>(0, "0");
  expectRoundTrip<U8>(255, "255");
  expectRoundTrip<U16>(65535, "65535");
  expectRoundTrip<U32>(0xffffffffu, "4294967295");
  // The largest value that passes the decimal overflow check.
  expectRoundTrip<U64>(std::numeric_limits<U64>::max(), "18446744073709551615");
  expectRoundTrip(true, "true");
  expectRoundTrip(false, "false");
  expectRoundTrip(std::string(), "\"\"");
  expectRoundTrip(std::string("a\"b\\c\nd\te\rf"), R"("a\"b\\c\nd\te\rf")");
  // Control characters and bytes above 0x7e come out as \xHH, so output is printable ASCII.
  expectRoundTrip(std::string("\x01\x7f\xc3\xa9", 4), R"("\x01\x7f\xc3\xa9")");
  // The explicit length keeps the embedded NUL, which encodes as \x00.
  expectRoundTrip(std::string("\0z", 2), R"("\x00z")");
  Raw128 raw128;
  raw128.words = {0x01234567u, 0x89abcdefu, 0, 0xfedcba98u};
  // The zero word still takes eight zeros, keeping the fixed 32-digit length.
  expectRoundTrip(raw128, "0xfedcba980000000089abcdef01234567");
  Raw256 raw256;
  raw256.words[0] = 1;
  raw256.words[7] = 0x80000000u;
  expectRoundTrip(raw256, "0x8000000000000000000000000000000000000000000000000000000000000001");
}

TEST(AttrText, RecordsEncodeAndDecodeBack) {
  expectRoundTrip(sampleOuter(), kOuterText);
  // A default Outer encodes raw as 32 zeros and the string as "".
  expectRoundTrip(Outer(), "Test::Outer(name=\"\", flag=false, raw=0x" + std::string(32, '0') +
                               ", inner=Test::Inner(a=0, b=0))");
}

// Covers mixed-case hex, a decimal with leading zeros, whitespace around every token, and raw high
// bytes kept inside a string.
TEST(AttrText, DecodingAcceptsWhitespaceHexAndEscapesInAnySpelling) {
  EXPECT_EQ(Quor::strepToValue<U8>("  0xfF \n"), 255);
  EXPECT_EQ(Quor::strepToValue<U64>("0XFFFFFFFFFFFFFFFF"), std::numeric_limits<U64>::max());
  EXPECT_EQ(Quor::strepToValue<U32>("007"), 7u);
  EXPECT_EQ(Quor::strepToValue<std::string>(R"("\x4A\x6b")"), "Jk");
  EXPECT_EQ(Quor::strepToValue<std::string>("\"raw\xc3\xa9\tbytes\""), "raw\xc3\xa9\tbytes");
  EXPECT_EQ(
      Quor::strepToValue<Outer>(
          " Test::Outer ( name = \"et1\" ,flag=true,\traw = 0X0000000400000003000000020000000A"
          " , inner=Test::Inner(a=0x7,b=4294967295) ) "),
      sampleOuter());
}

struct Malformed {
  const char* text;
  const char* message;
};

// Offsets are counted in the input: in "Test::Outer name" the 'n' is at 12. Errors raised inside
// decodeAttr carry the attribute name, while separator and end errors do not, because needSep and
// needEnd run outside decodeAttr.
TEST(AttrText, MalformedTextReportsPositionExpectationAndFinding) {
  const std::vector<Malformed> cases = {
      {"", "at 0: expected type name 'Test::Outer', found end of text"},
      {"Test::Outr(name=\"\")", "at 0: expected type name 'Test::Outer', found 'Test::Outr'"},
      {"Test::Outer name", "at 12: expected '(', found 'name'"},
      {"Test::Outer(nam=\"\"", "at 12: expected attribute 'name', found 'nam'"},
      {"Test::Outer(name:", "at 16: expected '=', found ':'"},
      {"Test::Outer(name=et1", "at 17: name: expected '\"', found 'et1'"},
      {"Test::Outer(name=\"et1",
       "at 21: name: expected '\"' closing the string, found end of text"},
      {"Test::Outer(name=\"a\\q\"",
       "at 20: name: expected an escape (\\\" \\\\ \\n \\t \\r \\xHH), "
       "found 'q'"},
      {"Test::Outer(name=\"\\x4\"", "at 20: name: expected two hex digits after '\\x', found '4'"},
      {"Test::Outer(name=\"\" flag=true", "at 20: expected ',', found 'flag'"},
      {"Test::Outer(name=\"\", flag=yes", "at 26: flag: expected 'true' or 'false', found 'yes'"},
      {"Test::Outer(name=\"\", flag=true, raw=0x12",
       "at 36: raw: expected '0x' and 32 hex digits, found '0x12'"},
      {"Test::Outer(name=\"\", flag=true, raw=0x000000000000000000000000000000001",
       "at 36: raw: expected '0x' and 32 hex digits, found '0x000000000000000000000000000000001'"},
      {"Test::Outer(name=\"\", flag=true, raw=0x00000000000000000000000000000000, "
       "inner=Test::Inner(a=-1",
       "at 92: inner: a: expected an unsigned number, found '-'"},
      {"Test::Outer(name=\"\", flag=true, raw=0x00000000000000000000000000000000, "
       "inner=Test::Inner(a=1, b=2)",
       "at 99: expected ')', found end of text"},
      {"Test::Outer(name=\"\", flag=true, raw=0x00000000000000000000000000000000, "
       "inner=Test::Inner(a=1, b=2)) x",
       "at 101: expected end of text, found 'x'"},
      {"Test::Outer(name=\"\"\x01", "at 19: expected ',', found '\\x01'"},
  };
  // Decoding must throw; the whole what() text is compared, offset included.
  for (const auto& c : cases) {
    try {
      (void)Quor::strepToValue<Outer>(c.text);
      ADD_FAILURE() << "decoded: " << c.text;
    } catch (const Quor::ParseError& e) {
      EXPECT_STREQ(e.what(), c.message) << c.text;
    }
  }
}

// Overflow cases report at 0 with the whole number quoted. "1 2" stops at the space, and
// needAllConsumed then finds the '2'.
TEST(AttrText, MalformedNumbers) {
  const std::vector<Malformed> cases = {
      {"+1", "at 0: expected an unsigned number, found '+'"},
      {"12ab", "at 0: expected an unsigned number, found '12ab'"},
      {"0x", "at 2: expected hex digits after '0x', found end of text"},
      {"0xg", "at 2: expected hex digits after '0x', found 'g'"},
      {"18446744073709551616",
       "at 0: expected an unsigned number below 2^64, found "
       "'18446744073709551616'"},
      {"0x10000000000000000",
       "at 0: expected an unsigned number below 2^64, found "
       "'0x10000000000000000'"},
      {"1 2", "at 2: expected end of text, found '2'"},
  };
  for (const auto& c : cases) {
    try {
      (void)Quor::strepToValue<U64>(c.text);
      ADD_FAILURE() << "decoded: " << c.text;
    } catch (const Quor::ParseError& e) {
      EXPECT_STREQ(e.what(), c.message) << c.text;
    }
  }
}

// Leading blanks are skipped before the word, so the position is 2, and detail() omits the "at 2:
// " prefix.
TEST(AttrText, ParseErrorKeepsPositionAndDetail) {
  try {
    (void)Quor::strepToValue<bool>("  maybe");
    FAIL();
  } catch (const Quor::ParseError& e) {
    EXPECT_EQ(e.position(), 2u);
    EXPECT_EQ(e.detail(), "expected 'true' or 'false', found 'maybe'");
  }
}

TEST(AttrText, NumbersAboveTheTypeRaiseRangeErrorsNamingTheAttribute) {
  EXPECT_EQ(rangeErrorOf([] { (void)Quor::strepToValue<U8>("256"); }),
            "U8::value < 0 or > 0xff not allowed");
  EXPECT_EQ(rangeErrorOf([] { (void)Quor::strepToValue<U16>("0x10000"); }),
            "U16::value < 0 or > 0xffff not allowed");
  EXPECT_EQ(rangeErrorOf([] { (void)Quor::strepToValue<U32>("4294967296"); }),
            "U32::value < 0 or > 0xffffffff not allowed");
  // Inside a record the attribute is named, outer attribute first.
  const std::string text = "Test::Outer(name=\"\", flag=true, raw=0x" + std::string(32, '0') +
                           ", inner=Test::Inner(a=256, b=0))";
  // The outer attribute's name comes first.
  EXPECT_EQ(rangeErrorOf([&] { (void)Quor::strepToValue<Outer>(text); }),
            "inner: a: U8::value < 0 or > 0xff not allowed");
}

TEST(AttrText, RethrowKeepsTheOriginalTextInside) {
  EXPECT_EQ(rangeErrorOf([] {
              Quor::rethrowFromDeserializeAttr(
                  Pelago::RangeException("U5::value < 0 or > 0x1f not allowed"), "intfId");
            }),
            "intfId: U5::value < 0 or > 0x1f not allowed");
}

// With bound 7 the hex text is padded to "07".
TEST(AttrText, BoundedDecodingAndItsText) {
  Quor::CharRange ok("7");
  EXPECT_EQ(Quor::decodeBounded(ok, 7, "U3"), 7u);
  EXPECT_EQ(rangeErrorOf([] {
              Quor::CharRange over("8");
              (void)Quor::decodeBounded(over, 7, "U3");
            }),
            "U3::value < 0 or > 0x07 not allowed");
  // A number of any length is out of range, not malformed: the bound's own message.
  for (const char* text : {"18446744073709551615", "18446744073709551616",
                           "999999999999999999999999999999", "0x10000000000000000"}) {
    // 2^64 - 1 fits in 64 bits but exceeds 7; longer numbers saturate, so all four give the same
    // range message.
    EXPECT_EQ(rangeErrorOf([text] {
                Quor::CharRange over(text);
                (void)Quor::decodeBounded(over, 7, "U3");
              }),
              "U3::value < 0 or > 0x07 not allowed")
        << text;
    // For U32 too, an oversized number is a range error rather than a parse error.
    EXPECT_EQ(rangeErrorOf([text] { (void)Quor::strepToValue<U32>(text); }),
              "U32::value < 0 or > 0xffffffff not allowed")
        << text;
  }
  Quor::CharRange wide("123456789012345678901234567890 ,");
  // The saturating reader consumes every digit even after overflow.
  EXPECT_EQ(wide.readUnsignedSaturated(), ~U64{0});
  EXPECT_EQ(wide.rest(), " ,");  // the whole number is consumed
  EXPECT_EQ(Quor::rangeErrorText(0x1f, "U5"), "U5::value < 0 or > 0x1f not allowed");
  // Three hex digits are padded to four.
  EXPECT_EQ(Quor::rangeErrorText(0x100, "X"), "X::value < 0 or > 0x0100 not allowed");
}

// atEnd moves past the two leading spaces. After the comma only a space remains, so the final
// readIdentifier fails with "a name".
TEST(AttrText, CharRangeReportsPositionRestAndEnd) {
  Quor::CharRange range("  abc_1 , ");
  EXPECT_FALSE(range.atEnd());
  EXPECT_EQ(range.position(), 2u);
  EXPECT_EQ(range.readIdentifier(), "abc_1");
  EXPECT_EQ(range.rest(), " , ");
  EXPECT_TRUE(range.consumeIf(','));
  EXPECT_TRUE(range.atEnd());
  range.needAllConsumed();
  EXPECT_THROW(range.readIdentifier(), Quor::ParseError);
}

}  // namespace
