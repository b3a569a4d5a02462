#include "corvane/hardware/CorvaneMetaInfo.h"

#include <string>

#include "corvane/platform/Assert.h"

namespace Hardware {

namespace CorvaneMetaInfo {
const std::unordered_set<Hardware::Block> blocksForParityHandling{
    static_cast<Hardware::Block>(0x950091), static_cast<Hardware::Block>(0x970096),
    static_cast<Hardware::Block>(0x17600f4)};
}  // namespace CorvaneMetaInfo

namespace {

// Hosts know this failure by the expression text of a name-map lookup; the text stays that.
[[noreturn, gnu::cold]] void invalidName(const Pelago::String& name) {
  (Quor::SassertHelper("objMapIter != objMap.end()") << "invalid name given: " << name)
      .fail("Corvane/CorvaneMetaInfo", __LINE__,
            "std::shared_ptr<AsicUtils::AsicBase> Hardware::stringObj(Quor::String, "
            "Hardware::ChipType, U8)");
}

}  // namespace

// The name is looked up in the catalogue's generated name dispatch (TableList.cc): a constant,
// built at compile time, so there is nothing to build on first use and nothing to hash.
// cppcheck-suppress passedByValue ; the host's signature takes the name by value
std::shared_ptr<AsicUtils::AsicBase> stringObj(Pelago::String name, ChipType chipType, U8 variant) {
  const TableRecord* const entry = findTable(name);
  if (entry == nullptr) [[unlikely]]
    invalidName(name);
  return entry->create(chipType, variant);
}

std::shared_ptr<AsicUtils::AsicBase> tryCreateTable(std::string_view name, ChipType chipType,
                                                    U8 variant) {
  const TableRecord* entry = findTable(name);
  if (entry == nullptr || detail::findLayout(*entry->table, chipType, variant) == nullptr) {
    return nullptr;
  }
  return entry->create(chipType, variant);
}

}  // namespace Hardware
