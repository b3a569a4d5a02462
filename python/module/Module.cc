// The _corvane extension: chips, tables and entries, value types and the finished results of the
// computations, each reached by name through the library's checked layer.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "Common.h"
#include "corvane/Version.h"
#include "corvane/platform/ChipType.h"

namespace Corvane::Python {

std::string messageOf(const Checked::Error& error) {
  std::string_view hint;
  switch (error.listing()) {
    case Checked::Listing::none:
      break;
    case Checked::Listing::chips:
      hint = ": give a name or number listed by corvane.chips()";
      break;
    case Checked::Listing::tables:
      hint = ": corvane.tables() lists them";
      break;
    case Checked::Listing::fields:
      hint = ": Entry.layout() lists them";
      break;
    case Checked::Listing::types:
      hint = ": corvane.types() lists them";
      break;
    case Checked::Listing::attributes:
      hint = ": dir() of a value lists them";
      break;
  }
  return error.what() + std::string(hint);
}

py::object fromJson(const std::string& text) {
  return py::module_::import("json").attr("loads")(text);
}

std::string typeName(const py::handle& object) {
  return py::str(py::type::of(object).attr("__name__"));
}

std::string className(PyTypeObject* type) {
  return py::str(py::handle(reinterpret_cast<PyObject*>(type)).attr("__name__"));
}

py::object integer(const py::handle& object) {
  if (PyBool_Check(object.ptr())) return py::object();
  if (PyLong_Check(object.ptr())) return py::reinterpret_borrow<py::object>(object);
  if (!PyIndex_Check(object.ptr())) return py::object();
  PyObject* number = PyNumber_Index(object.ptr());
  if (number == nullptr) throw py::error_already_set();  // __index__ itself failed
  return py::reinterpret_steal<py::object>(number);
}

std::string utf8(const py::handle& text, std::string_view what) {
  Py_ssize_t size = 0;
  const char* bytes = PyUnicode_AsUTF8AndSize(text.ptr(), &size);
  if (bytes != nullptr) return std::string(bytes, static_cast<std::size_t>(size));
  PyErr_Clear();  // a lone surrogate: UTF-8 has no form for it
  throw py::value_error(std::string(what) +
                        " holds a lone surrogate (a half of a UTF-16 pair), which is not text");
}

namespace {

// The int as an unsigned 64-bit number, when it is one.
std::optional<U64> asU64(const py::handle& number) {
  const unsigned long long n = PyLong_AsUnsignedLongLong(number.ptr());  // an int
  if (n == static_cast<unsigned long long>(-1) && PyErr_Occurred()) {
    PyErr_Clear();  // negative, or beyond 64 bits
    return std::nullopt;
  }
  return U64{n};
}

bool isNegative(const py::handle& number) {
  return py::reinterpret_borrow<py::int_>(number) < py::int_(0);
}

}  // namespace

Hardware::ChipType chipArgument(const py::handle& chip) {
  if (PyUnicode_Check(chip.ptr())) return Checked::chip(utf8(chip, "a chip's name"));
  const py::object number = integer(chip);
  if (!number) {
    throw py::type_error("a chip is a name (str) or a number (int), not " + typeName(chip));
  }
  if (const std::optional<U64> n = asU64(number)) return Checked::chipNumber(*n);
  // A negative number or one beyond 64 bits names no chip either; the layer says so for its
  // decimal form, as for any other number.
  return Checked::chip(std::string(py::str(number)));
}

std::string textArgument(const py::handle& text, std::string_view what) {
  if (!PyUnicode_Check(text.ptr())) {
    throw py::type_error(std::string(what) + " is a str, not " + typeName(text));
  }
  return utf8(text, what);
}

Checked::Entry entryArgument(const py::handle& table, const py::handle& chip,
                             const py::handle& variant) {
  const std::string name = textArgument(table, "a table");
  Checked::table(name);
  const Hardware::ChipType c = chipArgument(chip);
  return Checked::Entry(name, c, unsignedArgument(variant, "variant"));
}

bool boolArgument(const py::handle& flag, std::string_view what) {
  if (!PyBool_Check(flag.ptr())) {
    throw py::type_error(std::string(what) + " is a bool (True or False), not " + typeName(flag));
  }
  return flag.ptr() == Py_True;
}

U64 unsignedArgument(const py::handle& object, std::string_view what, U64 max) {
  const py::object number = integer(object);
  if (!number) throw py::type_error(std::string(what) + " is an int, not " + typeName(object));
  const std::string text = py::str(number);
  if (isNegative(number)) throw Checked::negativeNumber(what, text);
  if (const std::optional<U64> n = asU64(number)) return Checked::checkAtMost(*n, what, max);
  return Checked::parseUnsigned(text, what, max);  // refused: too large
}

std::vector<U8> intBytes(const py::handle& number) {
  const py::int_ n = py::reinterpret_borrow<py::int_>(number);
  const std::size_t bits = n.attr("bit_length")().cast<std::size_t>();
  const std::string bytes = py::bytes(n.attr("to_bytes")((bits + 7) / 8, "little"));
  return std::vector<U8>(bytes.begin(), bytes.end());
}

Checked::FieldValue fieldValueArgument(const py::handle& object, const Checked::Field& field) {
  const py::object value = integer(object);
  if (!value) {
    throw py::type_error("the value of field " + std::string(field.info.name) + " is an int, not " +
                         typeName(object));
  }
  if (const std::optional<U64> n = asU64(value)) {
    const Checked::FieldValue v = Checked::fieldValue(*n);
    Checked::Entry::checkFits(field, v);
    return v;
  }
  if (isNegative(value)) {
    throw Checked::negativeNumber("value", std::string(py::str(value)), field.info.name);
  }
  return Checked::Entry::fieldValue(field, intBytes(value));
}

py::int_ fieldValueObject(const Checked::FieldValue& value) {
  if (const std::optional<U64> small = Checked::valueU64(value)) return py::int_(*small);
  return py::reinterpret_steal<py::int_>(
      PyLong_FromString(Checked::hex(value).c_str(), nullptr, 0));
}

namespace {

// corvane.UnknownNameError: a KeyError that is also an AttributeError, whose str() is the message
// itself (a KeyError's str() would quote it again).
py::handle unknownNameError() {
  static py::handle type =
      py::object(py::module_::import("corvane._types").attr("UnknownNameError")).release();
  return type;
}

}  // namespace

void setPythonError(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const Checked::UnknownName& e) {
    PyErr_SetString(unknownNameError().ptr(), messageOf(e).c_str());
  } catch (const Checked::BadInput& e) {
    PyErr_SetString(PyExc_ValueError, messageOf(e).c_str());
  } catch (const Checked::BadUse& e) {
    PyErr_SetString(PyExc_TypeError, messageOf(e).c_str());
  } catch (py::error_already_set& e) {
    e.restore();
  } catch (const py::builtin_exception& e) {
    e.set_error();
  } catch (const std::exception& e) {
    PyErr_SetString(PyExc_RuntimeError, e.what());
  }
}

