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
#include <vector>

#include "corvane/checked/Errors.h"
#include "corvane/platform/Export.h"
#include "corvane/reflection/ModuleRegistry.h"

namespace Corvane::Checked {

// The registered modules, in registration order, each with its types.
CORVANE_API std::vector<const Quor::TypeModule*> modules();
CORVANE_API const Quor::TypeInfo& type(std::string_view name);
// A type by its exact name, or nullptr: for completion, which refuses nothing.
CORVANE_API const Quor::TypeInfo* findType(std::string_view name) noexcept;
// "enumeration", "value", "entity", ...; "value", "set", "constant" or "callable".
using Quor::kindName;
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

// How a front end that holds values in a typed form of its own (a Python bool, int, str, enum
// member or nested value) holds a value of the type named `typeName`, as attributes, arguments
// and results name their types:
//   boolean  bool
//   number   a type written as an unsigned decimal number: U3, U5, U8 ... U64, the host's byte
//            values (Qos::Dscp), interface ids and enumerations used by number (QosAppType)
//   text     a type written as one quoted, escaped string: Pelago::String and the host's names
//            (Qos::ExpToTcProfileName)
//   member   a registered enumeration, whose text form is a member's name
//   value    any other type: a value of the reflection in its own right
enum class Form : U8 { boolean, number, text, member, value };
CORVANE_API Form formOf(std::string_view typeName) noexcept;

// The text forms that set() and call() take, from typed values...
CORVANE_API std::string booleanText(bool value);
CORVANE_API std::string stringText(std::string_view value);
// The name of an enumeration's member by number; BadInput when no member has that number.
CORVANE_API std::string memberText(const Quor::TypeInfo& enumeration, U64 number);
// ...and the typed values of the texts that attributes, constants and results give. BadInput for
// a text that is not of that form.
CORVANE_API bool booleanOf(std::string_view text);
CORVANE_API U64 numberOf(std::string_view text);
CORVANE_API std::string stringOf(std::string_view text);
// The number of a member of an enumeration, by name.
CORVANE_API U64 memberNumber(const Quor::TypeInfo& enumeration, std::string_view text);

// The type record of a value or constant attribute, for a value of its own (Form::value);
// BadUse for an attribute that has none (a callable).
CORVANE_API const Quor::TypeInfo& attributeType(const Quor::AttributeInfo& attribute);

}  // namespace Corvane::Checked
