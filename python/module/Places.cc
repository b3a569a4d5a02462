// Places of the catalogue: what lies at an S-channel address, every write of a log placed, and a
// table compared between chips. Each returns the object that the tool's --json prints for the same
// question, key for key, and refuses what the tool refuses.

#include <pybind11/pybind11.h>

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Common.h"
#include "corvane/checked/Diff.h"
#include "corvane/checked/Whereis.h"

namespace Corvane::Python {
namespace {

// None stands for an option not given; any other value goes through unsignedArgument with a
// ceiling of 0xffffffff, so a non-int is a TypeError and a negative or larger number is refused
// before the cast to 32 bits.
std::optional<U32> optionalU32(const py::handle& number, std::string_view what) {
  if (number.is_none()) return std::nullopt;
  return static_cast<U32>(unsignedArgument(number, what, 0xffffffffu));
}

// The arguments are checked in the order address, aux, block, chip, so the first bad one is the
// one the error names. A chip of None leaves c empty, and the search then covers every chip, as
// the docstring says.
py::object whereis(const py::handle& address, const py::handle& aux, const py::handle& block,
                   const py::handle& chip) {
  const U32 a = static_cast<U32>(unsignedArgument(address, "address", 0xffffffffu));
  const std::optional<U32> x = optionalU32(aux, "aux");
  const std::optional<U32> b = optionalU32(block, "block");
  std::optional<Hardware::ChipType> c;
  if (!chip.is_none()) c = chipArgument(chip);
  return fromJson(Checked::whereisJson(a, x, b, c, nullptr));
}

// The chip is checked before the lines, so a bad chip is refused even when lines is bad too. str
// and bytes are iterable but are refused by name, since iterating them gives characters or ints,
// not lines.
py::object whereisLog(const py::handle& lines, const py::handle& chip) {
  const Hardware::ChipType c = chipArgument(chip);
  if (PyUnicode_Check(lines.ptr()) || PyBytes_Check(lines.ptr()) ||
      !py::isinstance<py::iterable>(lines)) {
    throw py::type_error("lines are an iterable of str (a list, or a file opened as text), not " +
                         typeName(lines));
  }
  // A single WriteLog for the chip reads every line in turn, and writes and errors are collected
  // in the order of the lines.
  Checked::WriteLog log(c);
  std::vector<Checked::LogWrite> writes;
  std::vector<Checked::LogError> errors;
  for (const py::handle& line : lines) {
    std::optional<std::variant<Checked::LogWrite, Checked::LogError>> read =
        log.read(textArgument(line, "a line"));
    // An empty result is a line that holds no write, such as a blank line or a # comment; it adds
    // nothing to either list.
    if (!read) continue;
    // A line that cannot be placed becomes an item of errors and reading goes on. A line that is
    // not a str raises a TypeError from textArgument instead and stops the whole call.
    if (auto* error = std::get_if<Checked::LogError>(&*read)) {
      errors.push_back(std::move(*error));
    } else {
      writes.push_back(std::get<Checked::LogWrite>(std::move(*read)));
    }
  }
  return fromJson(Checked::writeLogJson(c, writes, errors));
}

// The table name is checked by Checked::table before either chip is read, so an unknown table is
// reported ahead of a bad chip. Each side's variant is checked on its own against the same table
// name.
py::object diff(const py::handle& table, const py::handle& chip, const py::handle& against,
                const py::handle& variant, const py::handle& againstVariant) {
  const std::string name = textArgument(table, "a table");
  Checked::table(name);
  const Hardware::ChipType from = chipArgument(chip);
  const Hardware::ChipType to = chipArgument(against);
  const Checked::Entry a(name, from, unsignedArgument(variant, "variant"));
  const Checked::Entry b(name, to, unsignedArgument(againstVariant, "variant"));
  return fromJson(Checked::toJson(a, b, Checked::diff(a, b)));
}

}  // namespace

void addPlaces(py::module_& m) {
  // aux, block and chip default to None, which whereis reads as not given.
  m.def("whereis", &whereis, py::arg("address"), py::arg("aux") = py::none(),
        py::arg("block") = py::none(), py::arg("chip") = py::none(),
        "whereis(address, aux=None, block=None, chip=None)\n--\n\n"
        "Every place whose S-channel address is `address` (and whose aux and block are the ones\n"
        "given), on `chip` or on every chip, ordered by chip, table, variant and instance: the\n"
        "object that `corvane-qos whereis ADDRESS --json` prints,\n"
        "  {address (hex text), places: [{table, kind, chip, variant, instance, entry,\n"
        "        arrayIndex, address (hex text), aux, block,\n"
        "        fields: [{name, hwName, offset, width}]}]}.\n"
        "An address where nothing lies is a ValueError, as the tool refuses it.");
  // Both lines and chip are required, with no defaults.
  m.def("whereis_log", &whereisLog, py::arg("lines"), py::arg("chip"),
        "whereis_log(lines, chip)\n--\n\n"
        "Every write of a log or register dump placed on a chip and decoded: lines is an\n"
        "iterable of str (a list, or a file opened as text), one write a line as\n"
        "ADDRESS [AUX BLOCK] WORD..., blank lines and # comments allowed. The object that\n"
        "`corvane-qos whereis --from LOG --json` prints:\n"
        "  {chip, writes: [{line, places: [as whereis, with each field's value and\n"
        "        bitsOutsideFields]}], errors: [{line, message}]}.\n"
        "A line that cannot be placed is an item of errors; the others are still read.");
  // In Python the second variant is named against_variant. Both variants default to 0, so
  // diff(table, a, b) compares variant 0 on each chip.
  m.def("diff", &diff, py::arg("table"), py::arg("chip"), py::arg("against"),
        py::arg("variant") = 0, py::arg("against_variant") = 0,
        "diff(table, chip, against, variant=0, against_variant=0)\n--\n\n"
        "What changes in a table from one chip (and variant) to another, the object that\n"
        "`corvane-qos diff --json` prints:\n"
        "  table, from {chip, variant}, to {chip, variant}, differs,\n"
        "  fields: [{name, change, from {offset, width}, to {offset, width}}] (offset and width\n"
        "        None where the field is absent),\n"
        "  shape: [{what, from, to}] for entries, width, instances, address (hex text),\n"
        "        addressStep and arrayElements that differ.");
}

}  // namespace Corvane::Python
