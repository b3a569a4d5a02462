#pragma once

// How the commands reach a table, its chip layout and its fields by name, through the generated
// catalogue only, so that every table the library holds is reachable without naming its class.
// Everything here checks with the catalogue's non-asserting lookups before a table object is
// made or asked anything, and reports bad input as a UsageError.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Command.h"
#include "corvane/hardware/AsicBase.h"
#include "corvane/hardware/TableCatalogue.h"
#include "corvane/hardware/TableFrame.h"
#include "corvane/platform/ChipType.h"
#include "corvane/platform/Types.h"

namespace Corvane::Cli {

namespace detail = Hardware::detail;

// The catalogue entry of a class name (exact spelling). Throws UsageError with a suggestion.
const Hardware::TableEntry& findTableEntry(std::string_view name);

// A table on one chip in one variant, with a fresh object over its own zeroed entry image.
struct TableOnChip {
  const detail::Table* table;
  Hardware::ChipType chip;
  U8 variant;
  const detail::Layout* layout;
  std::shared_ptr<AsicUtils::AsicBase> object;

  // "EgressEditingTable on BCM88690_B0 variant 0"
  std::string describe() const;
};

// Resolves table, chip and variant (text as given on the command line; 0 when absent). Throws
// UsageError when the table is not on the chip or the chip lacks the variant.
TableOnChip openTable(std::string_view tableName, Hardware::ChipType chip,
                      const std::optional<std::string>& variantText);

// The chips of a class mask as people read them: "A, B", "A", "B", "A, 27, 28", "10, 12".
std::string chipsText(U32 chips);
// The same in words: "chip set A", "chip sets A and B", "chip set A and BCM99450_A0, BCM99430_A0".
std::string chipsPhrase(U32 chips);
// A variant mask as "0", "0, 1" or "0-5".
std::string variantsText(U32 variants);

// A field present on the object's chip and variant, with where it lies there.
struct PlacedField {
  const detail::Field* field;
  U16 offset;
  U16 width;
};

// The fields present on the chip and variant, by offset, wider first where two start together,
// then in the class's order.
std::vector<PlacedField> placedFields(const TableOnChip& t);
// The fields of the class that the chip and variant lack, in the class's order.
std::vector<const detail::Field*> absentFields(const TableOnChip& t);

// A field by accessor name (remarkProfile) or hardware name in any case (REMARK_PROFILE), present
// on the chip and variant. Throws UsageError with a suggestion, or naming the chip it lacks.
PlacedField findField(const TableOnChip& t, std::string_view name);

// The largest value the library holds: a field of up to 256 bits, word 0 holding bits 0..31.
using Value = std::array<U32, 8>;

// A value written in decimal or with a 0x prefix in hexadecimal (digits may be grouped with '_').
// `what` names it in the message of the UsageError thrown when it is malformed or too large.
Value parseValue(std::string_view text, std::string_view what);
// The number of bits needed to hold the value (0 for zero).
unsigned bitLength(const Value& value);
// 0x-prefixed lower-case hexadecimal without leading zeros.
std::string valueHex(const Value& value);
// The value as a 64-bit number, when it fits in one.
std::optional<U64> valueU64(const Value& value);

// Throws UsageError when the value is wider than the field.
void checkFits(const PlacedField& f, const Value& value);
// Writes a field into the object's entry image: up to 64 bits through stringFieldIs, wider fields
// with the frame's bit copy. Throws UsageError when the value does not fit the field.
void writeField(const TableOnChip& t, const PlacedField& f, const Value& value);
// Reads a field from the object's entry image through stringField.
Value readField(const TableOnChip& t, const PlacedField& f);

// Parses an image given as hexadecimal words, word 0 first, one per argument or several in one
// argument separated by blanks, commas or colons; each word is 1 to 8 hex digits with an optional
// 0x prefix. The number of words must be the entry width. Throws UsageError otherwise.
std::vector<U32> parseImage(const TableOnChip& t, const std::vector<std::string>& arguments);
// An entry of the object: instance, table entry and array element, each checked against the
// object's instance count, entry count and array elements (text as given on the command line; 0
// when absent). Throws UsageError otherwise.
struct EntryPlace {
  U16 instance;
  U32 entry;
  U16 arrayIndex;
};
EntryPlace entryPlace(const TableOnChip& t, const std::optional<std::string>& instanceText,
                      const std::optional<std::string>& entryText,
                      const std::optional<std::string>& arrayIndexText);

// TABLE, --chip and --variant, as the commands on one table (layout, encode, decode) take them.
struct TableOptions {
  std::string table;
  std::optional<Hardware::ChipType> chip;
  std::optional<std::string> variant;

  // The table on the chip in the variant; see openTable.
  TableOnChip open() const;
};
// Adds the TABLE argument (required), --chip (required) and --variant.
void addTableOptions(CLI::App& sub, TableOptions& options);

}  // namespace Corvane::Cli
