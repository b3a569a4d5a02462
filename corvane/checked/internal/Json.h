#pragma once

// The pieces that the layer's JSON forms share, as JSON values: image words, a place's address,
// a layout's fields. Each form is made once here and dumped by the functions that return text.

#include <nlohmann/json.hpp>
#include <vector>

#include "corvane/checked/Entry.h"
#include "corvane/platform/Types.h"

namespace Corvane::Checked::detail {

using Json = nlohmann::ordered_json;

// ["0x00000015", "0x00000000"]: every word with its eight digits, word 0 first.
Json wordsJson(const std::vector<U32>& words);
// {"instance", "entry", "arrayIndex", "address", "aux", "block"}; aux and block null for a
// register's extra identifier on a chip with several instances.
Json addressJson(const Address& address);
// [{"key", "name", "hwName", "id", "type", "offset", "width"}] of Entry::fields(), keyed as the
// bit map draws them.
Json fieldsJson(const std::vector<Field>& fields);

// [{"name", "hwName", "offset", "width"} and "value" with `values`] of an entry's fields.
Json decodedFieldsJson(const Entry& entry, bool values);

}  // namespace Corvane::Checked::detail
