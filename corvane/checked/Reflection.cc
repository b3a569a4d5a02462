/*
 * Sits on top of the Quor module registry: it finds types and attributes (with a suggestion when a
 * name is unknown), builds and decodes values, sets attributes and calls callables, and converts
 * between the text forms of booleans, numbers, strings and enumeration members. Each registry
 * operation that can refuse runs inside translated, which rethrows Quor's errors and Pelago range
 * errors as the layer's UnknownName, BadUse or BadInput, with an optional context prefix. formOf
 * tells a front end which of these text forms fits a type.
 */
#include "corvane/checked/Reflection.h"

#include <array>
#include <vector>

#include "corvane/checked/Names.h"
#include "corvane/platform/EchoText.h"
#include "corvane/platform/RangeException.h"
#include "corvane/reflection/AttrText.h"

namespace Corvane::Checked {
namespace {

const Quor::ModuleRegistry& registry() { return Quor::ModuleRegistry::instance(); }

// Runs an operation of the reflection, turning its refusals into the layer's; `context` prefixes
// the message ("handleInitialized: ...").
template <class F>
decltype(auto) translated(const std::string& context, F&& operation) {
  // With an empty context, the registry's message passes through unchanged.
  const std::string prefix = context.empty() ? "" : context + ": ";
  try {
    // decltype(auto) keeps a reference result as a reference, which attributeType relies on.
    // Exceptions of any other type pass through untouched.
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

std::vector<const Quor::TypeModule*> modules() { return registry().modules(); }

const Quor::TypeInfo* findType(std::string_view name) noexcept { return registry().findType(name); }

const Quor::TypeInfo& type(std::string_view name) {
  if (const Quor::TypeInfo* t = registry().findType(name)) return *t;
  std::vector<std::string_view> names;
  // The suggestion candidates are the type names of every module in the registry.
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
    // Entity types are refused here, before the registry is asked to construct a value.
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
  // This call is made only for its check: an unknown attribute is refused with a suggestion before
  // the registry sees the name.
  attribute(type, attributeName);
  translated({}, [&] { type.set(value, attributeName, text); });
}

std::optional<std::string> call(const Quor::TypeInfo& type, Quor::Value* self,
                                std::string_view attributeName,
                                std::span<const Quor::Argument> arguments) {
  const Quor::AttributeInfo& attr = attribute(type, attributeName);
  // An argument the callable does not take, named here so that its echo is cut and escaped
  // (the registry quotes it whole).
  if (attr.kind() == Quor::AttrKind::callable) {
    // Each given argument is checked against the callable's declared names, and the refusal lists
    // all of the declared names, or "none".
    for (const Quor::Argument& given : arguments) {
      std::string names;
      bool known = false;
      for (const Quor::ArgumentInfo& a : attr.arguments()) {
        known = known || a.name == given.name;
        names += (names.empty() ? "" : ", ") + a.name;
      }
      if (!known) {
        throw BadUse(attr.name() + ": '" + attr.name() + "' of '" + type.name() +
                     "' has no argument named '" + Quor::echoText(given.name) +
                     "' (its arguments: " + (names.empty() ? "none" : names) + ")");
      }
    }
  }
  return translated(attr.name(), [&] {
    // A static attribute, or a missing self, is called without an object; for a static attribute,
    // any self that is given is ignored.
    if (attr.isStatic() || self == nullptr) return type.callChecked(attributeName, arguments);
    return type.callChecked(*self, attributeName, arguments);
  });
}

Form formOf(std::string_view typeName) noexcept {
  // Types whose text form is an unsigned decimal number: the integers, the host's bounded
  // integers, byte values, revision majors, interface ids and enumerations used by number.
  static constexpr std::array<std::string_view, 13> kNumbers = {
      "U3",
      "U5",
      "U8",
      "U16",
      "U32",
      "U64",
      "Qos::Dscp",
      "Qos::TrafficClass",
      "Ilvo::IntfId",
      "QosAppType",
      "PacketSelectorTypes",
      "Hardware::Sand::QosPropagationProfileId",
      "Hardware::Sand::FapRevMajor"};
  // Types whose text form is one quoted string: strings and the host's names.
  static constexpr std::array<std::string_view, 3> kTexts = {
      "Pelago::String", "Qos::ExpToTcProfileName", "Qos::DscpRewriteMapName"};
  // The checks run in order: bool, then the fixed number and text lists, then enumerations in the
  // registry; any other name, unknown ones included, is a plain value.
  if (typeName == "bool") return Form::boolean;
  for (std::string_view number : kNumbers) {
    if (typeName == number) return Form::number;
  }
  for (std::string_view text : kTexts) {
    if (typeName == text) return Form::text;
  }
  const Quor::TypeInfo* t = registry().findType(typeName);
  return t != nullptr && t->kind() == Quor::TypeKind::enumeration ? Form::member : Form::value;
}

std::string booleanText(bool value) {
  std::string text;
  Quor::AttrCodec<bool>::encode(text, value);
  return text;
}

std::string stringText(std::string_view value) {
  std::string text;
  Quor::AttrCodec<std::string>::encode(text, value);
  return text;
}

std::string memberText(const Quor::TypeInfo& enumeration, U64 number) {
  // Members are matched by numeric value, and the first match wins.
  for (const Quor::EnumMember<unsigned char>& m : enumeration.members()) {
    if (m.value == number) return std::string(m.name);
  }
  throw BadInput(std::to_string(number) + " is not a member of " + enumeration.name());
}

namespace {

// Decodes a whole text with the codec of T.
template <class T>
T decodeWhole(std::string_view text, std::string_view form) {
  return translated("bad " + std::string(form) + " '" + Quor::echoText(text) + "'", [&] {
    Quor::CharRange range(text);
    T value = Quor::AttrCodec<T>::decode(range);
    // The whole text must be used up, so trailing characters after a valid value are refused with
    // the form and text as the prefix.
    range.needAllConsumed();
    return value;
  });
}

}  // namespace

bool booleanOf(std::string_view text) { return decodeWhole<bool>(text, "boolean"); }
U64 numberOf(std::string_view text) { return decodeWhole<U64>(text, "number"); }
std::string stringOf(std::string_view text) { return decodeWhole<std::string>(text, "string"); }

U64 memberNumber(const Quor::TypeInfo& enumeration, std::string_view text) {
  for (const Quor::EnumMember<unsigned char>& m : enumeration.members()) {
    // Names are compared exactly, with letter case counted.
    if (m.name == text) return m.value;
  }
  throw BadInput("'" + Quor::echoText(text) + "' is not a member of " + enumeration.name());
}

const Quor::TypeInfo& attributeType(const Quor::AttributeInfo& attribute) {
  // The explicit reference return type stops the lambda from returning a copy of the TypeInfo.
  return translated({}, [&]() -> const Quor::TypeInfo& { return attribute.type(); });
}

}  // namespace Corvane::Checked
