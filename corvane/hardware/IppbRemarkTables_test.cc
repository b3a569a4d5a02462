// The ingress remark tables: the rows of expected values of the five classes (per-chip metadata,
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
    "IppbRemarkContextActionMem",
    {{.chips = kAll, .entries = 32, .width = 2, .fieldCount = 11, .storage = 8}},
    {{"context", "CONTEXT", 19, "U8", {{kAll, 0, 4}}},
     {"ffcInstruction0", "FFC_INSTRUCTION_0", 61, "U32", {{kChip10, 4, 21}, {kAllNot10, 4, 23}}},
     {"ffcInstruction1", "FFC_INSTRUCTION_1", 62, "U32", {{kChip10, 25, 21}, {kAllNot10, 27, 23}}},
     {"type", "TYPE", 176, "U8", {{kChip10, 46, 1}, {kAllNot10, 50, 1}}},
     {"mapSize", "MAP_SIZE", 97, "U8", {{kChip10, 47, 3}, {kAllNot10, 51, 3}}},
     {"keyOffset", "KEY_OFFSET", 77, "U8", {{kChip10, 0, 3}, {kAllNot10, 0, 4}}},
     {"fieldSize", "FIELD_SIZE", 64, "U8", {{kChip10, 3, 2}, {kAllNot10, 4, 3}}},
     {"fieldOffset", "FIELD_OFFSET", 63, "U16", {{kChip10, 5, 11}, {kAllNot10, 7, 11}}},
     {"index", "INDEX", 74, "U8", {{kChip10, 16, 3}, {kAllNot10, 18, 3}}},
     {"opcode", "OPCODE", 125, "U8", {{kChip10, 19, 2}, {kAllNot10, 21, 2}}},
     {"remarkFfcInstruction",
      "REMARK_FFC_INSTRUCTION",
      141,
      "U32",
      {{kChip10, 0, 21}, {kAllNot10, 0, 23}}}},
    {{kSetA, 0, 0x1550000, ippbScheme}, {kSetB, 0, 0x15a0000, ippbScheme}},
};

const ClassList kRemarkClasses = {&kContextActionMem};

}  // namespace

TABLE_ROWS(IppbRemark, kRemarkClasses)
