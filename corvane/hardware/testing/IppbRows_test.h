#pragma once

// What the rows of the ingress pipeline's block (IPPB) share across its TC/DP, ECN and remark
// context pipelines: the block's instances ((aux, block) per identifier, per chip), the chip
// groups its layouts differ by, and the layouts every pipeline repeats (the program selection
// profile and the context selection CAM).

#include <string>
#include <utility>
#include <vector>

#include "corvane/hardware/testing/TableRows_test.h"

namespace CorvaneTest::Rows {

inline Instances ippbScheme(ChipType chip) {
  switch (chip) {
    case Hardware::BCM88690_B0:
      return {{10, 2}, {24, 9}};
    case Hardware::BCM88800_A0:
      return {{10, 10}};
    case Hardware::BCM88850_A0:
      return {{6, 14}, {6, 26}};
    case Hardware::BCM88859_A2:
      return {{6, 14}};
    case Hardware::BCM88480_A0:
    case Hardware::BCM88480_B0:
      return {{0, 17}};
    case Hardware::BCM88490_A0:
      return {{0, 39}};
    case Hardware::BCM99450_A0:
    case Hardware::BCM99430_A0:
      return stepped(0, 77, 4);
    default:  // 17, 20, 21, 23, 24, 26
      return stepped(0, 37, 4);
  }
}

// The chips whose layouts differ from the rest of the block: BCM88690_B0, and every other one.
inline const Chips kChip10 = {Hardware::BCM88690_B0};
inline const Chips kSetANot10 = {Hardware::BCM88800_A0, Hardware::BCM88850_A0,
                                 Hardware::BCM88859_A2, Hardware::BCM88480_A0,
                                 Hardware::BCM88480_B0};
inline const Chips kAllNot10 = kSetANot10 + kSetB;

inline const FieldRows kProfileFields = {
    {"programSelectionProfile", "PROGRAM_SELECTION_PROFILE", 138, "U8", {{kAll, 0, 4}}}};

// The context selection CAM: key half, mask half, action and valid bit; one bit wider per
// qualifier and type on set B.
inline const FieldRows kCamFields = {
    {"profile", "PROFILE", 136, "U8", {{kAll, 0, 4}}},
    {"nextLayerQualifier", "NEXT_LAYER_QUALIFIER", 120, "U32", {{kSetA, 4, 16}, {kSetB, 4, 17}}},
    {"layerQualifier", "LAYER_QUALIFIER", 79, "U32", {{kSetA, 20, 16}, {kSetB, 21, 17}}},
    {"nextLayerType", "NEXT_LAYER_TYPE", 122, "U8", {{kSetA, 36, 5}, {kSetB, 38, 6}}},
    {"layerType", "LAYER_TYPE", 82, "U8", {{kSetA, 41, 5}, {kSetB, 44, 6}}},
    {"profileMask", "PROFILE_MASK", 137, "U8", {{kSetA, 46, 4}, {kSetB, 50, 4}}},
    {"nextLayerQualifierMask",
     "NEXT_LAYER_QUALIFIER_MASK",
     121,
     "U32",
     {{kSetA, 50, 16}, {kSetB, 54, 17}}},
    {"layerQualifierMask", "LAYER_QUALIFIER_MASK", 80, "U32", {{kSetA, 66, 16}, {kSetB, 71, 17}}},
    {"nextLayerTypeMask", "NEXT_LAYER_TYPE_MASK", 123, "U8", {{kSetA, 82, 5}, {kSetB, 88, 6}}},
    {"layerTypeMask", "LAYER_TYPE_MASK", 83, "U8", {{kSetA, 87, 5}, {kSetB, 94, 6}}},
    {"action", "ACTION", 2, "U8", {{kSetA, 92, 5}, {kSetB, 100, 5}}},
    {"valid", "VALID", 181, "U8", {{kSetA, 97, 1}, {kSetB, 105, 1}}}};

// The addresses of a class at one base address on set A and another on set B, in variant 0.
inline std::vector<AddressRow> onSets(U32 setA, U32 setB) {
  return {{kSetA, 0, setA, ippbScheme}, {kSetB, 0, setB, ippbScheme}};
}

// The same, with a row of BCM88690_B0's apart from the rest of set A's.
inline std::vector<AddressRow> onSetsChip10Apart(U32 setA, U32 setB) {
  return {{kChip10, 0, setA, ippbScheme},
          {kSetANot10, 0, setA, ippbScheme},
          {kSetB, 0, setB, ippbScheme}};
}

// A program selection profile memory of one variant: `entries` entries on every chip.
inline ClassRows profileResolutionMem(const char* name, U32 entries, U32 setA, U32 setB) {
  return {name, {{.chips = kAll, .entries = entries}}, kProfileFields, onSets(setA, setB)};
}

// A context selection CAM of one variant: 32 entries of the CAM's fields on every chip.
inline ClassRows contextSelectionCam(const char* name, U32 setA, U32 setB) {
  return {name,
          {{.chips = kAll, .entries = 32, .width = 4, .fieldCount = 12, .storage = 16}},
          kCamFields,
          onSets(setA, setB)};
}

// A context action memory's fields but its whole-word instruction field: the context, the two FFC
// instruction words, type and map size, and the sub-fields of one instruction word. The chips of
// `narrow` have 21-bit words; those of `wide`, if any, 23-bit words with wider key offset and
// field size.
inline FieldRows contextActionFields(const Chips& narrow, const Chips& wide = {}) {
  const auto at = [&](U16 narrowOffset, U16 narrowWidth, U16 wideOffset, U16 wideWidth) {
    std::vector<Place> places{{narrow, narrowOffset, narrowWidth}};
    if (!wide.empty()) places.push_back({wide, wideOffset, wideWidth});
    return places;
  };
  return {{"context", "CONTEXT", 19, "U8", {{kAll, 0, 4}}},
          {"ffcInstruction0", "FFC_INSTRUCTION_0", 61, "U32", at(4, 21, 4, 23)},
          {"ffcInstruction1", "FFC_INSTRUCTION_1", 62, "U32", at(25, 21, 27, 23)},
          {"type", "TYPE", 176, "U8", at(46, 1, 50, 1)},
          {"mapSize", "MAP_SIZE", 97, "U8", at(47, 3, 51, 3)},
          {"keyOffset", "KEY_OFFSET", 77, "U8", at(0, 3, 0, 4)},
          {"fieldSize", "FIELD_SIZE", 64, "U8", at(3, 2, 4, 3)},
          {"fieldOffset", "FIELD_OFFSET", 63, "U16", at(5, 11, 7, 11)},
          {"index", "INDEX", 74, "U8", at(16, 3, 18, 3)},
          {"opcode", "OPCODE", 125, "U8", at(19, 2, 21, 2)}};
}

// A context action memory of one variant: 32 entries of `fields` on every chip.
inline ClassRows contextActionMem(const char* name, FieldRows fields, U32 setA, U32 setB) {
  return {name,
          {{.chips = kAll, .entries = 32, .width = 2, .fieldCount = 11, .storage = 8}},
          std::move(fields),
          onSets(setA, setB)};
}

// Elements name<first> .. name<last> of one-byte values: element k is HW<k>, number id + k, and
// lies at offset + step * k, `width` bits wide, on the chips of each run.
struct Run {
  Chips chips;
  U16 offset;
  U16 step;
};
inline FieldRows elements(const std::string& name, const std::string& hw, U32 id, unsigned first,
                          unsigned last, U16 width, const std::vector<Run>& runs) {
  FieldRows rows;
  for (unsigned k = first; k <= last; ++k) {
    std::vector<Place> at;
    for (const Run& r : runs)
      at.push_back({r.chips, static_cast<U16>(r.offset + r.step * k), width});
    rows.push_back({name + std::to_string(k), hw + std::to_string(k), id + k, "U8", at});
  }
  return rows;
}

}  // namespace CorvaneTest::Rows