// ---- Python's conventions for the bound classes --------------------------------------------

namespace {

bool made(const py::handle& self, PyTypeObject* cls) {
  if (!PyObject_TypeCheck(self.ptr(), cls)) return false;
  auto* instance = reinterpret_cast<py::detail::instance*>(self.ptr());
  return instance->get_value_and_holder(py::detail::get_type_info(cls)).holder_constructed();
}

}  // namespace

namespace {

// pybind11 makes a function named __init__ or __setstate__ a constructor, which it skips without
// a word on an object already made (and warns of in a debug build). These are plain methods that
// check for themselves: made under another name, then given theirs.
py::object named(py::cpp_function method, const char* name) {
  PyObject* f = method.ptr();
  if (PyInstanceMethod_Check(f)) f = PyInstanceMethod_GET_FUNCTION(f);
  auto* record = py::reinterpret_borrow<py::capsule>(PyCFunction_GET_SELF(f))
                     .get_pointer<py::detail::function_record>();
  char* copy = strdup(name);  // pybind11 frees the name with the function
  std::free(record->name);
  record->name = copy;
  reinterpret_cast<PyCFunctionObject*>(f)->m_ml->ml_name = copy;
  return py::object(method);
}

}  // namespace

void finishClass(py::handle cls, py::object (*reduce)(const py::object& self),
                 void (*setState)(const py::object& self, const py::handle& state)) {
  auto* type = reinterpret_cast<PyTypeObject*>(cls.ptr());
  const py::object original = cls.attr("__init__");
  plainArgumentErrors(original);
  // The docstring as written, the signature line that Python splits off put back.
  const std::string doc = "__init__" + std::string(py::str(original.attr("__text_signature__"))) +
                          "\n--\n\n" + std::string(py::str(original.attr("__doc__")));
  cls.attr("__init__") = named(
      py::cpp_function(
          [original, type](const py::handle& self, const py::args& args, const py::kwargs& kwargs) {
            if (made(self, type)) {
              throw py::type_error("__init__ of a corvane." + className(type) +
                                   " that is already made: make a new one instead");
            }
            original(self, *args, **kwargs);
          },
          py::is_method(cls), py::name("init"), py::doc(doc.c_str())),
      "__init__");
  if (setState != nullptr) {
    cls.attr("__setstate__") =
        named(py::cpp_function(setState, py::is_method(cls), py::name("setstate")), "__setstate__");
  }
  // pickle, copy and deepcopy all ask __reduce_ex__ first.
  const auto reduceEx = [reduce](const py::object& self, const py::handle&) {
    return reduce(self);
  };
  cls.attr("__reduce_ex__") = py::cpp_function(reduceEx, py::is_method(cls),
                                               py::name("__reduce_ex__"), py::arg("protocol"));
  cls.attr("__reduce__") = py::cpp_function(reduce, py::is_method(cls), py::name("__reduce__"));
}

