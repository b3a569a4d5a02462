// The _corvane extension: chips, tables and entries, value types and the finished results of the
// computations, each reached by name through the library's checked layer.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "Common.h"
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

namespace {

std::string typeName(const py::handle& object) {
  return py::str(py::type::of(object).attr("__name__"));
}

bool isInt(const py::handle& object) {
  return py::isinstance<py::int_>(object) && !py::isinstance<py::bool_>(object);
}

// The int as an unsigned 64-bit number, when it is one.
std::optional<U64> asU64(const py::handle& number) {
  const unsigned long long n = PyLong_AsUnsignedLongLong(number.ptr());
  if (n == static_cast<unsigned long long>(-1) && PyErr_Occurred()) {
    PyErr_Clear();  // negative, or beyond 64 bits
    return std::nullopt;
  }
  return U64{n};
}

}  // namespace

Hardware::ChipType chipArgument(const py::handle& chip) {
  if (py::isinstance<py::str>(chip)) return Checked::chip(chip.cast<std::string>());
  if (!isInt(chip)) throw py::type_error("a chip is a name or a number, not " + typeName(chip));
  if (const std::optional<U64> number = asU64(chip)) return Checked::chipNumber(*number);
  // A negative number or one beyond 64 bits names no chip either; the layer says so for its
  // decimal form, as for any other number.
  return Checked::chip(py::str(chip).cast<std::string>());
}

U64 unsignedArgument(const py::handle& number, std::string_view what) {
  if (!isInt(number)) {
    throw py::type_error(std::string(what) + " is an int, not " + typeName(number));
  }
  if (const std::optional<U64> n = asU64(number)) return *n;
  const std::string text = py::str(number);
  if (text.front() == '-') {
    throw Checked::BadInput("bad " + std::string(what) + " " + text +
                            ": expected a non-negative int");
  }
  throw Checked::BadInput(std::string(what) + " " + text + " is too large (at most " +
                          std::to_string(std::numeric_limits<U64>::max()) + ")");
}

Checked::FieldValue fieldValueArgument(const py::handle& value, std::string_view field) {
  if (!isInt(value)) {
    throw py::type_error("a field value is an int, not " + typeName(value));
  }
  if (const std::optional<U64> n = asU64(value)) return Checked::fieldValue(*n);
  const py::int_ number = py::reinterpret_borrow<py::int_>(value);
  if (number < py::int_(0)) {
    throw Checked::BadInput("bad value " + py::repr(number).cast<std::string>() + " for " +
                            std::string(field) + ": expected a non-negative int");
  }
  const py::object hex = py::module_::import("builtins").attr("hex");
  if (py::int_(number.attr("bit_length")()).cast<unsigned>() > 256) {
    throw Checked::BadInput("value '" + py::str(hex(number)).cast<std::string>() + "' for " +
                            std::string(field) + " is wider than 256 bits");
  }
  const std::string bytes = py::bytes(number.attr("to_bytes")(32, "little"));
  Checked::FieldValue v{};
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    v[i / 4] |= U32{static_cast<unsigned char>(bytes[i])} << (8 * (i % 4));
  }
  return v;
}

py::int_ fieldValueObject(const Checked::FieldValue& value) {
  if (const std::optional<U64> small = Checked::valueU64(value)) return py::int_(*small);
  return py::reinterpret_steal<py::int_>(
      PyLong_FromString(Checked::hex(value).c_str(), nullptr, 0));
}

namespace {

py::list chips() {
  py::list list;
  py::object chipType = py::module_::import("corvane._types").attr("Chip");
  for (Hardware::ChipType chip : Hardware::kSupportedChipTypes) {
    list.append(chipType(std::string(Hardware::chipTypeName(chip)), unsigned{chip},
                         Hardware::chipInMask(chip, Hardware::kChipSetAMask) ? "A" : "B",
                         unsigned{Hardware::chipTypeToFapType(chip)}));
  }
  return list;
}

}  // namespace

PYBIND11_MODULE(_corvane, m) {
  m.doc() = "The Corvane QoS driver library: tables, value types and computations by name.";

  // corvane.UnknownNameError: a KeyError that is also an AttributeError.
  py::tuple bases = py::make_tuple(py::handle(PyExc_KeyError), py::handle(PyExc_AttributeError));
  static py::handle unknownName = PyErr_NewExceptionWithDoc(
      "corvane.UnknownNameError",
      "An unknown chip, table, field, type or attribute name; the message suggests the closest "
      "name.",
      bases.ptr(), nullptr);
  m.attr("UnknownNameError") = unknownName;
  py::register_local_exception_translator([](std::exception_ptr p) {
    try {
      if (p) std::rethrow_exception(p);
    } catch (const Checked::UnknownName& e) {
      PyErr_SetString(unknownName.ptr(), messageOf(e).c_str());
    } catch (const Checked::BadInput& e) {
      PyErr_SetString(PyExc_ValueError, messageOf(e).c_str());
    } catch (const Checked::BadUse& e) {
      PyErr_SetString(PyExc_TypeError, messageOf(e).c_str());
    }
  });

  m.def("chips", &chips,
        "chips() -> list[Chip]\n\n"
        "The supported chips in ascending order, each as Chip(name, value, set, fap_type).");
  m.def(
      "chip",
      [](const py::handle& chip) {
        return std::string(Hardware::chipTypeName(chipArgument(chip)));
      },
      py::arg("chip"),
      "chip(chip) -> str\n\nThe name of a chip given by name (any letter case) or number; "
      "UnknownNameError for any other.");

  addTables(m);
  addValues(m);
  addResults(m);
}

}  // namespace Corvane::Python
