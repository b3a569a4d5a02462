#pragma once

// What the layout reference shows, as JSON, read from the library's catalogue through the checked
// layer: the start page's list of classes, and per class its layouts on every chip and variant.
//
//   nlohmann::ordered_json list = Corvane::Reference::indexData();
//   nlohmann::ordered_json page = Corvane::Reference::classData(Corvane::Checked::table("X"));
//
// A class page's data holds chip groups: the chips whose layouts (width, fields, bit map, absent
// fields) are alike in every variant, named as people read them ("chip set A", "chip set B and
// BCM99450_A0"). Per variant, a group holds its layout and, per chip, where the entries lie
// (entries, instances, addresses, aux, block, address step). Addresses are hexadecimal text.

#include <nlohmann/json.hpp>

#include "corvane/checked/Table.h"

namespace Corvane::Reference {

// One item per class of the catalogue, in its order: name, kind, chips, variants, entries,
// width, fields, and the field names (for the search box).
nlohmann::ordered_json indexData();

// One class: name, kind, chips, field count and its chip groups with their views.
nlohmann::ordered_json classData(const Checked::Table& table);

}  // namespace Corvane::Reference
