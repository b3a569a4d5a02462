/*
 * Builds JSON documents that describe an entry's layout, an encoded or decoded image, or an
 * address, and returns them as text indented by two spaces. The detail helpers turn image words,
 * an Address and field lists into Json values, and the public functions put those values together
 * into a single object. Image words are written by wordHex with all eight digits, while addresses
 * and field values are written by hex without leading zeros.
 */
#include "corvane/checked/internal/Json.h"

#include <string>

#include "corvane/checked/BitMap.h"
#include "corvane/checked/Names.h"

namespace Corvane::Checked::detail {

// The words keep the order they are given in, and an empty vector gives an empty JSON array.
Json wordsJson(const std::vector<U32>& words) {
  Json list = Json::array();
  for (U32 word : words) list.push_back(wordHex(word));
  return list;
}

Json addressJson(const Address& a) {
  // A missing aux or block is written as null rather than left out, so an address object always
  // has the same six keys.
  const auto optional = [](const std::optional<U32>& v) { return v ? Json(*v) : Json(nullptr); };
  return {{"instance", a.place.instance},     {"entry", a.place.entry},
          {"arrayIndex", a.place.arrayIndex}, {"address", hex(U64{a.address})},
          {"aux", optional(a.aux)},           {"block", optional(a.block)}};
}

Json fieldsJson(const std::vector<Field>& fields) {
  Json list = Json::array();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const FieldInfo& f = fields[i].info;
    // The key is one character picked by the field's position in the list, so it depends on the
    // order of the fields.
    list.push_back({{"key", std::string(1, fieldKey(i))},
                    {"name", f.name},
                    {"hwName", f.hwName},
                    {"id", f.id},
                    {"type", f.typeName},
                    {"offset", fields[i].offset},
                    {"width", fields[i].width}});
  }
  return list;
}

Json decodedFieldsJson(const Entry& entry, bool values) {
  Json list = Json::array();
  for (const Field& f : entry.fields()) {
    Json field = {
        {"name", f.info.name}, {"hwName", f.info.hwName}, {"offset", f.offset}, {"width", f.width}};
    // When values is false, only the layout (names, offset and width) is written; when it is true,
    // each field's value is read from the entry's image with Entry::get.
    if (values) field["value"] = hex(entry.get(f));
    list.push_back(field);
  }
  return list;
}

}  // namespace Corvane::Checked::detail

namespace Corvane::Checked {

using detail::Json;

std::string layoutJson(const Entry& e) {
  const Shape& s = e.shape();
  // A tableless entry has no entry count, so "entries" is written as null for it.
  const bool isTable = e.table().isTable();
  // The address shown is the one at instance 0, entry 0 and array index 0, when that place exists;
  // otherwise it is null.
  const std::optional<Place> first = e.tryPlace(0, 0, 0);
  Json absent = Json::array();
  // Absent fields are listed by name only, since they have no offset or width in this entry.
  for (const FieldInfo& f : e.absentFields()) absent.push_back(f.name);
  return Json{{"table", e.table().name()},
              {"kind", e.table().kind()},
              {"chip", Hardware::chipTypeName(e.chip())},
              {"variant", e.variant()},
              {"entries", isTable ? Json(s.entries) : Json(nullptr)},
              {"width", s.width},
              {"instances", s.instanceCount},
              {"arrayElements", s.arrayElements},
              {"address", first ? Json(hex(e.address(*first).address)) : Json(nullptr)},
              {"fields", detail::fieldsJson(e.fields())},
              {"absentFields", absent}}
      .dump(2);
}

std::vector<FieldAssignment> parseAssignments(const Entry& entry,
                                              std::span<const std::string> texts) {
  std::vector<FieldAssignment> assignments;
  for (const std::string& text : texts) {
    // The text is split at its first '=', so any later '=' goes to the value text, where
    // parseFieldValue refuses it as a bad digit.
    const std::size_t eq = text.find('=');
    // An empty name ("=5"), an empty value ("x=") or a missing '=' is refused before any lookup.
    if (eq == std::string::npos || eq == 0 || eq + 1 == text.size()) {
      throw BadInput("expected FIELD=VALUE, got '" + echoText(text) + "'");
    }
    const Field field = entry.field(std::string_view(text).substr(0, eq));
    // Duplicates are found by field index rather than by text, and this check comes before the
    // value is parsed, so "a=1 a=zz" is refused as a duplicate.
    for (const FieldAssignment& a : assignments) {
      if (a.field.index == field.index) {
        throw BadInput("field " + std::string(field.info.name) + " is given twice");
      }
    }
    const FieldValue value =
        parseFieldValue(std::string_view(text).substr(eq + 1), field.info.name);
    // Each value is checked against its field's width when it is parsed, so the list that comes
    // back holds only values that fit.
    Entry::checkFits(field, value);
    assignments.push_back({field, value});
  }
  return assignments;
}

std::string encodeJson(const Entry& entry, std::span<const FieldAssignment> assignments,
                       const std::optional<Address>& address) {
  Json fields = Json::array();
  for (const FieldAssignment& a : assignments) {
    fields.push_back({{"name", a.field.info.name}, {"value", hex(a.value)}});
  }
  Json out = {{"table", entry.table().name()},
              {"chip", Hardware::chipTypeName(entry.chip())},
              {"variant", entry.variant()},
              {"fields", fields},
              {"image", detail::wordsJson(entry.words())}};
  // The "address" key is present only when an address is given.
  if (address) out["address"] = detail::addressJson(*address);
  return out.dump(2);
}

std::string decodeJson(const Entry& entry) {
  return Json{{"table", entry.table().name()},
              {"chip", Hardware::chipTypeName(entry.chip())},
              {"variant", entry.variant()},
              {"image", detail::wordsJson(entry.words())},
              {"fields", detail::decodedFieldsJson(entry, true)},
              {"bitsOutsideFields", detail::wordsJson(entry.bitsOutsideFields())}}
      .dump(2);
}

std::string toJson(const Address& address) { return detail::addressJson(address).dump(2); }

std::string wordsJson(const std::vector<U32>& words) { return detail::wordsJson(words).dump(2); }

}  // namespace Corvane::Checked
