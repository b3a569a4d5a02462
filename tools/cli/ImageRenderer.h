#pragma once

// The one renderer of entry images, for every command that shows one (encode, decode,
// egress-remarking, propagation): the 32-bit words of an image, and where it is written, instance
// by instance, with its address, aux and block.
//
// Text:
//   WORD  BITS    VALUE                      printWords
//      0  31..0   0x00000015
//      1  63..32  0x00000000
//   image (word 0 first): 0x00000015 0x00000000          printImageLine
//   INSTANCE  ENTRY    ADDRESS  AUX  BLOCK               printAddresses / printInstances
//          3    255  0x18d00ff    0    801
// Aux and block are "-" for a register's extra identifier. Every JSON form is the library's
// (corvane/checked). The commands place the pieces and the blank lines between them.

#include <ostream>
#include <span>
#include <vector>

#include "corvane/checked/Entry.h"
#include "corvane/checked/Results.h"
#include "corvane/platform/Types.h"

namespace Corvane::Cli {

// Which place of the image stands beside each instance: a register's instances alone, or with
// the table entry and the array element.
struct ImagePlace {
  bool entry = false;
  bool arrayIndex = false;
};

void printWords(std::ostream& os, const std::vector<U32>& words);
void printImageLine(std::ostream& os, const std::vector<U32>& words);
void printAddresses(std::ostream& os, std::span<const Checked::Address> addresses,
                    ImagePlace place);
// Every instance of a finished image.
void printInstances(std::ostream& os, const Hardware::EntryImage& image);

}  // namespace Corvane::Cli
