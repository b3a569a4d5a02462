#pragma once

// The instances of the ingress pipeline's block (IPPB), which every table of its TC/DP, ECN and
// remark context pipelines shares: (aux, block) per identifier, per chip.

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

}  // namespace CorvaneTest::Rows
