#include "corvane/platform/EchoText.h"

namespace Quor {
namespace {

constexpr char kEchoHexDigits[] = "0123456789abcdef";

void appendEscapedByte(std::string& out, unsigned char byte) {
  out += "\\x";
  out += kEchoHexDigits[byte >> 4];
  out += kEchoHexDigits[byte & 0xf];
}

// The length of the valid UTF-8 sequence that starts at text[pos], or 0 when the byte there does
// not start one (including a sequence cut short by the end of the text).
std::size_t utf8SequenceLength(std::string_view text, std::size_t pos) {
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = at(pos);
  std::size_t length = 0;
  // The allowed range of the second byte excludes overlong forms, surrogates and values past
  // U+10FFFF; the bytes after it are plain continuation bytes.
  unsigned char low = 0x80;
  unsigned char high = 0xbf;
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    if (lead == 0xe0) low = 0xa0;
    if (lead == 0xed) high = 0x9f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    if (lead == 0xf0) low = 0x90;
    if (lead == 0xf4) high = 0x8f;
  } else {
    return 0;
  }
  if (text.size() - pos < length) return 0;
  if (at(pos + 1) < low || at(pos + 1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (at(pos + i) < 0x80 || at(pos + i) > 0xbf) return 0;
  }
  return length;
}

// Valid UTF-8 that a terminal does not show as a character but acts on: U+2028 LINE SEPARATOR
// and U+2029 PARAGRAPH SEPARATOR break the line; the bidirectional embeddings and overrides
// (U+202A-U+202E) and isolates (U+2066-U+2069) reorder the text around them, so that an echo
// could show something other than what was typed, or move the message's own words.
bool movesOrBreaksText(char32_t codePoint) {
  return (codePoint >= 0x2028 && codePoint <= 0x202e) ||
         (codePoint >= 0x2066 && codePoint <= 0x2069);
}

// The code point of the valid three-byte sequence at text[pos].
char32_t threeByteCodePoint(std::string_view text, std::size_t pos) {
  const auto at = [&](std::size_t i) { return static_cast<char32_t>(text[pos + i] & 0xff); };
  return ((at(0) & 0x0f) << 12) | ((at(1) & 0x3f) << 6) | (at(2) & 0x3f);
}

void appendEscapedCodePoint(std::string& out, char32_t codePoint) {
  out += "\\u{";
  for (int shift = 12; shift >= 0; shift -= 4) out += kEchoHexDigits[(codePoint >> shift) & 0xf];
  out += '}';
}

std::string escape(std::string_view text, std::size_t maxChars, bool escapeQuoting) {
  std::string out;
  out.reserve(text.size() < maxChars ? text.size() : maxChars);
  std::size_t chars = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (chars == maxChars) {
      out += "...";
      break;
    }
    ++chars;
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x80) {
      if (byte < 0x20 || byte == 0x7f) {
        appendEscapedByte(out, byte);
      } else {
        if (escapeQuoting && (byte == '\\' || byte == '\'')) out += '\\';
        out += static_cast<char>(byte);
      }
      ++pos;
      continue;
    }
    const std::size_t length = utf8SequenceLength(text, pos);
    // U+0080-U+009F (C2 80 - C2 9F) are control characters too: some terminals take U+009B as
    // the start of an escape sequence.
    const bool c1Control =
        length == 2 && byte == 0xc2 && static_cast<unsigned char>(text[pos + 1]) < 0xa0;
    if (length == 0 || c1Control) {
      // An invalid byte is escaped alone; what follows it is read afresh. A C1 control is
      // escaped as its two bytes and counts as one character.
      const std::size_t bytes = c1Control ? 2 : 1;
      for (std::size_t i = 0; i < bytes; ++i) {
        appendEscapedByte(out, static_cast<unsigned char>(text[pos + i]));
      }
      pos += bytes;
      continue;
    }
    if (length == 3) {
      if (const char32_t codePoint = threeByteCodePoint(text, pos); movesOrBreaksText(codePoint)) {
        appendEscapedCodePoint(out, codePoint);
        pos += length;
        continue;
      }
    }
    out.append(text, pos, length);
    pos += length;
  }
  return out;
}

}  // namespace

std::string echoText(std::string_view input, std::size_t maxChars) {
  return escape(input, maxChars, true);
}

std::string oneLineText(std::string_view message, std::size_t maxChars) {
  return escape(message, maxChars, false);
}

}  // namespace Quor
