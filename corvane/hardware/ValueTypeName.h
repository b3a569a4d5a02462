#pragma once

// The name of a field's value type as the table classes spell it in their signatures ("U8" ...
// "Raw256"): Hardware::valueTypeName, declared with the catalogue.

#include "corvane/hardware/TableCatalogue.h"
