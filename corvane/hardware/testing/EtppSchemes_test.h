#pragma once

// The instance schemes of the egress packet processor's block, (aux, block) per identifier, shared
// by the test rows of the ETPP and egress forwarding tables.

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

}  // namespace CorvaneTest::Rows
