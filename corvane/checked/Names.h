#pragma once

// Names and numbers as a person writes them, checked: chips by name or number, unsigned numbers
// in decimal or hexadecimal, field values of up to 256 bits, and their text forms.
//
//   Hardware::ChipType chip = Corvane::Checked::chip("bcm88690_b0");       // or chip("10")
//   U64 instance = Corvane::Checked::parseUnsigned("0x3", "instance", 0xffff);
//   Corvane::Checked::FieldValue v = Corvane::Checked::parseFieldValue("0x1_0000",
//   "remarkProfile");
//
// Refusals are Checked::UnknownName or Checked::BadInput (Errors.h), with the input echoed
// escaped and shortened.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "corvane/checked/Errors.h"
#include "corvane/platform/ChipType.h"
#include "corvane/platform/EchoText.h"
#include "corvane/platform/Export.h"
#include "corvane/platform/Types.h"

namespace Corvane::Checked {

// " (did you mean 'X'?)" for the candidate closest to `text` (ignoring letter case), or an empty
// string when none is close enough to be a likely typo.
CORVANE_API std::string didYouMean(std::string_view text,
                                   const std::vector<std::string_view>& candidates);

// A supported chip by name in any letter case, or by its number. UnknownName otherwise.
CORVANE_API Hardware::ChipType chip(std::string_view text);
// A supported chip by number. UnknownName otherwise.
CORVANE_API Hardware::ChipType chipNumber(U64 number);

// A non-negative integer written in decimal or with a 0x prefix in hexadecimal, at most `max`;
// digits may be grouped with '_' (0x9_45).
// `what` names it in the message of the BadInput thrown otherwise ("instance", ...).
CORVANE_API U64 parseUnsigned(std::string_view text, std::string_view what, U64 max);
// BadInput "<what> <value> is too large (at most <max>)" when value > max.
CORVANE_API U64 checkAtMost(U64 value, std::string_view what, U64 max);
// The refusal of a negative number where only non-negative ones are taken, for front ends whose
// numbers carry a sign (a Python int): "bad <what> <text>: expected a non-negative number", or
// "bad <what> <text> for <subject>: ..." when a subject (a field, an attribute) is named; the
// number's text is echoed as input is.
CORVANE_API BadInput negativeNumber(std::string_view what, std::string_view text,
                                    std::string_view subject = {});

// The largest value of a field: up to 256 bits, word 0 holding bits 0..31.
using FieldValue = std::array<U32, 8>;

// A field value in decimal or with a 0x prefix in hexadecimal; digits may be grouped with '_'.
// BadInput naming `what` when it is malformed or wider than 256 bits.
CORVANE_API FieldValue parseFieldValue(std::string_view text, std::string_view what);
// The number of bits needed to hold the value (0 for zero).
CORVANE_API unsigned bitLength(const FieldValue& value) noexcept;
// The value as a 64-bit number, when it fits in one.
CORVANE_API std::optional<U64> valueU64(const FieldValue& value) noexcept;
CORVANE_API FieldValue fieldValue(U64 value) noexcept;

// 32-bit words in hexadecimal, word 0 first, in one or more texts, each holding words separated
// by blanks, commas or colons; each word is 1 to 8 hex digits with an optional 0x prefix.
// BadInput for a malformed word.
CORVANE_API std::vector<U32> parseWords(std::span<const std::string> texts);

// 0x-prefixed lower-case hexadecimal without leading zeros.
CORVANE_API std::string hex(U64 value);
CORVANE_API std::string hex(const FieldValue& value);
// A 32-bit word with all eight digits: "0x0000abcd".
CORVANE_API std::string wordHex(U32 word);

// The chips of a chip mask as people read them: "A, B", "A", "B", "A, 27, 28", "10, 12".
CORVANE_API std::string chipsText(U32 chips);
// The same in words: "chip set A", "chip sets A and B", "chip set A and BCM99450_A0, BCM99430_A0".
CORVANE_API std::string chipsPhrase(U32 chips);
// A variant mask as "0", "0, 1" or "0-5".
CORVANE_API std::string variantsText(U32 variants);
// "A" or "B": the set a supported chip belongs to; and as "chip set A" or "chip set B".
CORVANE_API std::string_view chipSet(Hardware::ChipType chip) noexcept;
CORVANE_API std::string_view chipSetName(Hardware::ChipType chip) noexcept;

// "1 word", "3 words": a count and its noun.
CORVANE_API std::string plural(U64 count, std::string_view noun);
// Text made safe inside HTML elements and quoted attributes: & < > " ' as character references.
CORVANE_API std::string htmlEscaped(std::string_view text);

// Input echoed in a message, escaped and shortened, and a whole message made one line
// (corvane/platform/EchoText.h): the forms every refusal of this layer uses.
using Quor::echoText;
using Quor::oneLineText;

}  // namespace Corvane::Checked
