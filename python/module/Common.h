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

#include <string>
#include <string_view>

#include "corvane/checked/Errors.h"
#include "corvane/checked/Names.h"
#include "corvane/platform/ChipType.h"
#include "corvane/platform/Types.h"

namespace Corvane::Python {

namespace py = pybind11;

// The layer's message with the module's pointer to the list it names, if any.
std::string messageOf(const Checked::Error& error);

// A chip given by name (any letter case) or number; UnknownName otherwise, TypeError for an
// object that is neither.
Hardware::ChipType chipArgument(const py::handle& chip);

// A Python int as an unsigned number: TypeError for anything that is not an int, BadInput for a
// negative one or one beyond 64 bits. `what` names it in the message.
U64 unsignedArgument(const py::handle& number, std::string_view what);

// A Python int as a field value of up to 256 bits; `field` names it in the message.
Checked::FieldValue fieldValueArgument(const py::handle& value, std::string_view field);
// A field value as a Python int.
py::int_ fieldValueObject(const Checked::FieldValue& value);

// The C++ object of a Python object of a bound class, once its __init__ has run. An object made
// by T.__new__ alone holds no C++ object: using it would read uninitialized memory, so it is a
// TypeError (the check pybind11 itself makes after a constructor call).
template <class T>
T& initialized(const py::handle& self) {
  auto* instance = reinterpret_cast<py::detail::instance*>(self.ptr());
  const py::detail::value_and_holder holder =
      instance->get_value_and_holder(py::detail::get_type_info(typeid(T)));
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

void addTables(py::module_& m);
void addValues(py::module_& m);
void addResults(py::module_& m);

}  // namespace Corvane::Python
