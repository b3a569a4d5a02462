#pragma once

// The one renderer of entry images, for every command that shows one (encode, egress-remarking):
// the 32-bit words of an image, and where it is written, instance by instance, with its address,
// aux and block; as text and as JSON.
//
// Text:
//   WORD  BITS    VALUE                      printWords
//      0  31..0   0x00000015
//      1  63..32  0x00000000
//   image (word 0 first): 0x00000015 0x00000000          printImageLine
//   INSTANCE  ENTRY    ADDRESS  AUX  BLOCK               printInstances
//          3    255  0x18d00ff    0    801
// JSON: ["0x00000015", "0x00000000"] (wordsJson) and
//   {"instance": 3, "entry": 255, "arrayIndex": 0, "address": "0x18d00ff", "aux": 0, "block": 801}
//   (instanceJson), or a list of those (instancesJson).
// The commands place the pieces and the blank lines between them.

#include <nlohmann/json.hpp>
#include <ostream>
#include <span>
#include <vector>

#include "corvane/hardware/EntryImage.h"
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
// The given instances of the image (all of them, or the one asked for).
void printInstances(std::ostream& os, const Hardware::EntryImage& image,
                    std::span<const Hardware::InstanceAddress> instances, ImagePlace place);

nlohmann::ordered_json wordsJson(const std::vector<U32>& words);
nlohmann::ordered_json instanceJson(const Hardware::EntryImage& image,
                                    const Hardware::InstanceAddress& instance, ImagePlace place);
// Every instance of the image.
nlohmann::ordered_json instancesJson(const Hardware::EntryImage& image, ImagePlace place);

}  // namespace Corvane::Cli
