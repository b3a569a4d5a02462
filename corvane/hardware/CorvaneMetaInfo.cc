/*
 * Defines the set of parity-handling blocks and tryCreateTable. tryCreateTable returns null for an
 * unknown name, or for a chip and variant with no layout, where it could otherwise stop.
 */
#include "corvane/hardware/CorvaneMetaInfo.h"

#include <string>

namespace Hardware {

namespace CorvaneMetaInfo {
const std::unordered_set<Hardware::Block> blocksForParityHandling{
    static_cast<Hardware::Block>(0x950091), static_cast<Hardware::Block>(0x970096),
    static_cast<Hardware::Block>(0x17600f4)};
}  // namespace CorvaneMetaInfo

std::shared_ptr<AsicUtils::AsicBase> tryCreateTable(std::string_view name, ChipType chipType,
                                                    U8 variant) {
  const TableRecord* entry = findTable(name);
  // Both checks come before create, so neither failure reaches a table constructor.
  if (entry == nullptr || detail::findLayout(*entry->table, chipType, variant) == nullptr) {
    return nullptr;
  }
  return entry->create(chipType, variant);
}

}  // namespace Hardware
