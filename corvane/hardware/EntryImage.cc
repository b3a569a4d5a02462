#include "corvane/hardware/EntryImage.h"

#include <string>

#include "corvane/hardware/Bits.h"
#include "corvane/platform/Assert.h"

namespace Hardware {
namespace {

constexpr const char* kEntryImageSource = "Corvane/CorvaneMetaInfo";

// The buffer must hold every word of the entry.
void checkBuffer(const AsicUtils::AsicBase& object, const char* signature, unsigned line) {
  const unsigned need = 4u * object.width();
  if (object.len() < need) [[unlikely]] {
    Quor::assertionFailed("len_ >= " + std::to_string(need), kEntryImageSource, line, signature);
  }
}

}  // namespace

std::vector<U32> entryWords(const AsicUtils::AsicBase& object) {
  checkBuffer(object, "std::vector<U32> Hardware::entryWords(const AsicUtils::AsicBase&)",
              __LINE__);
  std::vector<U32> words(object.width());
  for (unsigned w = 0; w < words.size(); ++w) {
    words[w] = static_cast<U32>(Hardware::detail::extractBits(object.buf(), 32 * w, 32));
  }
  return words;
}

// cppcheck-suppress constParameter ; writes the entry the object views
void entryWordsIs(AsicUtils::AsicBase& object, std::span<const U32> words) {
  constexpr const char* kSignature =
      "void Hardware::entryWordsIs(AsicUtils::AsicBase&, std::span<const U32>)";
  if (words.size() != object.width()) [[unlikely]] {
    Quor::assertionFailed("words.size() == width()", kEntryImageSource, __LINE__, kSignature,
                          "an image of " + std::to_string(words.size()) +
                              " words for an entry of " + std::to_string(object.width()));
  }
  checkBuffer(object, kSignature, __LINE__);
  for (unsigned w = 0; w < words.size(); ++w) {
    Hardware::detail::insertBits(object.buf(), 32 * w, 32, words[w]);
  }
}

EntryImage entryImage(const AsicUtils::AsicBase& object, U32 tableEntry, U16 arrayIndex) {
  EntryImage image{tableEntry, arrayIndex, entryWords(object), {}};
  const U16 instances = object.instanceCount();
  image.instances.reserve(instances);
  for (U16 i = 0; i < instances; ++i) {
    InstanceAddress a{i, 0, 0, 0};
    // An object exists only for a chip and variant of its class, and those have an address:
    // an object that answers otherwise must not yield a zero address as if it were one.
    const bool found = object.getSchanAddress(a.address, a.aux, a.block, i, tableEntry, arrayIndex);
    if (!found) [[unlikely]] {
      Quor::assertionFailed(
          "found", kEntryImageSource, __LINE__,
          "Hardware::EntryImage Hardware::entryImage(const AsicUtils::AsicBase&, U32, U16)",
          "no S-channel address for instance " + std::to_string(i));
    }
    image.instances.push_back(a);
  }
  return image;
}

}  // namespace Hardware
