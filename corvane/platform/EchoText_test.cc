/*
 * Tests echoText and oneLineText against table-driven cases: control and invalid bytes, valid
 * UTF-8 of each length, the line-breaking and reordering characters, backslash and quote escaping,
 * and the cut at maxChars with its boundaries.
 */
#include "corvane/platform/EchoText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One case: what labels a failure, and maxChars is passed explicitly so cut cases can use small
// limits.
struct EchoCase {
  const char* what;
  std::string input;
  std::size_t maxChars;
  std::string expected;
};

TEST(EchoText, EscapesControlAndInvalidBytesAndShortens) {
  // Eighty characters sit exactly at the limit; seventy-nine leave room for one multi-byte
  // character to end at it.
  const std::string eighty(80, 'a');
  const std::string seventyNine(79, 'a');
  // Example: 79 'a' plus a three-byte character make 80 counted characters, so the following 'b'
  // meets chars == maxChars and becomes "..."; with limit 1, the first escaped separator counts
  // once and the second is cut.
  const EchoCase cases[] = {
      {"plain", "EgressEditingTable", 80, "EgressEditingTable"},
      {"empty", "", 80, ""},
      {"ESC", "\x1b[2J", 80, "\\x1b[2J"},
      {"TAB and newline", "a\tb\nc\r", 80, "a\\x09b\\x0ac\\x0d"},
      {"NUL", std::string("a\0b", 3), 80, "a\\x00b"},
      {"DEL", "a\x7f", 80, "a\\x7f"},
      {"backslash and quote", "a\\x1b'b", 80, "a\\\\x1b\\'b"},
      {"2-byte UTF-8", "caf\xc3\xa9", 80, "caf\xc3\xa9"},
      {"3-byte UTF-8",
       "\xe2\x82\xac"
       "5",
       80,
       "\xe2\x82\xac"
       "5"},
      {"4-byte UTF-8", "\xf0\x9f\x98\x80", 80, "\xf0\x9f\x98\x80"},
      {"C1 control U+009B",
       "a\xc2\x9b"
       "2J",
       80, "a\\xc2\\x9b2J"},
      {"stray continuation byte",
       "a\x80"
       "b",
       80, "a\\x80b"},
      {"byte never in UTF-8", "\xff\xfe", 80, "\\xff\\xfe"},
      {"overlong form of '/'", "\xc0\xaf", 80, "\\xc0\\xaf"},
      {"UTF-16 surrogate", "\xed\xa0\x80", 80, "\\xed\\xa0\\x80"},
      {"past U+10FFFF", "\xf4\x90\x80\x80", 80, "\\xf4\\x90\\x80\\x80"},
      {"lead byte, then ASCII",
       "\xc3"
       "A",
       80, "\\xc3A"},
      {"UTF-8 cut short at the end", "ab\xe2\x82", 80, "ab\\xe2\\x82"},
      {"exactly 80 characters", eighty, 80, eighty},
      {"81 characters", eighty + "b", 80, eighty + "..."},
      {"81 characters with a multi-byte one at the cut",
       seventyNine + "\xe2\x82\xac"
                     "b",
       80, seventyNine + "\xe2\x82\xac..."},
      {"line separator U+2028",
       "a\xe2\x80\xa8"
       "b",
       80, "a\\u{2028}b"},
      {"paragraph separator U+2029", "\xe2\x80\xa9", 80, "\\u{2029}"},
      {"embeddings and overrides U+202A-U+202E",
       "\xe2\x80\xaa\xe2\x80\xab\xe2\x80\xac\xe2\x80\xad\xe2\x80\xae", 80,
       "\\u{202a}\\u{202b}\\u{202c}\\u{202d}\\u{202e}"},
      {"isolates U+2066-U+2069", "\xe2\x81\xa6\xe2\x81\xa7\xe2\x81\xa8\xe2\x81\xa9", 80,
       "\\u{2066}\\u{2067}\\u{2068}\\u{2069}"},
      // Shown raw, the right-to-left override would make this name look like "fileexe.txt".
      {"override inside a name",
       "file\xe2\x80\xae"
       "txt.exe",
       80, "file\\u{202e}txt.exe"},
      {"neighbours of the ranges pass", "\xe2\x80\xa7\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa", 80,
       "\xe2\x80\xa7\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa"},
      {"an escaped character counts as one", "\xe2\x80\xa8\xe2\x80\xa9x", 1, "\\u{2028}..."},
      {"escapes count as one character each", std::string(3, '\x1b'), 2, "\\x1b\\x1b..."},
      {"C1 control counts as one", "\xc2\x85x", 1, "\\xc2\\x85..."},
  };
  // Every case runs even after a failure; the label names which one.
  for (const EchoCase& c : cases) {
    EXPECT_EQ(Quor::echoText(c.input, c.maxChars), c.expected) << c.what;
  }
}

TEST(EchoText, DefaultCutIsEightyCharacters) {
  // A one-mebibyte input still yields 80 characters and the ellipsis.
  EXPECT_EQ(Quor::echoText(std::string(1 << 20, 'x')), std::string(80, 'x') + "...");
}

TEST(EchoText, OneLineTextLeavesEscapesAndQuotesOfAMessageAlone) {
  // A message whose echo was escaped already comes through unchanged; raw bytes left in it do not.
  const std::string message = "unknown table '\\x1b[2J\\'': it\xe2\x80\x99s not there";
  EXPECT_EQ(Quor::oneLineText(message), message);
  // Raw control and invalid bytes are still escaped, since only the quoting escapes are switched
  // off.
  EXPECT_EQ(Quor::oneLineText("got 'a\nb\x1b\xff'"), "got 'a\\x0ab\\x1b\\xff'");
  EXPECT_EQ(Quor::oneLineText("got 'a\xe2\x80\xa8\xe2\x81\xa7'"), "got 'a\\u{2028}\\u{2067}'");
  // Given a limit, oneLineText cuts like echoText.
  EXPECT_EQ(Quor::oneLineText("abcdef", 3), "abc...");
}

}  // namespace