namespace {

// pybind11's base of every bound class makes an instance only of a bound class: asked to make
// one of itself (corvane.Entry.__base__()), it would stop the process. It refuses with a
// TypeError instead.
newfunc baseNew = nullptr;

PyObject* refusingBaseNew(PyTypeObject* type, PyObject* args, PyObject* kwargs) {
  if (py::detail::all_type_info(type).empty()) {
    PyErr_SetString(PyExc_TypeError,
                    "the base class of corvane's classes makes no objects of its own: make a "
                    "corvane.Entry or a corvane.Value");
    return nullptr;
  }
  return baseNew(type, args, kwargs);
}

void guardBaseType() {
  auto* base = reinterpret_cast<PyTypeObject*>(py::detail::get_internals().instance_base);
  if (base->tp_new == &refusingBaseNew) return;
  baseNew = base->tp_new;
  base->tp_new = &refusingBaseNew;
  PyType_Modified(base);
}

// ---- Arguments that do not bind, in Python's words ------------------------------------------

std::string plural(std::size_t n, std::string_view word) {
  return std::to_string(n) + " " + std::string(word) + (n == 1 ? "" : "s");
}

// "'a'", "'a' and 'b'", "'a', 'b', and 'c'", as Python lists missing arguments.
std::string nameList(const std::vector<std::string>& names) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += names.size() == 2 ? " and " : i + 1 == names.size() ? ", and " : ", ";
    out += "'" + names[i] + "'";
  }
  return out;
}

