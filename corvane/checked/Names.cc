/*
 * Reads the names and numbers a person types (chips, unsigned numbers, 256-bit field values and
 * image words) and writes values back as text. An unknown chip or name leads to a refusal that
 * carries a suggestion from didYouMean, which ranks candidates by an edit distance that ignores
 * case and falls back to matching a fragment. A FieldValue holds eight 32-bit words with word 0
 * the lowest: parseFieldValue multiplies across these words in place, and hex prints them from the
 * top word down. The chip mask texts group chips by chip set A and chip set B.
 */
#include "corvane/checked/Names.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <limits>

#include "corvane/platform/EchoText.h"

namespace Corvane::Checked {
namespace {

// The char is cast to unsigned char because std::tolower is undefined for negative values other
// than EOF.
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return lower(x) == lower(y); });
}

// Edit distance with adjacent transpositions (optimal string alignment), ignoring letter case.
std::size_t editDistance(std::string_view a, std::string_view b) {
  // The table has (|a|+1)×(|b|+1) cells, so time and memory grow with the product of the lengths;
  // didYouMean skips a candidate whose length is too far off before calling this.
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t cost = lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      // A swap of adjacent letters costs 1 instead of 2: for "ab" against "ba", d[2][2] becomes
      // d[0][0]+1 = 1.
      if (i > 1 && j > 1 && lower(a[i - 1]) == lower(b[j - 2]) &&
          lower(a[i - 2]) == lower(b[j - 1])) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

std::string lowered(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = lower(c);
  return result;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string chipName(Hardware::ChipType chip) { return std::string(Hardware::chipTypeName(chip)); }

[[noreturn]] void unknownChip(std::string_view text) {
  std::vector<std::string_view> names;
  // Every supported chip name is a candidate for the suggestion.
  for (Hardware::ChipType c : Hardware::kSupportedChipTypes)
    names.push_back(Hardware::chipTypeName(c));
  throw UnknownName("unknown chip '" + Quor::echoText(text) + "'" + didYouMean(text, names),
                    Listing::chips);
}

}  // namespace

std::string didYouMean(std::string_view text, const std::vector<std::string_view>& candidates) {
  std::string_view best;
  std::size_t bestDistance = std::numeric_limits<std::size_t>::max();
  for (std::string_view candidate : candidates) {
    // A likely typo: a few edits, fewer for short names. The distance is at least the difference
    // of the lengths, so a name much longer than the candidate is passed over without the
    // quadratic comparison: a suggestion costs microseconds whatever the input.
    const std::size_t allowed = std::clamp<std::size_t>(candidate.size() / 4, 1, 3);
    const std::size_t gap = text.size() > candidate.size() ? text.size() - candidate.size()
                                                           : candidate.size() - text.size();
    if (gap > allowed) continue;
    const std::size_t distance = editDistance(text, candidate);
    // The comparison is strict, so on a tie the earlier candidate is kept.
    if (distance <= allowed && distance < bestDistance) {
      best = candidate;
      bestDistance = distance;
    }
  }
  // The fragment search runs only when no typo match was found and the text has at least 3
  // characters; it picks the shortest candidate that contains the text, and the first one on a
  // tie.
  if (best.empty() && text.size() >= 3) {
    // A fragment of a name: the shortest name that contains it.
    const std::string needle = lowered(text);
    for (std::string_view candidate : candidates) {
      if (needle.size() <= candidate.size() &&
          lowered(candidate).find(needle) != std::string::npos &&
          (best.empty() || candidate.size() < best.size())) {
        best = candidate;
      }
    }
  }
  // Gives an empty string when there is no suggestion, so callers can always append the result.
  return best.empty() ? std::string() : " (did you mean '" + std::string(best) + "'?)";
}

Hardware::ChipType chip(std::string_view text) {
  // A name match comes first; only then is the text read as a decimal chip number.
  for (Hardware::ChipType c : Hardware::kSupportedChipTypes) {
    if (equalIgnoringCase(text, Hardware::chipTypeName(c))) return c;
  }
  unsigned value = 0;
  // This reads base 10 only, so "0x1a" stops at the 'x' and is refused; a number too large for
  // unsigned gives an error and is refused the same way.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc() && end == text.data() + text.size() && !text.empty()) {
    for (Hardware::ChipType c : Hardware::kSupportedChipTypes) {
      if (c == value) return c;
    }
  }
  unknownChip(text);
}

Hardware::ChipType chipNumber(U64 number) {
  for (Hardware::ChipType c : Hardware::kSupportedChipTypes) {
    if (c == number) return c;
  }
  // The number is echoed in decimal in the refusal, together with any suggestion.
  unknownChip(std::to_string(number));
}

