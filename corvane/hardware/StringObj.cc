// The registry's stringObj (declared in CorvaneMetaInfo.h), in a source of its own.
//
// It makes every class's object in the branch of the name dispatch that matched: 47 inlined
// std::make_shared. The file is compiled alone, outside the unity batches (CMakeLists.txt): in a
// batch, that growth would use up the unit's inlining budget (GCC's inline-unit-growth) which the
// batch's table classes need for their accessors.

#include <string>

#include "corvane/hardware/CorvaneMetaInfo.h"
#include "corvane/hardware/tables/internal/TableNames.h"
#include "corvane/platform/Assert.h"

namespace Hardware {

namespace {

// Hosts know this failure by the expression text of a name-map lookup; the text stays that.
[[noreturn, gnu::cold]] void invalidName(const Pelago::String& name) {
  (Quor::SassertHelper("objMapIter != objMap.end()") << "invalid name given: " << name)
      .fail("Corvane/CorvaneMetaInfo", __LINE__,
            "std::shared_ptr<AsicUtils::AsicBase> Hardware::stringObj(Quor::String, "
            "Hardware::ChipType, U8)");
}

}  // namespace

// The name is looked up in the generated name dispatch (tables/internal/TableNames.h): a
// constant, built at compile time, so there is nothing to build on first use and nothing to hash.
// The object is made in the branch that matched the name, as std::make_shared of the class would
// make it: no call through the catalogue's factory pointer.
// cppcheck-suppress passedByValue ; the host's signature takes the name by value
std::shared_ptr<AsicUtils::AsicBase> stringObj(Pelago::String name, ChipType chipType, U8 variant) {
  return detail::byName(
      name,
      [&](auto named) {
        return detail::makeWithStorage<typename decltype(named)::Class>(chipType, variant);
      },
      [&]() -> std::shared_ptr<AsicUtils::AsicBase> { invalidName(name); });
}

}  // namespace Hardware