// Why the arguments do not bind to the function, as Python says it for a def of the same
// parameters. A constructor is named by its class and counts no self; a method counts self, as
// Python counts it.
std::string bindingError(const py::detail::function_record& f, PyObject* args, PyObject* kwargs) {
  const bool method = f.is_method && f.scope;
  const std::string scope = method ? std::string(py::str(f.scope.attr("__name__"))) : "";
  const std::string name = (f.is_constructor ? scope
                            : method         ? scope + "." + f.name
                                             : f.name) +
                           "()";
  std::size_t given = static_cast<std::size_t>(PyTuple_GET_SIZE(args));
  std::size_t skipped = 0;  // self, for a constructor
  if (method &&
      (given == 0 || !PyObject_TypeCheck(PyTuple_GET_ITEM(args, 0),
                                         reinterpret_cast<PyTypeObject*>(f.scope.ptr())))) {
    return name + " needs a corvane." + scope + " as self, not " +
           (given == 0 ? std::string("nothing") : typeName(PyTuple_GET_ITEM(args, 0)));
  }
  if (f.is_constructor) skipped = 1;
  given -= skipped;
  // The positional parameters: their names where the binding gave them, and their defaults.
  const std::size_t count = std::size_t{f.nargs_pos} - skipped;
  std::vector<std::string> names(count);
  std::vector<bool> optional(count, false);
  for (std::size_t i = 0; i < count; ++i) {
    if (i + skipped < f.args.size()) {
      names[i] = f.args[i + skipped].name;
      optional[i] = static_cast<bool>(f.args[i + skipped].value);
    }
  }
  if (given > count && !f.has_args) {
    const std::size_t required =
        static_cast<std::size_t>(std::count(optional.begin(), optional.end(), false));
    const std::string takes =
        required == count ? std::to_string(count)
                          : "from " + std::to_string(required) + " to " + std::to_string(count);
    return name + " takes " + takes + " positional argument" + (count == 1 ? "" : "s") + " but " +
           std::to_string(given) + (given == 1 ? " was" : " were") + " given";
  }
  std::vector<bool> bound(count, false);
  for (std::size_t i = 0; i < std::min(given, count); ++i) bound[i] = true;
  if (kwargs != nullptr) {
    PyObject* key = nullptr;
    PyObject* value = nullptr;
    Py_ssize_t position = 0;
    while (PyDict_Next(kwargs, &position, &key, &value)) {
      const std::string keyword = utf8(key, "a keyword");
      const auto it = std::find(names.begin(), names.end(), keyword);
      if (it == names.end() || keyword.empty()) {
        if (f.has_kwargs) continue;
        return name + " got an unexpected keyword argument '" + keyword + "'";
      }
      const std::size_t i = static_cast<std::size_t>(it - names.begin());
      if (bound[i]) return name + " got multiple values for argument '" + keyword + "'";
      bound[i] = true;
    }
  }
  std::vector<std::string> missing;
  for (std::size_t i = 0; i < count; ++i) {
    if (!bound[i] && !optional[i])
      missing.push_back(names[i].empty() ? "arg" + std::to_string(i) : names[i]);
  }
  if (!missing.empty()) {
    return name + " missing " + plural(missing.size(), "required positional argument") + ": " +
           nameList(missing);
  }
  // Every argument bound: one has a type that the binding does not convert.
  std::string types;
  for (std::size_t i = skipped; i < static_cast<std::size_t>(PyTuple_GET_SIZE(args)); ++i) {
    types += (types.empty() ? "" : ", ") + typeName(PyTuple_GET_ITEM(args, i));
  }
  return name + " got an argument of the wrong type (arguments of types: " + types + ")";
}

// pybind11's dispatch of a call to a bound function, which it keeps to its function objects.
struct Bound : py::cpp_function {
  using py::cpp_function::dispatcher;
};

// pybind11's dispatch, with its refusal of arguments that bind to no overload reworded.
PyObject* plainDispatch(PyObject* self, PyObject* args, PyObject* kwargs) {
  PyObject* result = Bound::dispatcher(self, args, kwargs);
  if (result != nullptr || !PyErr_ExceptionMatches(PyExc_TypeError)) return result;
  py::error_already_set error;  // takes the exception
  const std::string text = py::str(error.value());
  if (text.find("incompatible function arguments") == std::string::npos &&
      text.find("incompatible constructor arguments") == std::string::npos &&
      text.find("called with invalid or missing `self` argument") == std::string::npos) {
    error.restore();
    return nullptr;
  }
  const auto* f = reinterpret_cast<const py::detail::function_record*>(
      PyCapsule_GetPointer(self, py::detail::get_function_record_capsule_name()));
  try {
    PyErr_SetString(PyExc_TypeError, bindingError(*f, args, kwargs).c_str());
  } catch (...) {
    setPythonError(std::current_exception());
  }
  return nullptr;
}

}  // namespace

