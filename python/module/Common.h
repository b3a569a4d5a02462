#pragma once

// What the parts of the Python module share: how Python objects become the checked layer's
// arguments, and how its refusals become Python exceptions.
//
// The module reaches the library only through the checked layer (corvane/checked), which never
// aborts; its refusals are raised as
//   Checked::UnknownName  corvane.UnknownNameError, a KeyError that is also an AttributeError
//                         (attribute access on an entry or a value then behaves as Python
//                         expects of a missing attribute)
//   Checked::BadInput     ValueError
//   Checked::BadUse       TypeError (AttributeError where an attribute is written)
// each with the layer's message and, where the layer names a list of valid names, a pointer to
// the function that lists them here.

#include <pybind11/pybind11.h>

#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "corvane/checked/Entry.h"
#include "corvane/checked/Errors.h"
#include "corvane/checked/Names.h"
#include "corvane/platform/ChipType.h"
#include "corvane/platform/Types.h"

namespace Corvane::Python {

namespace py = pybind11;

// The layer's message with the module's pointer to the list it names, if any.
std::string messageOf(const Checked::Error& error);

// Sets the Python exception for a C++ exception, as the module's translator does: for the type
// slots that the module fills itself, outside pybind11's calls.
void setPythonError(std::exception_ptr error);

// The name of an object's type, for TypeErrors: "NoneType", "float".
std::string typeName(const py::handle& object);
// A Python int that is not a bool.
bool isInt(const py::handle& object);

// A chip given by name (any letter case) or number; UnknownName otherwise, TypeError for an
// object that is neither.
Hardware::ChipType chipArgument(const py::handle& chip);

// A str argument; TypeError naming `what` for any other object.
std::string textArgument(const py::handle& text, std::string_view what);

// The entry of a table on a chip in a variant: the table's name is checked first, then the chip,
// then the variant.
Checked::Entry entryArgument(const py::handle& table, const py::handle& chip,
                             const py::handle& variant);

// A bool argument: True or False only; TypeError naming `what` for any other object.
bool boolArgument(const py::handle& flag, std::string_view what);

// A Python int as an unsigned number: TypeError for anything that is not an int; the layer's
// refusal of a negative number, or of one beyond `max`. `what` names it in the message.
U64 unsignedArgument(const py::handle& number, std::string_view what,
                     U64 max = std::numeric_limits<U64>::max());

// The bytes of a non-negative Python int, least significant first.
std::vector<U8> intBytes(const py::handle& number);

// A Python int as the value of a field, of any width: TypeError for anything that is not an int;
// the layer's refusals of a negative number and of one wider than the field.
Checked::FieldValue fieldValueArgument(const py::handle& value, const Checked::Field& field);
// A field value as a Python int.
py::int_ fieldValueObject(const Checked::FieldValue& value);

// The C++ object of a Python object of a bound class, once its __init__ has run. An object made
// by T.__new__ alone holds no C++ object: using it would read uninitialized memory, so it is a
// TypeError (the check pybind11 itself makes after a constructor call).
template <class T>
T& initialized(const py::handle& self) {
  static py::detail::type_info* const type = py::detail::get_type_info(typeid(T));
  auto* instance = reinterpret_cast<py::detail::instance*>(self.ptr());
  const py::detail::value_and_holder holder = instance->get_value_and_holder(type);
  if (!holder.holder_constructed()) {
    const std::string name = py::str(py::type::of(self).attr("__name__"));
    throw py::type_error("this corvane." + name +
                         " was made by __new__ without __init__ and holds no object");
  }
  return *holder.value_ptr<T>();
}

// A function of the C++ object bound as a method of the Python object, checking first that the
// object was initialized: on(+[](const Entry& e) { ... }).
template <class T, class R, class... A>
auto on(R (*f)(T&, A...)) {
  return [f](const py::object& self, A... args) -> R {
    return f(initialized<std::remove_const_t<T>>(self), std::forward<A>(args)...);
  };
}

// The module's docstrings open with the signature in the form inspect.signature reads
// ("name(a, b=0)\n--\n\n"); pybind11's own signature lines are switched off.
void addTables(py::module_& m);
void addValues(py::module_& m);
void addPlaces(py::module_& m);
void addResults(py::module_& m);
void addBulk(py::module_& m);

}  // namespace Corvane::Python
