#pragma once

// What the parts of the Python module share: the two ways bad input is refused, and how chips and
// numbers given from Python reach the tool's checks.
//
// Every input is checked with the library's non-asserting look-ups (through the tool's checks in
// TableLookup.h) before an asserting operation runs, so nothing typed at the interpreter can stop
// the process:
//   UnknownName  an unknown chip, table, field, type or attribute: corvane.UnknownNameError,
//                a KeyError that is also an AttributeError (attribute access on an entry or a
//                value then behaves as Python expects of a missing attribute)
//   BadInput     everything else: a value wider than its field, a variant the chip lacks, an index
//                out of range, a wrong image length, bad text: ValueError

#include <pybind11/pybind11.h>

#include <stdexcept>
#include <string>
#include <string_view>

#include "Command.h"
#include "corvane/platform/ChipType.h"

namespace Corvane::Python {

namespace py = pybind11;

struct UnknownName : std::runtime_error {
  using std::runtime_error::runtime_error;
};
struct BadInput : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The tool's message with its hints pointing at the module instead ("corvane.tables() lists
// them" for "'corvane-qos tables' lists them").
std::string pythonMessage(std::string message);

// Runs a check of the tool's, turning its UsageError into `E`.
template <class E, class F>
decltype(auto) checked(F&& check) {
  try {
    return check();
  } catch (const Cli::UsageError& e) {
    throw E(pythonMessage(e.what()));
  }
}

// A chip given by name (any letter case) or number; UnknownName otherwise.
Hardware::ChipType chipArgument(const py::handle& chip);

// A Python int as the decimal text the tool's number checks read ("-1" is refused there);
// TypeError for anything that is not an int.
std::string numberText(const py::handle& number, std::string_view what);

void addTables(py::module_& m);
void addValues(py::module_& m);
void addResults(py::module_& m);

}  // namespace Corvane::Python