void plainArgumentErrors(py::handle function) {
  PyObject* f = function.ptr();
  if (PyInstanceMethod_Check(f)) f = PyInstanceMethod_GET_FUNCTION(f);
  if (!PyCFunction_Check(f)) return;
  PyObject* self = PyCFunction_GET_SELF(f);
  if (self == nullptr ||
      !py::detail::is_function_record_capsule(py::reinterpret_borrow<py::capsule>(self)))
    return;
  PyMethodDef* def = reinterpret_cast<PyCFunctionObject*>(f)->m_ml;
  if (def->ml_meth ==
      reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&Bound::dispatcher))) {
    def->ml_meth = reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&plainDispatch));
  }
}

void plainArgumentErrors(py::module_& m) {
  const auto visit = [](const py::handle& object) {
    if (PyObject_TypeCheck(object.ptr(), &PyProperty_Type)) {
      for (const char* accessor : {"fget", "fset"}) plainArgumentErrors(object.attr(accessor));
    } else if (PyObject_TypeCheck(object.ptr(), &PyStaticMethod_Type)) {
      plainArgumentErrors(object.attr("__func__"));
    } else {
      plainArgumentErrors(object);
    }
  };
  for (const auto& [name, object] : py::reinterpret_borrow<py::dict>(m.attr("__dict__"))) {
    visit(object);
    if (PyType_Check(object.ptr()) &&
        py::detail::get_type_info(reinterpret_cast<PyTypeObject*>(object.ptr()))) {
      for (const auto& [member, value] : py::dict(object.attr("__dict__"))) visit(value);
    }
  }
}

namespace {

py::list chips() {
  py::list list;
  py::object chipType = py::module_::import("corvane._types").attr("Chip");
  for (Hardware::ChipType chip : Hardware::kSupportedChipTypes) {
    list.append(chipType(std::string(Hardware::chipTypeName(chip)), unsigned{chip},
                         std::string(Checked::chipSet(chip)),
                         unsigned{Hardware::chipTypeToFapType(chip)}));
  }
  return list;
}

}  // namespace

namespace {

void initModule(py::module_& m) {
  py::options options;
  options.disable_function_signatures();
  m.doc() = "The Corvane QoS driver library: tables, value types and computations by name.";
  m.attr("__version__") = std::string(Corvane::version());

  m.attr("UnknownNameError") = unknownNameError();
  py::register_local_exception_translator([](std::exception_ptr p) {
    try {
      if (p) std::rethrow_exception(p);
    } catch (const Checked::Error&) {
      setPythonError(std::current_exception());
    }
  });

  m.def("chips", &chips,
        "chips()\n--\n\n"
        "The supported chips in ascending order, each as Chip(name, value, set, fap_type).");
  m.def(
      "chip",
      [](const py::handle& chip) {
        return std::string(Hardware::chipTypeName(chipArgument(chip)));
      },
      py::arg("chip"),
      "chip(chip)\n--\n\nThe name of a chip given by name (any letter case) or number; "
      "UnknownNameError for any other.");

  guardBaseType();  // first: the classes made below take the base's __new__
  addTables(m);
  addValues(m);
  addPlaces(m);
  addResults(m);
  addBulk(m);
  plainArgumentErrors(m);
}

}  // namespace

}  // namespace Corvane::Python

// The module's init function, as PYBIND11_MODULE writes it, with one check first: the module
// runs in the main interpreter only. pybind11 keeps its types and state once per process, and
// the package patches its classes; an import by a sub-interpreter would leave them holding that
// interpreter's objects after it is gone.
extern "C" PYBIND11_EXPORT PyObject* PyInit__corvane() {
  if (PyInterpreterState_Get() != PyInterpreterState_Main()) {
    PyErr_SetString(PyExc_ImportError,
                    "corvane cannot be imported in a sub-interpreter: import it in the main "
                    "interpreter");
    return nullptr;
  }
  PYBIND11_CHECK_PYTHON_VERSION
  PYBIND11_ENSURE_INTERNALS_READY
  static pybind11::module_::module_def definition;
  auto m = pybind11::module_::create_extension_module("_corvane", nullptr, &definition);
  try {
    Corvane::Python::initModule(m);
    return m.ptr();
  }
  PYBIND11_CATCH_INIT_EXCEPTIONS
}
