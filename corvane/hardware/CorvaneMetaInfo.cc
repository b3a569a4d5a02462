#include "corvane/hardware/CorvaneMetaInfo.h"

#include <algorithm>
#include <functional>
#include <string>
#include <unordered_map>

#include "corvane/platform/Assert.h"

namespace Hardware {

namespace CorvaneMetaInfo {
const std::unordered_set<Hardware::Block> blocksForParityHandling{
    static_cast<Hardware::Block>(0x950091), static_cast<Hardware::Block>(0x970096),
    static_cast<Hardware::Block>(0x17600f4)};
}  // namespace CorvaneMetaInfo

namespace {

using Factory = std::function<std::shared_ptr<AsicUtils::AsicBase>(Hardware::ChipType, U8)>;

// Built once, on first use, from the generated catalogue; read-only afterwards.
const std::unordered_map<Pelago::String, Factory>& objectMap() {
  static const std::unordered_map<Pelago::String, Factory> objMap = [] {
    std::unordered_map<Pelago::String, Factory> map;
    for (const TableEntry& entry : tableCatalogue()) {
      map.emplace(Pelago::String(entry.table->name), Factory(entry.create));
    }
    return map;
  }();
  return objMap;
}

}  // namespace

// cppcheck-suppress passedByValue ; the host's signature takes the name by value
std::shared_ptr<AsicUtils::AsicBase> stringObj(Pelago::String name, ChipType chipType, U8 variant) {
  const auto& objMap = objectMap();
  const auto objMapIter = objMap.find(name);
  QUOR_SASSERT(objMapIter != objMap.end(), "Corvane/CorvaneMetaInfo",
               "std::shared_ptr<AsicUtils::AsicBase> Hardware::stringObj(Quor::String, "
               "Hardware::ChipType, U8)",
               "invalid name given: " << name);
  return objMapIter->second(chipType, variant);
}

const TableEntry* findTable(std::string_view name) noexcept {
  const auto catalogue = tableCatalogue();
  const auto it = std::find_if(catalogue.begin(), catalogue.end(),
                               [name](const TableEntry& e) { return e.table->name == name; });
  return it == catalogue.end() ? nullptr : &*it;
}

std::shared_ptr<AsicUtils::AsicBase> tryCreateTable(std::string_view name, ChipType chipType,
                                                    U8 variant) {
  const TableEntry* entry = findTable(name);
  if (entry == nullptr || detail::findLayout(*entry->table, chipType, variant) == nullptr) {
    return nullptr;
  }
  return entry->create(chipType, variant);
}

}  // namespace Hardware
