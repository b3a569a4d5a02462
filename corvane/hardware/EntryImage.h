#pragma once

// A table entry or register as the host writes it: the 32-bit words of its entry image and the
// S-channel address, aux and block of every instance. The finished results of the computations
// and the command-line tool take their images from here, through any table object:
//
//   Hardware::EtppAInitialNwkQosSelect::WithStorage reg(chip, 0);
//   reg.initialNwkQosSelectIs(vector);
//   const Hardware::EntryImage image = Hardware::entryImage(reg);
//   // image.words: reg.width() words, word 0 holding bits 0..31
//   // image.instances: (instance, address, aux, block) of instance 0, 1, ...

#include <span>
#include <vector>

#include "corvane/hardware/AsicBase.h"
#include "corvane/platform/Export.h"
#include "corvane/platform/Types.h"

namespace Hardware {

// Where one instance of an entry is written.
struct InstanceAddress {
  U16 instance;
  U32 address;
  U32 aux;
  U32 block;

  friend bool operator==(const InstanceAddress&, const InstanceAddress&) = default;
};

struct EntryImage {
  U32 entry;       // the table entry (0 for a register)
  U16 arrayIndex;  // the array element (0 unless the register is arrayed)
  // The object's width() words, word 0 holding bits 0..31 (bit i of the entry is bit i % 32 of
  // word i / 32).
  std::vector<U32> words;
  // Every instance of the object's chip and variant, instance 0 first.
  std::vector<InstanceAddress> instances;

  friend bool operator==(const EntryImage&, const EntryImage&) = default;
};

// The words of the object's entry image. The buffer must hold the whole entry (4 * width()
// bytes); a shorter one (a metadata-only object) is a fatal assertion.
CORVANE_API std::vector<U32> entryWords(const AsicUtils::AsicBase& object);

// Stores an image into the object's buffer: exactly width() words, word 0 first. Another number
// of words, or a buffer shorter than the entry, is a fatal assertion.
// cppcheck-suppress constParameter ; writes the entry the object views
CORVANE_API void entryWordsIs(AsicUtils::AsicBase& object, std::span<const U32> words);

// The words of the object's entry image and the address of entry `tableEntry` (array element
// `arrayIndex`) on every instance, asked of the object's getSchanAddress. An entry or array
// index out of range stops there, as getSchanAddress does; the buffer as for entryWords.
CORVANE_API EntryImage entryImage(const AsicUtils::AsicBase& object, U32 tableEntry = 0,
                                  U16 arrayIndex = 0);

}  // namespace Hardware