U64 parseUnsigned(std::string_view text, std::string_view what, U64 max) {
  std::string_view digits = text;
  int base = 10;
  // "0x" on its own has only two characters, so it is not stripped and is then refused as
  // malformed.
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    digits.remove_prefix(2);
    base = 16;
  }
  // '_' groups digits (0x9_45), as in field values: not first, not last.
  char ungrouped[96];
  // Underscores are removed only when neither end is '_' and there are at most 96 digits;
  // otherwise they stay in place, from_chars stops at the first one, and the text is refused as
  // malformed.
  if (digits.find('_') != std::string_view::npos && digits.front() != '_' && digits.back() != '_' &&
      digits.size() <= sizeof ungrouped) {
    std::size_t n = 0;
    for (const char c : digits) {
      if (c != '_') ungrouped[n++] = c;
    }
    digits = std::string_view(ungrouped, n);
  }
  U64 value = 0;
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
  // For example, "0x9_45" becomes "945" in base 16, which is 2373.
  if (digits.empty() || end != digits.data() + digits.size() ||
      (error != std::errc() && error != std::errc::result_out_of_range)) {
    throw BadInput("bad " + std::string(what) + " '" + Quor::echoText(text) +
                   "': expected a decimal or 0x-prefixed hexadecimal number");
  }
  // Overflow past 64 bits is reported as "too large", the same message as a value over max, and
  // not as malformed.
  if (error == std::errc::result_out_of_range || value > max) {
    throw BadInput(std::string(what) + " " + Quor::echoText(text) + " is too large (at most " +
                   std::to_string(max) + ")");
  }
  return value;
}

U64 checkAtMost(U64 value, std::string_view what, U64 max) {
  if (value > max) {
    throw BadInput(std::string(what) + " " + std::to_string(value) + " is too large (at most " +
                   std::to_string(max) + ")");
  }
  return value;
}

BadInput negativeNumber(std::string_view what, std::string_view text, std::string_view subject) {
  return BadInput("bad " + std::string(what) + " " + Quor::echoText(text) +
                  (subject.empty() ? "" : " for " + std::string(subject)) +
                  ": expected a non-negative number");
}

FieldValue parseFieldValue(std::string_view text, std::string_view what) {
  // Builds the malformed-value refusal lazily, so the message text is made only when it is thrown.
  const auto bad = [&] {
    return BadInput("bad value '" + Quor::echoText(text) + "' for " + std::string(what) +
                    ": expected a decimal or 0x-prefixed hexadecimal number");
  };
  std::string_view digits = text;
  unsigned base = 10;
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    digits.remove_prefix(2);
    base = 16;
  }
  // Only the ends are checked for '_', so inner runs such as "1__0" are accepted and read as 10.
  if (digits.empty() || digits.front() == '_' || digits.back() == '_') throw bad();
  FieldValue value{};
  for (char c : digits) {
    if (c == '_') continue;
    const int d = hexDigit(c);
    // A digit must be below the base, so 'a' is refused in decimal text.
    if (d < 0 || static_cast<unsigned>(d) >= base) throw bad();
    // value = value * base + d, over the 256 bits; a carry out of the top word is too large.
    U64 carry = static_cast<unsigned>(d);
    // The words go from low to high, passing each word's upper 32 bits on as carry: with word 0 at
    // 0xffffffff and a hex digit 0, word 0 becomes 0xfffffff0 and 0xf carries into word 1.
    for (U32& word : value) {
      const U64 next = U64{word} * base + carry;
      word = static_cast<U32>(next);
      carry = next >> 32;
    }
    // The refusal comes as soon as one digit overflows the top word; leading zeros never overflow,
    // so any number of them is accepted.
    if (carry != 0) {
      throw BadInput("value '" + Quor::echoText(text) + "' for " + std::string(what) +
                     " is wider than 256 bits");
    }
  }
  return value;
}

unsigned bitLength(const FieldValue& value) noexcept {
  for (unsigned w = value.size(); w-- > 0;) {
    // Takes the highest non-zero word w: if word 1 is 1 and the words above it are 0, the result
    // is 32·1+1 = 33.
    if (value[w] != 0) return 32 * w + static_cast<unsigned>(std::bit_width(value[w]));
  }
  return 0;
}

std::optional<U64> valueU64(const FieldValue& value) noexcept {
  if (bitLength(value) > 64) return std::nullopt;
  // The length check ensures words 2 to 7 are zero, so the low two words give the whole value.
  return U64{value[0]} | U64{value[1]} << 32;
}

FieldValue fieldValue(U64 value) noexcept {
  FieldValue v{};
  v[0] = static_cast<U32>(value);
  v[1] = static_cast<U32>(value >> 32);
  return v;
}

std::string hex(U64 value) { return hex(fieldValue(value)); }

std::string hex(const FieldValue& value) {
  // By hand rather than with snprintf: a log's decoded fields are written by the million.
  static constexpr char kDigits[] = "0123456789abcdef";
  // The buffer holds "0x" plus 8 digits for each of the 8 words, which is 66 characters: enough
  // for a value with no zero digits at all.
  char text[2 + 8 * std::tuple_size_v<FieldValue>];
  char* end = text;
  *end++ = '0';
  *end++ = 'x';
  bool leading = true;
  for (unsigned w = value.size(); w-- > 0;) {
    for (int shift = 28; shift >= 0; shift -= 4) {
      const unsigned digit = (value[w] >> shift) & 0xf;
      // Leading zero digits are skipped, but the lowest digit is always written, so zero prints as
      // "0x0".
      if (leading && digit == 0 && !(w == 0 && shift == 0)) continue;
      leading = false;
      *end++ = kDigits[digit];
    }
  }
  return std::string(text, end);
}

