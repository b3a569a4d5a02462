// Fuzzes the attribute-text decoder: arbitrary bytes are decoded as a record that holds every kind
// of attribute, and whatever decodes must encode to text that decodes back to an equal value, and
// encode again to the same text.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "corvane/reflection/AttrText.h"
#include "corvane/reflection/EnumType.h"
#include "corvane/reflection/HostTypes.h"

namespace FuzzTypes {

// colourGreen and colourVert share the value 5, so either name decodes to the same value and
// re-encoding yields a single text for both; colourBlue follows them.
QUOR_ENUM(Colour, colourRed, colourGreen = 5, colourVert = 5, colourBlue)

struct Inner {
  U16 count = 0;
  Colour colour = colourRed;
  Ilvo::IntfId intfId;

  Inner() = default;
  // Decodes the attributes in the order that encodeTo writes them, each checked against its name
  // and separator. Reordering either side breaks the round trip.
  explicit Inner(Quor::CharRange& range) {
    range.needPre("Fuzz::Inner", "count");
    count = Quor::decodeAttr<U16>(range, "count");
    range.needSep("colour");
    colour = Quor::decodeAttr<Colour>(range, "colour");
    range.needSep("intfId");
    intfId = Quor::decodeAttr<Ilvo::IntfId>(range, "intfId");
    range.needEnd();
  }
  // Writes "Fuzz::Inner(" and then each attribute joined by ", ", the exact layout that the range
  // constructor reads back.
  void encodeTo(std::string& out) const {
    out += "Fuzz::Inner(";
    Quor::encodeAttr(out, "count", count);
    out += ", ";
    Quor::encodeAttr(out, "colour", colour);
    out += ", ";
    Quor::encodeAttr(out, "intfId", intfId);
    out += ')';
  }
  bool operator==(const Inner&) const = default;
};

// Holds one attribute of each kind the decoder handles, including a nested Inner, so one input
// reaches all their parsers and their nesting.
struct Record {
  std::string name;
  U64 number = 0;
  bool flag = false;
  Raw128 raw;
  U5 bounded;
  Hardware::Sand::FapRevision revision;
  Inner inner;

  Record() = default;
  explicit Record(Quor::CharRange& range) {
    range.needPre("Fuzz::Record", "name");
    name = Quor::decodeAttr<std::string>(range, "name");
    range.needSep("number");
    number = Quor::decodeAttr<U64>(range, "number");
    range.needSep("flag");
    flag = Quor::decodeAttr<bool>(range, "flag");
    range.needSep("raw");
    raw = Quor::decodeAttr<Raw128>(range, "raw");
    range.needSep("bounded");
    bounded = Quor::decodeAttr<U5>(range, "bounded");
    range.needSep("revision");
    revision = Quor::decodeAttr<Hardware::Sand::FapRevision>(range, "revision");
    range.needSep("inner");
    inner = Quor::decodeAttr<Inner>(range, "inner");
    range.needEnd();
  }
  void encodeTo(std::string& out) const {
    out += "Fuzz::Record(";
    Quor::encodeAttr(out, "name", name);
    out += ", ";
    Quor::encodeAttr(out, "number", number);
    out += ", ";
    Quor::encodeAttr(out, "flag", flag);
    out += ", ";
    Quor::encodeAttr(out, "raw", raw);
    out += ", ";
    Quor::encodeAttr(out, "bounded", bounded);
    out += ", ";
    Quor::encodeAttr(out, "revision", revision);
    out += ", ";
    Quor::encodeAttr(out, "inner", inner);
    out += ')';
  }
  bool operator==(const Record&) const = default;
};

[[noreturn]] void failWith(const char* what, const std::string& text) {
  std::fprintf(stderr, "attr_text_fuzz: %s: %s\n", what, text.c_str());
  std::abort();
}

// Input that throws ParseError or RangeException on the first decode is simply rejected; any other
// exception escapes to the fuzzer as a finding.
template <class T>
void checkRoundTrip(std::string_view input) {
  T value;
  try {
    value = Quor::strepToValue<T>(input);
  } catch (const Quor::ParseError&) {
    return;
  } catch (const Pelago::RangeException&) {
    return;
  }
  const std::string text = Quor::valueToStrep(value);
  // Only bytes 0x20 to 0x7e may appear, so an encoding that holds a newline (0x0a) or DEL (0x7f)
  // aborts the run.
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e) {
      failWith("encoding is not printable ASCII", text);
    }
  }
  T again;
  try {
    // Here any exception counts as a failure, because text the encoder produced must always
    // decode.
    again = Quor::strepToValue<T>(text);
  } catch (const std::exception& e) {
    failWith(e.what(), text);
  }
  if (!(again == value)) failWith("decode(encode(x)) != x", text);
  // Checks that encoding the decoded value gives the same text again. With aliased enum names, for
  // example, the name chosen for 5 must survive a second pass.
  if (Quor::valueToStrep(again) != text) failWith("encoding is not stable", text);
}

}  // namespace FuzzTypes

// Each input is tried independently under every type below, so bytes rejected by one type may
// still decode as another.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  FuzzTypes::checkRoundTrip<FuzzTypes::Record>(input);
  // The primitives on their own reach the number and string paths from the first byte.
  FuzzTypes::checkRoundTrip<U64>(input);
  FuzzTypes::checkRoundTrip<std::string>(input);
  FuzzTypes::checkRoundTrip<Raw256>(input);
  FuzzTypes::checkRoundTrip<QosLib::QosMap>(input);
  return 0;
}
