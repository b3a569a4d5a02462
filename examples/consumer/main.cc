// Prints each chip set's first chip with its FapType, through the installed public headers.

#include <iostream>

#include "corvane/corvane.h"

int main() {
  for (Hardware::ChipType chip : {Hardware::BCM88690_B0, Hardware::BCM88860_A0}) {
    std::cout << chip << " FapType " << unsigned{Hardware::chipTypeToFapType(chip)} << '\n';
  }
  return 0;
}
