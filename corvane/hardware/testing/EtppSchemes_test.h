#pragma once

// The instance schemes of the egress packet processor's block, (aux, block) per identifier, shared
// by the test rows of the ETPP, egress forwarding and QoS map tables.

#include "corvane/hardware/testing/TableRows_test.h"

namespace CorvaneTest::Rows {

// The scheme of EgressEditingTable: every chip of both sets.
inline Instances etppScheme1(ChipType chip) {
  switch (chip) {
    case Hardware::BCM88690_B0:
      return {{30, 2}, {12, 10}};
    case Hardware::BCM88800_A0:
      return {{8, 4}};
    case Hardware::BCM88850_A0:
      return {{30, 13}, {30, 25}};
    case Hardware::BCM88859_A2:
      return {{30, 13}};
    case Hardware::BCM88480_A0:
    case Hardware::BCM88480_B0:
      return {{24, 9}};
    case Hardware::BCM88490_A0:
      return {{0, 27}};
    case Hardware::BCM99450_A0:
    case Hardware::BCM99430_A0:
      return stepped(0, 78, 4);
    default:
      return stepped(0, 33, 4);
  }
}

// Set A only: the ETPPA network-QoS tables and registers, and the per-port table.
inline Instances etppScheme2(ChipType chip) {
  switch (chip) {
    case Hardware::BCM88690_B0:
      return {{26, 2}, {8, 10}};
    case Hardware::BCM88800_A0:
      return {{20, 5}};
    case Hardware::BCM88850_A0:
      return {{26, 13}, {26, 25}};
    case Hardware::BCM88859_A2:
      return {{26, 13}};
    default:
      return {{8, 8}};  // 15, 16
  }
}

// The QoS/DP map's first variant on set A and its variants 2 to 5 on set B, the encapsulation
// map id's first variant and most variants of the QoS map: one block below scheme 1 on set B,
// except on chips 27 and 28.
inline Instances etppScheme3(ChipType chip) {
  switch (chip) {
    case Hardware::BCM88690_B0:
      return {{28, 2}, {10, 10}};
    case Hardware::BCM88800_A0:
      return {{2, 9}};
    case Hardware::BCM88850_A0:
      return {{28, 13}, {28, 25}};
    case Hardware::BCM88859_A2:
      return {{28, 13}};
    case Hardware::BCM88480_A0:
    case Hardware::BCM88480_B0:
      return {{16, 9}};
    case Hardware::BCM88490_A0:
      return {{0, 26}};
    case Hardware::BCM99450_A0:
    case Hardware::BCM99430_A0:
      return stepped(0, 64, 4);
    default:
      return stepped(0, 32, 4);
  }
}

}  // namespace CorvaneTest::Rows
