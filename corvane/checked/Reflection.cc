#include "corvane/checked/Reflection.h"

#include <vector>

#include "corvane/checked/Names.h"
#include "corvane/platform/AttrText.h"
#include "corvane/platform/EchoText.h"
#include "corvane/platform/RangeException.h"

namespace Corvane::Checked {
namespace {

const Quor::ModuleRegistry& registry() { return Quor::ModuleRegistry::instance(); }

// Runs an operation of the reflection, turning its refusals into the layer's; `context` prefixes
// the message ("handleInitialized: ...").
template <class F>
decltype(auto) translated(const std::string& context, F&& operation) {
  const std::string prefix = context.empty() ? "" : context + ": ";
  try {
    return operation();
  } catch (const Quor::UnknownNameError& e) {
    throw UnknownName(prefix + e.what());
  } catch (const Quor::AttributeError& e) {
    throw BadUse(prefix + e.what());
  } catch (const Quor::PreconditionError& e) {
    throw BadInput(prefix + e.what());
  } catch (const Quor::ParseError& e) {
    throw BadInput(prefix + e.what());
  } catch (const Pelago::RangeException& e) {
    throw BadInput(prefix + e.what());
  }
}

}  // namespace

const Quor::TypeInfo& type(std::string_view name) {
  if (const Quor::TypeInfo* t = registry().findType(name)) return *t;
  std::vector<std::string_view> names;
  for (const Quor::TypeModule* module : registry().modules()) {
    for (const Quor::TypeInfo& t : module->types()) names.push_back(t.name());
  }
  throw UnknownName("unknown type '" + Quor::echoText(name) + "'" + didYouMean(name, names),
                    Listing::types);
}

const Quor::AttributeInfo& attribute(const Quor::TypeInfo& type, std::string_view name) {
  if (const Quor::AttributeInfo* attr = type.findAttribute(name)) return *attr;
  std::vector<std::string_view> names;
  for (const Quor::AttributeInfo& attr : type.attributes()) names.push_back(attr.name());
  throw UnknownName("unknown attribute '" + Quor::echoText(name) + "' of " + type.name() +
                        didYouMean(name, names),
                    Listing::attributes, type.name());
}

Quor::Value makeValue(const Quor::TypeInfo& type) {
  if (type.kind() == Quor::TypeKind::entity) {
    throw BadUse(type.name() + " is an entity type: it has no value of its own");
  }
  return type.construct();
}

Quor::Value decode(const Quor::TypeInfo& type, std::string_view text) {
  if (type.kind() == Quor::TypeKind::entity) {
    throw BadUse(type.name() + " is an entity type: it has no text form");
  }
  return translated("bad text for " + type.name(), [&] { return type.decode(text); });
}

void set(const Quor::TypeInfo& type, Quor::Value& value, std::string_view attributeName,
         std::string_view text) {
  attribute(type, attributeName);
  translated({}, [&] { type.set(value, attributeName, text); });
}

std::optional<std::string> call(const Quor::TypeInfo& type, Quor::Value* self,
                                std::string_view attributeName,
                                std::span<const Quor::Argument> arguments) {
  const Quor::AttributeInfo& attr = attribute(type, attributeName);
  return translated(attr.name(), [&] {
    if (attr.isStatic() || self == nullptr) return type.callChecked(attributeName, arguments);
    return type.callChecked(*self, attributeName, arguments);
  });
}

}  // namespace Corvane::Checked
