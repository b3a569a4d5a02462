// The _corvane extension: chips, tables and entries, value types and the finished results of the
// computations, each reached by name through the library's checked layer.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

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

std::string typeName(const py::handle& object) {
  return py::str(py::type::of(object).attr("__name__"));
}

bool isInt(const py::handle& object) {
  return PyLong_Check(object.ptr()) && !PyBool_Check(object.ptr());
}

namespace {

// The int as an unsigned 64-bit number, when it is one.
std::optional<U64> asU64(const py::handle& number) {
  const unsigned long long n = PyLong_AsUnsignedLongLong(number.ptr());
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
  if (PyUnicode_Check(chip.ptr())) return Checked::chip(chip.cast<std::string>());
  if (!isInt(chip)) {
    throw py::type_error("a chip is a name (str) or a number (int), not " + typeName(chip));
  }
  if (const std::optional<U64> number = asU64(chip)) return Checked::chipNumber(*number);
  // A negative number or one beyond 64 bits names no chip either; the layer says so for its
  // decimal form, as for any other number.
  return Checked::chip(py::str(chip).cast<std::string>());
}

std::string textArgument(const py::handle& text, std::string_view what) {
  if (!PyUnicode_Check(text.ptr())) {
    throw py::type_error(std::string(what) + " is a str, not " + typeName(text));
  }
  return text.cast<std::string>();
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

U64 unsignedArgument(const py::handle& number, std::string_view what, U64 max) {
  if (!isInt(number)) {
    throw py::type_error(std::string(what) + " is an int, not " + typeName(number));
  }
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

Checked::FieldValue fieldValueArgument(const py::handle& value, const Checked::Field& field) {
  if (!isInt(value)) {
    throw py::type_error("the value of field " + std::string(field.info.name) + " is an int, not " +
                         typeName(value));
  }
  if (const std::optional<U64> n = asU64(value)) {
    const Checked::FieldValue v = Checked::fieldValue(*n);
    Checked::Entry::checkFits(field, v);
    return v;
  }
  if (isNegative(value)) {
    throw Checked::negativeNumber("value", py::str(value).cast<std::string>(), field.info.name);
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

PYBIND11_MODULE(_corvane, m) {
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

  addTables(m);
  addValues(m);
  addPlaces(m);
  addResults(m);
  addBulk(m);
}

}  // namespace Corvane::Python
