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
// An integer as Python's operator.index() takes it (an int, or any object with __index__: a NumPy
// integer), as an int; an empty object for anything else. A bool is not taken for a number.
py::object integer(const py::handle& object);

// The text of a str as UTF-8; ValueError naming `what` for a str holding a lone surrogate, which
// has no UTF-8 form and names nothing here.
std::string utf8(const py::handle& text, std::string_view what);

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

// An integer (see integer()) as an unsigned number: TypeError for anything that is not one; the
// layer's refusal of a negative number, or of one beyond `max`. `what` names it in the message.
U64 unsignedArgument(const py::handle& number, std::string_view what,
                     U64 max = std::numeric_limits<U64>::max());

// The bytes of a non-negative Python int, least significant first.
std::vector<U8> intBytes(const py::handle& number);

// An integer (see integer()) as the value of a field, of any width: TypeError for anything that is
// not one; the layer's refusals of a negative number and of one wider than the field.
Checked::FieldValue fieldValueArgument(const py::handle& value, const Checked::Field& field);
// A field value as a Python int.
py::int_ fieldValueObject(const Checked::FieldValue& value);

std::string className(PyTypeObject* type);

// The Python object of a JSON text, through the json module.
py::object fromJson(const std::string& text);

// The C++ object of a Python object of a bound class, once its __init__ has run. An object of
// another class (a method called through the class on a foreign self) or one made by T.__new__
// alone holds no T: using it would read memory that is not one, so each is a TypeError.
template <class T>
T& initialized(const py::handle& self) {
  static py::detail::type_info* const type = py::detail::get_type_info(typeid(T));
  if (!PyObject_TypeCheck(self.ptr(), type->type)) {
    const std::string name = className(type->type);
    throw py::type_error("a method of corvane." + name + " needs a corvane." + name +
                         " as self, not " + typeName(self));
  }
  auto* instance = reinterpret_cast<py::detail::instance*>(self.ptr());
  const py::detail::value_and_holder holder = instance->get_value_and_holder(type);
  if (!holder.holder_constructed()) {
    throw py::type_error("this corvane." + className(type->type) +
                         " was made by __new__ without __init__ and holds no object");
  }
  return *holder.value_ptr<T>();
}

// The Python conventions that pybind11 leaves to each module, for a bound class:
//  - its __init__ refuses to run again on a made object (pybind11 would return without a word,
//    leaving the object as it was);
//  - its instances are pickled, and so copied, as reduce(self) gives them: (callable, arguments)
//    or (callable, arguments, state), state given back to __setstate__ (a plain method here,
//    not the constructor pybind11 would make of that name).
// (An instance's __class__ is kept by setAttributeSlot: the object it holds is of one class.)
void finishClass(py::handle cls, py::object (*reduce)(const py::object& self),
                 void (*setState)(const py::object& self, const py::handle& state) = nullptr);

// The type slot for attribute writes of a class whose other names go to Set(self, name, value):
// __class__ refused, the class's own attributes (properties, methods) as Python
// sets them. It is the class's slot rather than a bound __setattr__ because a field written as an
// attribute (e.remarkProfile = 21) is the commonest write of a script.
template <void (*Set)(const py::handle& self, const py::handle& name, const py::handle& value)>
int setAttributeSlot(PyObject* self, PyObject* name, PyObject* value) {
  try {
    if (PyUnicode_Check(name) && PyUnicode_CompareWithASCIIString(name, "__class__") == 0) {
      throw py::type_error("__class__ of a corvane." + className(Py_TYPE(self)) +
                           " cannot be assigned: the object it holds is of this class only");
    }
    if (value == nullptr || !PyUnicode_Check(name) ||
        _PyType_Lookup(Py_TYPE(self), name) != nullptr) {
      return PyObject_GenericSetAttr(self, name, value);
    }
    Set(self, name, value);
    return 0;
  } catch (...) {
    setPythonError(std::current_exception());
    return -1;
  }
}

// Makes every function of the module and of its classes raise a TypeError in Python's own words
// when its arguments do not bind ("f() missing 1 required positional argument: 'x'"), where
// pybind11 would list its overloads and the arguments given.
void plainArgumentErrors(py::module_& m);
void plainArgumentErrors(py::handle function);

// A function of the C++ object bound as a method of the Python object, checking first that the
// object was initialized: on(+[](const Entry& e) { ... }).
template <class T, class R, class... A>
auto on(R (*f)(T&, A...)) {
  return [f](const py::object& self, A... args) -> R {
    return f(initialized<std::remove_const_t<T>>(self), std::forward<A>(args)...);
  };
}

// The style of the notebook views: monospace cells, each field's bits in a colour of its own,
// a bit set outside every field outlined in red.
inline constexpr std::string_view kHtmlStyle =
    "<style>.corvane table{border-collapse:collapse;font-size:12px}"
    ".corvane td,.corvane th{border:1px solid #ccc;padding:1px 4px;text-align:center}"
    ".corvane .bits td{font-family:monospace;min-width:1.1em}"
    ".corvane .free{color:#aaa}"
    ".corvane .stray{outline:2px solid #d00;color:#d00;font-weight:bold}"
    ".corvane code{font-family:monospace}</style>";

// The module's docstrings open with the signature in the form inspect.signature reads
// ("name(a, b=0)\n--\n\n"); pybind11's own signature lines are switched off.
void addTables(py::module_& m);
void addValues(py::module_& m);
void addPlaces(py::module_& m);
void addResults(py::module_& m);
void addBulk(py::module_& m);

}  // namespace Corvane::Python