std::vector<U32> parseWords(std::span<const std::string> texts) {
  std::vector<U32> words;
  for (const std::string& text : texts) {
    std::size_t i = 0;
    while (i < text.size()) {
      // Blanks, tabs, commas and colons all separate words; separators next to each other give
      // empty tokens, which are skipped.
      const std::size_t end = text.find_first_of(" \t,:", i);
      std::string_view token(text.data() + i, (end == std::string::npos ? text.size() : end) - i);
      i = end == std::string::npos ? text.size() : end + 1;
      if (token.empty()) continue;
      std::string_view digits = token;
      // The prefix is stripped because from_chars in base 16 does not accept "0x"; a bare "0x"
      // keeps its two characters and is refused when parsing stops at the 'x'.
      if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits.remove_prefix(2);
      }
      U32 word = 0;
      const auto [last, error] =
          std::from_chars(digits.data(), digits.data() + digits.size(), word, 16);
      // More than 8 digits is refused even when the extra digits are leading zeros, so "000000001"
      // is refused.
      if (digits.empty() || digits.size() > 8 || error != std::errc() ||
          last != digits.data() + digits.size()) {
        throw BadInput("bad image word '" + Quor::echoText(token) +
                       "': expected 1 to 8 hexadecimal digits, word 0 first");
      }
      words.push_back(word);
    }
  }
  return words;
}

std::string wordHex(U32 word) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text = "0x00000000";
  // The digits are filled in from index 9 down to 2, one nibble at a time with the least
  // significant first, so the width is always eight digits.
  for (int i = 9; i >= 2; --i, word >>= 4) text[static_cast<std::size_t>(i)] = kDigits[word & 0xf];
  return text;
}

std::string chipsText(U32 chips) {
  std::string text;
  auto add = [&text](const std::string& piece) { text += (text.empty() ? "" : ", ") + piece; };
  for (U32 set : {Hardware::kChipSetAMask, Hardware::kChipSetBMask}) {
    // A chip set that is wholly in the mask is shown by its letter; otherwise its chips in the
    // mask are listed by number. Chips in neither set are not shown.
    if ((chips & set) == set) {
      add(set == Hardware::kChipSetAMask ? "A" : "B");
      continue;
    }
    for (Hardware::ChipType c : Hardware::kSupportedChipTypes) {
      if (Hardware::chipInMask(c, set) && Hardware::chipInMask(c, chips)) {
        add(std::to_string(unsigned{c}));
      }
    }
  }
  return text.empty() ? "none" : text;
}

std::string chipsPhrase(U32 chips) {
  std::string sets, others;
  unsigned setCount = 0, otherCount = 0;
  for (U32 set : {Hardware::kChipSetAMask, Hardware::kChipSetBMask}) {
    if ((chips & set) == set) {
      // Whole sets are joined with " and " and single chips with ", "; for example, both sets full
      // gives "chip sets A and B".
      sets += std::string(setCount++ == 0 ? "" : " and ") +
              (set == Hardware::kChipSetAMask ? "A" : "B");
      continue;
    }
    for (Hardware::ChipType c : Hardware::kSupportedChipTypes) {
      if (Hardware::chipInMask(c, set) && Hardware::chipInMask(c, chips)) {
        others += (otherCount++ == 0 ? "" : ", ") + chipName(c);
      }
    }
  }
  std::string text;
  if (setCount != 0) text = (setCount == 1 ? "chip set " : "chip sets ") + sets;
  if (otherCount != 0) text += (text.empty() ? "" : " and ") + others;
  return text.empty() ? "no chip" : text;
}

std::string variantsText(U32 variants) {
  std::vector<unsigned> list;
  for (unsigned v = 0; v < 32; ++v) {
    if ((variants >> v) & 1u) list.push_back(v);
  }
  // Only a run of three or more set bits in a row becomes a range: bits 0 to 5 give "0-5", bits 0
  // and 1 give "0, 1", and an empty mask gives an empty string.
  if (list.size() > 2 && list.back() - list.front() + 1 == list.size()) {
    return std::to_string(list.front()) + "-" + std::to_string(list.back());
  }
  std::string text;
  for (unsigned v : list) text += (text.empty() ? "" : ", ") + std::to_string(v);
  return text;
}

std::string_view chipSet(Hardware::ChipType chip) noexcept {
  // Any chip outside set A is reported as set B.
  return Hardware::chipInMask(chip, Hardware::kChipSetAMask) ? "A" : "B";
}

std::string_view chipSetName(Hardware::ChipType chip) noexcept {
  return Hardware::chipInMask(chip, Hardware::kChipSetAMask) ? "chip set A" : "chip set B";
}

std::string plural(U64 count, std::string_view noun) {
  return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

std::string htmlEscaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Each character is checked on its own, so text that is already escaped is escaped again:
  // "&amp;" becomes "&amp;amp;".
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace Corvane::Checked
