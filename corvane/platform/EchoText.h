#pragma once

// Input echoed in messages, made safe for a terminal and for a one-line log.
//
// Bad input is quoted back in error messages (CLI errors, trace configuration complaints, toggle
// file reports, text decoding errors). Quoted raw, an ESC would drive the reader's terminal, a
// newline would split the message and a megabyte of input would give a megabyte of message. So
// echoed input goes through echoText:
//   * valid UTF-8 passes unchanged, multi-byte characters included, except as follows;
//   * control bytes (0x00-0x1f, 0x7f), the C1 control characters U+0080-U+009F and every byte
//     that is not part of a valid UTF-8 sequence (stray continuation bytes, overlong forms,
//     surrogates, sequences cut short) become \xHH, one escape per byte;
//   * the characters that break a line or reorder the text around them on a terminal, U+2028,
//     U+2029, U+202A-U+202E and U+2066-U+2069, become \u{hhhh} (four lower-case hex digits);
//   * a backslash becomes \\ and a single quote \', so that the escapes cannot be confused with
//     input that spells them and an echo stays inside the quotes a message puts around it;
//   * past maxChars characters (a UTF-8 character or an escaped byte each count as one) the text
//     is cut there, never inside a character, and "..." is appended.
// oneLineText does the first three points only, for whole messages that may carry input from code
// that does not escape it (a parser library's own messages): it leaves backslashes and quotes
// alone, so a message whose echoes were already escaped comes through unchanged.

#include <cstddef>
#include <string>
#include <string_view>

#include "corvane/platform/Export.h"

namespace Quor {

// How much of an input a message quotes by default.
inline constexpr std::size_t kEchoMaxChars = 80;

CORVANE_API std::string echoText(std::string_view input, std::size_t maxChars = kEchoMaxChars);

// No cut unless maxChars is given.
CORVANE_API std::string oneLineText(std::string_view message,
                                    std::size_t maxChars = std::string_view::npos);

}  // namespace Quor
