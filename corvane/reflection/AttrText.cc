/*
 * Implements the attribute-text reader and the per-type codecs. CharRange walks a string_view with
 * one offset, skips whitespace before each token, and reports every failure through failAt, which
 * quotes what sits at the failing offset. A record constructor calls needPre, then decodeAttr for
 * each attribute with needSep between them, then needEnd; each primitive reader consumes exactly
 * one token. The unsigned codecs go through decodeBounded, which uses the saturating reader for
 * every type narrower than U64, so an oversized number becomes a RangeException. The rethrow
 * helpers prefix an attribute name to either exception kind as it leaves each nested record.
 */
#include "corvane/reflection/AttrText.h"

#include <limits>

#include "corvane/platform/EchoText.h"
#include "corvane/reflection/internal/Quoted.h"

namespace Quor {
namespace {

// Only these four bytes count as whitespace; a vertical tab or form feed is a token and shows up
// as the thing found.
constexpr bool isSpace(char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
// ':' is not a name character; the readers that accept a qualified type name add it themselves.
constexpr bool isNameChar(char c) noexcept {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}
constexpr bool isDigit(char c) noexcept { return c >= '0' && c <= '9'; }
// The -1 result serves both to reject a character and to stop the digit-scanning loops, which test
// for a negative value.
constexpr int hexValue(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
constexpr char kAttrHexDigits[] = "0123456789abcdef";

// Writes two lowercase digits, high nibble first, so 0xc3 becomes "c3".
void appendHexByte(std::string& out, unsigned char c) {
  out += kAttrHexDigits[c >> 4];
  out += kAttrHexDigits[c & 0xf];
}

// What the text holds at pos, for "found ...": end of text, a run of name characters (a type
// name may include "::"), or one character, echoed as any input is (at most 40 characters).
std::string describeFound(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return "end of text";
  constexpr std::size_t kMaxShown = 40;
  std::size_t end = pos;
  while (end < text.size() && (isNameChar(text[end]) || text[end] == ':')) ++end;
  // Keeps a non-name character such as '(' or '-' from being shown as an empty quote.
  if (end == pos) end = pos + 1;
  return "'" + echoText(text.substr(pos, end - pos), kMaxShown) + "'";
}

using detail::quoted;

// Digits are produced least significant first by inserting at the front. The do-while makes 0
// yield "0", and the odd-length padding turns that into "00"; 7 gives "07", 0xff "ff", 0x100
// "0100".
std::string hexText(U64 max) {
  std::string digits;
  do {
    digits.insert(digits.begin(), kAttrHexDigits[max & 0xf]);
    max >>= 4;
  } while (max != 0);
  if (digits.size() % 2 != 0) digits.insert(digits.begin(), '0');
  return digits;
}

}  // namespace

// The detail is stored apart from what() so that rethrowFromDeserializeAttr can rebuild the
// message with a prefix placed after the offset.
ParseError::ParseError(std::size_t position, const std::string& detail)
    : std::runtime_error("at " + std::to_string(position) + ": " + detail),
      position_(position),
      detail_(detail) {}

void CharRange::skipSpace() noexcept {
  while (pos_ < text_.size() && isSpace(text_[pos_])) ++pos_;
}

// Skipping whitespace is a side effect even when the result is false, so position() moves past
// leading blanks.
bool CharRange::atEnd() noexcept {
  skipSpace();
  return pos_ >= text_.size();
}

bool CharRange::consumeIf(char c) noexcept {
  skipSpace();
  if (pos_ < text_.size() && text_[pos_] == c) {
    ++pos_;
    return true;
  }
  return false;
}

// consumeIf has already skipped whitespace, so the failure is reported at the first non-blank
// character.
void CharRange::need(char c) {
  if (!consumeIf(c)) {
    fail("'" + echoText(std::string_view(&c, 1)) + "'");
  }
}

// Does not move pos_; callers pass the start of a token they have already scanned, so the whole
// token is quoted.
void CharRange::failAt(std::size_t position, std::string_view expected) const {
  std::string detail = "expected ";
  detail += expected;
  detail += ", found ";
  detail += describeFound(text_, position);
  throw ParseError(position, detail);
}

void CharRange::fail(std::string_view expected) {
  skipSpace();
  failAt(pos_, expected);
}

// The type name is scanned with ':' included and compared whole, so "Test::Outr" or a longer name
// fails at the name's first character.
void CharRange::needPre(std::string_view typeName, std::string_view firstAttrName) {
  skipSpace();
  const std::size_t start = pos_;
  std::size_t end = start;
  while (end < text_.size() && (isNameChar(text_[end]) || text_[end] == ':')) ++end;
  if (text_.substr(start, end - start) != typeName) {
    failAt(start, "type name " + quoted(typeName));
  }
  // pos_ advances only after a match, so a mismatch reports at start.
  pos_ = end;
  need('(');
  // needName does not skip whitespace itself, so the space after '(' is skipped here.
  skipSpace();
  needName(firstAttrName);
  need('=');
}

void CharRange::needSep(std::string_view attrName) {
  need(',');
  skipSpace();
  needName(attrName);
  need('=');
}

// The whole run of name characters must equal attrName; both a prefix such as "nam" and a longer
// name fail.
void CharRange::needName(std::string_view attrName) {
  const std::size_t start = pos_;
  std::size_t end = start;
  while (end < text_.size() && isNameChar(text_[end])) ++end;
  if (text_.substr(start, end - start) != attrName) failAt(start, "attribute " + quoted(attrName));
  pos_ = end;
}

void CharRange::needEnd() { need(')'); }

void CharRange::needAllConsumed() {
  if (!atEnd()) fail("end of text");
}

U64 CharRange::readUnsigned() { return readUnsignedImpl(/*saturate=*/false); }

U64 CharRange::readUnsignedSaturated() { return readUnsignedImpl(/*saturate=*/true); }

U64 CharRange::readUnsignedImpl(bool saturate) {
  skipSpace();
  const std::size_t start = pos_;
  if (pos_ >= text_.size() || !isDigit(text_[pos_])) fail("an unsigned number");
  U64 value = 0;
  bool overflow = false;
  // OR-ing 0x20 accepts both 'x' and 'X'. A lone "0" or "007" stays decimal.
  if (text_[pos_] == '0' && pos_ + 1 < text_.size() && (text_[pos_ + 1] | 0x20) == 'x') {
    pos_ += 2;
    if (pos_ >= text_.size() || hexValue(text_[pos_]) < 0) fail("hex digits after '0x'");
    while (pos_ < text_.size() && hexValue(text_[pos_]) >= 0) {
      // When any of the top four bits is set, the next shift would drop bits. Scanning continues
      // after overflow so the whole number is consumed.
      if (value >> 60 != 0) overflow = true;
      value = (value << 4) | static_cast<U64>(hexValue(text_[pos_]));
      ++pos_;
    }
  } else {
    while (pos_ < text_.size() && isDigit(text_[pos_])) {
      const auto digit = static_cast<U64>(text_[pos_] - '0');
      // Tests value * 10 + digit > max without overflowing. Example: value 1844674407370955161
      // with digit 6 gives (max - 6) / 10 = 1844674407370955160, so overflow; with digit 5 the
      // bound is 1844674407370955161, which is not exceeded.
      if (value > (std::numeric_limits<U64>::max() - digit) / 10) overflow = true;
      value = value * 10 + digit;
      ++pos_;
    }
  }
  // A number runs into a name ("12ab") only when the text is malformed.
  if (pos_ < text_.size() && isNameChar(text_[pos_])) {
    // Reported from start, so the whole run ("12ab") is quoted.
    failAt(start, "an unsigned number");
  }
  // Checked after the trailing-name test, so malformed text is reported as a parse error before
  // any overflow.
  if (overflow) {
    if (saturate) return std::numeric_limits<U64>::max();
    failAt(start, "an unsigned number below 2^64");
  }
  return value;
}

// The whole word is compared, so "trueish" or "True" is rejected.
bool CharRange::readBool() {
  skipSpace();
  const std::size_t start = pos_;
  std::size_t end = start;
  while (end < text_.size() && isNameChar(text_[end])) ++end;
  const std::string_view word = text_.substr(start, end - start);
  if (word == "true" || word == "false") {
    pos_ = end;
    return word == "true";
  }
  failAt(start, "'true' or 'false'");
}

std::string CharRange::readString() {
  // need() skips whitespace before the opening quote; inside the string nothing is skipped.
  need('"');
  std::string value;
  while (true) {
    if (pos_ >= text_.size()) failAt(pos_, "'\"' closing the string");
    const char c = text_[pos_];
    if (c == '"') {
      ++pos_;
      return value;
    }
    // Every other byte, including raw control and high bytes, is kept as it stands.
    if (c != '\\') {
      value += c;
      ++pos_;
      continue;
    }
    ++pos_;
    if (pos_ >= text_.size()) failAt(pos_, "an escape (\\\" \\\\ \\n \\t \\r \\xHH)");
    switch (text_[pos_]) {
      case '"':
        value += '"';
        break;
      case '\\':
        value += '\\';
        break;
      case 'n':
        value += '\n';
        break;
      case 't':
        value += '\t';
        break;
      case 'r':
        value += '\r';
        break;
      case 'x': {
        // Each digit is bounds-checked separately, so a string cut short after "\x4" still reports
        // at the first digit.
        const int high = pos_ + 1 < text_.size() ? hexValue(text_[pos_ + 1]) : -1;
        const int low = pos_ + 2 < text_.size() ? hexValue(text_[pos_ + 2]) : -1;
        if (high < 0 || low < 0) failAt(pos_ + 1, "two hex digits after '\\x'");
        value += static_cast<char>(high * 16 + low);
        // Together with the increment after the switch, this moves past 'x' and both digits.
        pos_ += 2;
        break;
      }
      default:
        failAt(pos_, "an escape (\\\" \\\\ \\n \\t \\r \\xHH)");
    }
    ++pos_;
  }
}

std::string_view CharRange::readIdentifier() {
  skipSpace();
  const std::size_t start = pos_;
  while (pos_ < text_.size() && isNameChar(text_[pos_])) ++pos_;
  // An empty run, including at end of text, fails with "a name".
  if (pos_ == start) failAt(start, "a name");
  return text_.substr(start, pos_ - start);
}

void CharRange::readRawWords(U32* words, std::size_t wordCount) {
  skipSpace();
  const std::size_t start = pos_;
  const std::size_t digits = wordCount * 8;
  const std::string expected = "'0x' and " + std::to_string(digits) + " hex digits";
  // substr clamps at the end of text, so text shorter than two characters simply fails the
  // comparison.
  if (text_.substr(pos_, 2) != "0x" && text_.substr(pos_, 2) != "0X") failAt(start, expected);
  std::size_t end = pos_ + 2;
  while (end < text_.size() && hexValue(text_[end]) >= 0) ++end;
  // The digit count must be exact, and a trailing name character also fails. Because the report
  // starts at the "0x", the quoted token includes the prefix ("0x12").
  if (end - (pos_ + 2) != digits || (end < text_.size() && isNameChar(text_[end]))) {
    failAt(start, expected);
  }
  // Most significant digit first: word wordCount-1 comes first in the text.
  std::size_t digit = pos_ + 2;
  // w runs from wordCount - 1 down to 0; with four words, the first 8 digits fill words[3].
  for (std::size_t w = wordCount; w-- > 0;) {
    U32 word = 0;
    for (int i = 0; i < 8; ++i) word = (word << 4) | static_cast<U32>(hexValue(text_[digit++]));
    words[w] = word;
  }
  pos_ = end;
}

// --- codecs ----------------------------------------------------------------------------------

std::string rangeErrorText(U64 max, std::string_view typeName) {
  // For max 0xff and "U8" this gives "U8::value < 0 or > 0xff not allowed".
  std::string text(typeName);
  text += "::value < 0 or > 0x";
  text += hexText(max);
  text += " not allowed";
  return text;
}

U64 decodeBounded(CharRange& range, U64 max, std::string_view typeName) {
  // For U64 a saturated read would equal max and pass the check, so beyond 64 bits it must fail as
  // a parse error. For narrower types the saturated value always exceeds max.
  const U64 value =
      max == std::numeric_limits<U64>::max() ? range.readUnsigned() : range.readUnsignedSaturated();
  if (value > max) Pelago::RangeException::throwException(rangeErrorText(max, typeName));
  return value;
}

// #Type stringizes the name given to the macro, which produces the "U8", "U16", etc. in range
// messages.
#define QUOR_DEFINE_UNSIGNED_CODEC(Type)                                                     \
  Type AttrCodec<Type>::decode(CharRange& range) {                                           \
    return static_cast<Type>(decodeBounded(range, std::numeric_limits<Type>::max(), #Type)); \
  }                                                                                          \
  void AttrCodec<Type>::encode(std::string& out, Type value) { out += std::to_string(value); }
QUOR_DEFINE_UNSIGNED_CODEC(U8)
QUOR_DEFINE_UNSIGNED_CODEC(U16)
QUOR_DEFINE_UNSIGNED_CODEC(U32)
QUOR_DEFINE_UNSIGNED_CODEC(U64)
#undef QUOR_DEFINE_UNSIGNED_CODEC

bool AttrCodec<bool>::decode(CharRange& range) { return range.readBool(); }
void AttrCodec<bool>::encode(std::string& out, bool value) { out += value ? "true" : "false"; }

std::string AttrCodec<std::string>::decode(CharRange& range) { return range.readString(); }
void AttrCodec<std::string>::encode(std::string& out, std::string_view value) {
  out += '"';
  for (const char c : value) {
    // The unsigned copy keeps the range test correct for bytes at or above 0x80, where char may be
    // signed.
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        // Only 0x20 through 0x7e pass through; 0x7f and everything above are escaped.
        if (byte >= 0x20 && byte < 0x7f) {
          out += c;
        } else {
          out += "\\x";
          appendHexByte(out, byte);
        }
    }
  }
  out += '"';
}

namespace {
// Writes the highest word first, 8 digits each with leading zeros kept. The length is therefore
// fixed at 8 digits per word, which is exactly what readRawWords demands.
template <class Raw>
void encodeRaw(std::string& out, const Raw& value) {
  out += "0x";
  for (std::size_t w = value.words.size(); w-- > 0;) {
    for (int shift = 28; shift >= 0; shift -= 4)
      out += kAttrHexDigits[(value.words[w] >> shift) & 0xf];
  }
}
}  // namespace

Raw128 AttrCodec<Raw128>::decode(CharRange& range) {
  Raw128 value;
  // readRawWords either fills every word or throws, so no partly filled value is returned.
  range.readRawWords(value.words.data(), value.words.size());
  return value;
}
void AttrCodec<Raw128>::encode(std::string& out, const Raw128& value) { encodeRaw(out, value); }

Raw256 AttrCodec<Raw256>::decode(CharRange& range) {
  Raw256 value;
  range.readRawWords(value.words.data(), value.words.size());
  return value;
}
void AttrCodec<Raw256>::encode(std::string& out, const Raw256& value) { encodeRaw(out, value); }

// Each decodeAttr level adds its own name on the way out, so the outermost attribute ends up
// leftmost ("inner: a: ...").
void rethrowFromDeserializeAttr(const Pelago::RangeException& error, std::string_view attrName) {
  std::string text(attrName);
  text += ": ";
  text += error.what();
  throw Pelago::RangeException(std::move(text));
}

void rethrowFromDeserializeAttr(const ParseError& error, std::string_view attrName) {
  std::string detail(attrName);
  detail += ": ";
  detail += error.detail();
  // The original offset is kept; only the detail gains the name prefix.
  throw ParseError(error.position(), detail);
}

}  // namespace Quor
