#pragma once

// The catalogue record behind a Checked::Table, for the layer's own sources: they reach the
// frame's operations through it; front ends never do.

#include "corvane/checked/Table.h"

namespace Corvane::Checked {

inline const Hardware::TableRecord& recordOf(const Table& table) noexcept { return *table.record_; }

}  // namespace Corvane::Checked
