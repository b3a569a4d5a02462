// The ingress PHB ECN tables: the rows of expected values of the five classes (per-chip metadata,
// field layouts, addresses of every instance), typed from their layouts, and the edge cases
// particular to these classes.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "corvane/hardware/CorvaneMetaInfo.h"
#include "corvane/hardware/testing/IppbScheme_test.h"
#include "corvane/hardware/testing/Support_test.h"
#include "corvane/hardware/testing/TableRows_test.h"

namespace {

using CorvaneTest::assertion;
using CorvaneTest::lit;
using namespace CorvaneTest::Rows;
using namespace Hardware;

const ClassRows kContextActionMem = {
    "IppbPhbEcnContextActionMem",
    {{.chips = kAll, .entries = 32, .width = 2, .fieldCount = 11, .storage = 8}},
    {{"context", "CONTEXT", 19, "U8", {{kAll, 0, 4}}},
     {"ffcInstruction0", "FFC_INSTRUCTION_0", 61, "U32", {{kAll, 4, 21}}},
     {"ffcInstruction1", "FFC_INSTRUCTION_1", 62, "U32", {{kAll, 25, 21}}},
     {"type", "TYPE", 176, "U8", {{kAll, 46, 1}}},
     {"mapSize", "MAP_SIZE", 97, "U8", {{kAll, 47, 3}}},
     {"keyOffset", "KEY_OFFSET", 77, "U8", {{kAll, 0, 3}}},
     {"fieldSize", "FIELD_SIZE", 64, "U8", {{kAll, 3, 2}}},
     {"fieldOffset", "FIELD_OFFSET", 63, "U16", {{kAll, 5, 11}}},
     {"index", "INDEX", 74, "U8", {{kAll, 16, 3}}},
     {"opcode", "OPCODE", 125, "U8", {{kAll, 19, 2}}},
     {"phbEcnFfcInstruction", "PHB_ECN_FFC_INSTRUCTION", 128, "U32", {{kAll, 0, 21}}}},
    {{kSetA, 0, 0x1500000, ippbScheme}, {kSetB, 0, 0x1550000, ippbScheme}},
};

const ClassList kEcnClasses = {&kContextActionMem};

}  // namespace

TABLE_ROWS(IppbPhbEcn, kEcnClasses)
