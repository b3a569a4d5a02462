#pragma once

// The reflection by name, checked: types and attributes looked up with suggestions, values decoded
// from text, attributes written from text, and callables called with their precondition checks,
// so that no name, text or argument stops the process.
//
//   const Quor::TypeInfo& t = Corvane::Checked::type("Corvane::QosTypeFwdPlus1HwValue");
//   std::optional<std::string> r = Corvane::Checked::call(t, nullptr, "getQosTypeFwdPlus1HwValue",
//       {{"fapRev", "BCM88690_B0"}, {"qosTypeFwdPlus1", "qosTypeFwdPlus1TypeMpls"}});
//
// Refusals (Errors.h): an unknown type or attribute is UnknownName; text a decoder rejects, and
// arguments a callable's check refuses, BadInput; an attribute that is not settable, or a call
// with arguments missing or unknown, BadUse.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "corvane/checked/Errors.h"
#include "corvane/platform/Export.h"
#include "corvane/platform/ModuleRegistry.h"

namespace Corvane::Checked {

CORVANE_API const Quor::TypeInfo& type(std::string_view name);
CORVANE_API const Quor::AttributeInfo& attribute(const Quor::TypeInfo& type, std::string_view name);

// The default value of an enumeration, value type or driver class; BadUse for an entity type.
CORVANE_API Quor::Value makeValue(const Quor::TypeInfo& type);
// A value decoded from the type's text form: BadInput "bad text for T: ..." when rejected.
CORVANE_API Quor::Value decode(const Quor::TypeInfo& type, std::string_view text);
// Writes a value attribute from its text; the value is unchanged on failure.
CORVANE_API void set(const Quor::TypeInfo& type, Quor::Value& value, std::string_view attribute,
                     std::string_view text);
// Calls a callable attribute: a static one with self nullptr, or one on *self. The result's
// text, or nullopt when it has none.
CORVANE_API std::optional<std::string> call(const Quor::TypeInfo& type, Quor::Value* self,
                                            std::string_view attribute,
                                            std::span<const Quor::Argument> arguments);

}  // namespace Corvane::Checked
