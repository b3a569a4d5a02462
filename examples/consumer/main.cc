// A program outside the library's tree, built against the installed package: it reaches the
// platform, a generated table class, the registry and a model type through the public headers.

#include <iostream>

#include "corvane/corvane.h"

int main() {
  for (Hardware::ChipType chip : {Hardware::BCM88690_B0, Hardware::BCM88860_A0}) {
    std::cout << chip << " FapType " << unsigned{Hardware::chipTypeToFapType(chip)} << '\n';
  }

  Hardware::EgressEditingTable::WithStorage table(Hardware::BCM88870_A0, 0);
  table.remarkProfileIs(0x15);
  U32 address = 0, aux = 0, block = 0;
  if (!table.getSchanAddress(address, aux, block, 3, 255, 0)) return 1;
  std::cout << "EgressEditingTable remarkProfile " << unsigned{table.remarkProfile()}
            << " address 0x" << std::hex << address << std::dec << " block " << block << '\n';

  auto byName = Hardware::stringObj("EgressEditingTable", Hardware::BCM88690_B0, 0);
  std::cout << "stringObj entries " << byName->entries() << '\n';

  std::cout << Quor::valueToStrep(Corvane::PcpDeiMap(3, 1)) << '\n';
  return 0;
}
