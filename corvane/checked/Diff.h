#pragma once

// What changes in a table between two chips or two variants: the question of porting QoS from
// one chip generation to the next.
//
//   const Corvane::Checked::TableDiff d = Corvane::Checked::diff(
//       Entry("EtppcFwdPlus1RemarkingTable", Hardware::BCM88690_B0),
//       Entry("EtppcFwdPlus1RemarkingTable", Hardware::BCM88870_A0));
//   d.fields      // added, removed, moved or resized fields, in the class's field order
//   d.shape       // entries, width, instances, address, address step, array elements that differ
//   d.differs()
//
// Both entries are of the same class (BadInput otherwise).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "corvane/checked/Entry.h"
#include "corvane/platform/Export.h"
#include "corvane/platform/Types.h"

namespace Corvane::Checked {

struct FieldChange {
  enum class Kind : U8 { added, removed, moved, resized, movedAndResized };
  Kind kind;
  Hardware::FieldInfo field;
  std::optional<U16> fromOffset, toOffset;  // absent where the field is
  std::optional<U16> fromWidth, toWidth;
};

struct ShapeChange {
  std::string_view what;  // "entries", "width", "instances", "address", "addressStep",
                          // "arrayElements"
  U64 from;
  U64 to;
};

struct TableDiff {
  std::vector<FieldChange> fields;
  std::vector<ShapeChange> shape;
  bool differs() const noexcept { return !fields.empty() || !shape.empty(); }
};

CORVANE_API TableDiff diff(const Entry& from, const Entry& to);

// "added", "removed", "moved", "resized", "moved and resized".
CORVANE_API std::string_view kindName(FieldChange::Kind kind) noexcept;

// The JSON text of a comparison, indented by two spaces: {"table", "from": {"chip", "variant"},
// "to": {...}, "differs", "fields": [{"name", "change", "from": {"offset", "width"}, "to": {...}}],
// "shape": [{"what", "from", "to"}]}; an absent field's offset and width are null, addresses
// 0x-prefixed hex strings.
CORVANE_API std::string toJson(const Entry& from, const Entry& to, const TableDiff& diff);

}  // namespace Corvane::Checked
