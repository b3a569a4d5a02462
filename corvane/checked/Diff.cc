/*
 * Compares one table class's layout on two chips or variants. diff looks up each field's placement
 * on both sides and records only the fields added, removed, moved or resized, then the shape
 * numbers that differ. toJson renders that comparison, with null for a side where the field is
 * absent and hex strings for addresses.
 */
#include "corvane/checked/Diff.h"

#include <nlohmann/json.hpp>

namespace Corvane::Checked {

TableDiff diff(const Entry& from, const Entry& to) {
  if (from.table() != to.table()) {
    throw BadInput("cannot compare " + std::string(from.table().name()) + " with " +
                   std::string(to.table().name()) + ": give one table");
  }
  const Table t = from.table();
  TableDiff d;
  for (U16 i = 0; i < t.fieldCount(); ++i) {
    const auto a = t.placement(i, from.chip(), from.variant());
    const auto b = t.placement(i, to.chip(), to.variant());
    // A field placed on neither side is not a change.
    if (!a && !b) continue;
    // The kind starts as added and is replaced below; only the side that has a placement gets its
    // offset and width.
    FieldChange c{FieldChange::Kind::added, t.field(i), {}, {}, {}, {}};
    if (a) {
      c.fromOffset = a->offset;
      c.fromWidth = a->width;
    }
    if (b) {
      c.toOffset = b->offset;
      c.toWidth = b->width;
    }
    if (!a) {
      c.kind = FieldChange::Kind::added;
    } else if (!b) {
      c.kind = FieldChange::Kind::removed;
    } else {
      const bool moved = a->offset != b->offset;
      const bool resized = a->width != b->width;
      // A field at the same offset and width on both sides is left out, so d.fields holds only
      // changes.
      if (!moved && !resized) continue;
      c.kind = moved && resized ? FieldChange::Kind::movedAndResized
               : moved          ? FieldChange::Kind::moved
                                : FieldChange::Kind::resized;
    }
    d.fields.push_back(c);
  }
  const Hardware::TableShape& a = from.shape();
  const Hardware::TableShape& b = to.shape();
  const auto compare = [&d](std::string_view what, U64 x, U64 y) {
    if (x != y) d.shape.push_back({what, x, y});
  };
  // Entries are compared only for a table and the address step only for a non-table, so each kind
  // is compared only on the shape numbers it uses.
  if (t.isTable()) compare("entries", a.entries, b.entries);
  compare("width", a.width, b.width);
  compare("instances", a.instanceCount, b.instanceCount);
  compare("address", a.address, b.address);
  if (!t.isTable()) compare("addressStep", a.addrStride, b.addrStride);
  compare("arrayElements", a.arrayElements, b.arrayElements);
  return d;
}

std::string_view kindName(FieldChange::Kind kind) noexcept {
  switch (kind) {
    case FieldChange::Kind::added:
      return "added";
    case FieldChange::Kind::removed:
      return "removed";
    case FieldChange::Kind::moved:
      return "moved";
    case FieldChange::Kind::resized:
      return "resized";
    case FieldChange::Kind::movedAndResized:
      return "moved and resized";
  }
  // Reached only for a value outside the enumerators.
  return "changed";
}

namespace {

using Json = nlohmann::ordered_json;

Json optionalJson(const std::optional<U16>& v) { return v ? Json(*v) : Json(nullptr); }

Json sideJson(const Entry& e) {
  return {{"chip", Hardware::chipTypeName(e.chip())}, {"variant", e.variant()}};
}

}  // namespace

std::string toJson(const Entry& from, const Entry& to, const TableDiff& diff) {
  Json fields = Json::array();
  for (const FieldChange& c : diff.fields) {
    fields.push_back(
        {{"name", c.field.name},
         {"change", kindName(c.kind)},
         {"from", {{"offset", optionalJson(c.fromOffset)}, {"width", optionalJson(c.fromWidth)}}},
         {"to", {{"offset", optionalJson(c.toOffset)}, {"width", optionalJson(c.toWidth)}}}});
  }
  Json shape = Json::array();
  for (const ShapeChange& c : diff.shape) {
    // Only the address goes out as a hex string; every other shape number stays a JSON number.
    const bool address = c.what == "address";
    shape.push_back({{"what", c.what},
                     {"from", address ? Json(hex(c.from)) : Json(c.from)},
                     {"to", address ? Json(hex(c.to)) : Json(c.to)}});
  }
  // ordered_json keeps keys in insertion order, so the text lists them as written here, indented
  // by two spaces.
  return Json{{"table", from.table().name()}, {"from", sideJson(from)}, {"to", sideJson(to)},
              {"differs", diff.differs()},    {"fields", fields},       {"shape", shape}}
      .dump(2);
}

}  // namespace Corvane::Checked
