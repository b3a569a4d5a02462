// The _corvane extension: chips, tables and entries, value types and the finished results of the
// computations, each reached by name through the library's catalogue and reflection.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <string>
#include <string_view>
#include <utility>

#include "Common.h"
#include "corvane/platform/ChipType.h"

namespace Corvane::Python {

std::string pythonMessage(std::string message) {
  static constexpr std::pair<std::string_view, std::string_view> kHints[] = {
      {"'corvane-qos tables' lists them", "corvane.tables() lists them"},
      {"'corvane-qos chips'", "corvane.chips()"},
      {"'corvane-qos value --list' lists them", "corvane.types() lists them"},
  };
  for (const auto& [cli, python] : kHints) {
    if (const std::size_t at = message.find(cli); at != std::string::npos) {
      message.replace(at, cli.size(), python);
    }
  }
  // "'corvane-qos layout TABLE' lists them"
  static constexpr std::string_view kLayout = "'corvane-qos layout ";
  if (const std::size_t at = message.find(kLayout); at != std::string::npos) {
    const std::size_t end = message.find('\'', at + kLayout.size());
    if (end != std::string::npos) message.replace(at, end + 1 - at, "Entry.layout()");
  }
  return message;
}

Hardware::ChipType chipArgument(const py::handle& chip) {
  std::string text;
  if (py::isinstance<py::str>(chip)) {
    text = chip.cast<std::string>();
  } else if (py::isinstance<py::int_>(chip) && !py::isinstance<py::bool_>(chip)) {
    text = py::str(chip).cast<std::string>();
  } else {
    throw py::type_error("a chip is a name or a number, not " +
                         py::str(py::type::of(chip).attr("__name__")).cast<std::string>());
  }
  return checked<UnknownName>([&] { return Cli::parseChip(text); });
}

std::string numberText(const py::handle& number, std::string_view what) {
  if (!py::isinstance<py::int_>(number) || py::isinstance<py::bool_>(number)) {
    throw py::type_error(std::string(what) + " is an int, not " +
                         py::str(py::type::of(number).attr("__name__")).cast<std::string>());
  }
  return py::str(number).cast<std::string>();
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
  py::register_exception_translator([](std::exception_ptr p) {
    try {
      if (p) std::rethrow_exception(p);
    } catch (const UnknownName& e) {
      PyErr_SetString(unknownName.ptr(), e.what());
    } catch (const BadInput& e) {
      PyErr_SetString(PyExc_ValueError, e.what());
    }
  });

  m.def("chips", &chips,
        "chips() -> list[Chip]\n\n"
        "The supported chips in ascending order, each as Chip(name, value, set, fap_type).");
  m.def(
      "chip",
      [](const py::handle& chip) {
        const Hardware::ChipType c = chipArgument(chip);
        return std::string(Hardware::chipTypeName(c));
      },
      py::arg("chip"),
      "chip(chip) -> str\n\nThe name of a chip given by name (any letter case) or number; "
      "UnknownNameError for any other.");

  addTables(m);
  addValues(m);
  addResults(m);
}

}  // namespace Corvane::Python
