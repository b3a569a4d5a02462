// Fuzzes the text forms of the QoS model types: the first byte picks one type of the
// Corvane/QosBasicTypes and Corvane/QosEgressRemarkingTypes modules, the rest is decoded as that
// type's text through the module registry. Whatever decodes must encode to text that decodes back
// to an equal value, and encode again to the same text.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "corvane/platform/RangeException.h"
#include "corvane/qos/types/QosBasicTypes.h"
#include "corvane/qos/types/QosEgressRemarkingTypes.h"
#include "corvane/reflection/AttrText.h"
#include "corvane/reflection/ModuleRegistry.h"

namespace {

const std::vector<const Quor::TypeInfo*>& fuzzedTypes() {
  static const std::vector<const Quor::TypeInfo*> types = [] {
    std::vector<const Quor::TypeInfo*> all;
    for (std::string_view name :
         {Corvane::kQosBasicTypesModule, Corvane::kQosEgressRemarkingTypesModule}) {
      for (const Quor::TypeInfo& type : Quor::ModuleRegistry::instance().module(name).types()) {
        // Entities have no text form.
        if (type.kind() != Quor::TypeKind::entity) all.push_back(&type);
      }
    }
    return all;
  }();
  return types;
}

[[noreturn]] void fail(const Quor::TypeInfo& type, const char* what, std::string_view text) {
  std::fprintf(stderr, "%s: %s: %.*s\n", type.name().c_str(), what, static_cast<int>(text.size()),
               text.data());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto& types = fuzzedTypes();
  const Quor::TypeInfo& type = *types[data[0] % types.size()];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  try {
    const Quor::Value value = type.decode(text);
    const std::string encoded = type.encode(value);
    Quor::Value again = type.construct();
    try {
      again = type.decode(encoded);
    } catch (const std::exception& error) {
      fail(type, error.what(), encoded);
    }
    if (!type.equal(again, value)) fail(type, "decode(encode(x)) differs from x", encoded);
    if (type.encode(again) != encoded) fail(type, "encoding is not stable", encoded);
    if (type.hashable() && type.hash(again, 1) != type.hash(value, 1)) {
      fail(type, "equal values hash apart", encoded);
    }
  } catch (const Quor::ParseError&) {
  } catch (const Pelago::RangeException&) {
  }
  return 0;
}
