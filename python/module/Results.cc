// The finished results of the computations as plain Python objects: one function per computation
// of the library's list (Checked::computations()), its parameters, defaults and docstring made from
// the registration. Each returns the library's one JSON form of the result (what
// `corvane-qos ... --json` prints) read by Python's json module, so the dict is the tool's object
// key for key.

#include <pybind11/pybind11.h>

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "Common.h"
#include "corvane/checked/Computations.h"
#include "corvane/checked/Verify.h"

namespace Corvane::Python {
namespace {

// Binds Python's arguments to the computation's options as Python itself binds a def's
// parameters: by position in the registration's order, or by keyword; the TypeErrors are
// Python's own wording.
std::vector<py::handle> bind(const Checked::Computation& c, const py::args& args,
                             const py::kwargs& kwargs) {
  const std::string function = c.pythonName() + "()";
  const std::size_t count = c.options.size();
  if (args.size() > count) {
    std::size_t required = 0;
    for (const Checked::ComputationOption& o : c.options) required += o.required() ? 1 : 0;
    const std::string takes =
        required == count ? std::to_string(count)
                          : "from " + std::to_string(required) + " to " + std::to_string(count);
    throw py::type_error(function + " takes " + takes + " positional argument" +
                         (count == 1 ? "" : "s") + " but " + std::to_string(args.size()) +
                         (args.size() == 1 ? " was" : " were") + " given");
  }
  std::vector<py::handle> given(count);
  for (std::size_t i = 0; i < args.size(); ++i) given[i] = args[i];
  for (const auto& [key, value] : kwargs) {
    const std::string name = py::str(key);
    std::size_t i = 0;
    while (i < count && c.options[i].pythonName() != name) ++i;
    if (i == count) {
      throw py::type_error(function + " got an unexpected keyword argument '" + name + "'");
    }
    if (given[i])
      throw py::type_error(function + " got multiple values for argument '" + name + "'");
    given[i] = value;
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (!given[i] && c.options[i].required()) {
      throw py::type_error(function + " missing required argument: '" + c.options[i].pythonName() +
                           "'");
    }
  }
  return given;
}

py::object compute(const Checked::Computation& c, const py::args& args, const py::kwargs& kwargs) {
  const std::vector<py::handle> given = bind(c, args, kwargs);
  Checked::ComputationArguments arguments(c, chipArgument(given[0]));
  for (std::size_t i = 1; i < c.options.size(); ++i) {
    const Checked::ComputationOption& option = c.options[i];
    if (!given[i]) continue;
    arguments.set(option.name, option.kind == Checked::OptionKind::flag
                                   ? U64{boolArgument(given[i], option.pythonName())}
                                   : unsignedArgument(given[i], option.noun));
  }
  return fromJson(c.run(arguments));
}

// The docstring: the signature line Python's inspect reads, the summary, the keys of the result
// and what is refused.
std::string docstring(const Checked::Computation& c) {
  std::string text = c.pythonSignature() + "\n--\n\n" + std::string(c.summary) + ".\n";
  for (const Checked::ComputationOption& o : c.options) {
    text += "  " + o.pythonName() + ": " + std::string(o.help) + "\n";
  }
  text += "Returns the object that `corvane-qos " + std::string(c.name) + " --json` prints:\n" +
          std::string(c.keys) + "\nValueError for " + std::string(c.refusals);
  return text;
}

// The computations' options as keywords (named_fwd_plus1_rewrite=True, app=[0, 2], variant=1):
// a flag takes a bool, a number an int or a list of ints.
Checked::ProgramOptions programOptions(const char* function, const py::kwargs& kwargs) {
  Checked::ProgramOptions options;
  for (const auto& [key, value] : kwargs) {
    const std::string name = py::str(key);
    const Checked::ComputationOption* option = nullptr;
    for (const Checked::Computation& c : Checked::computations()) {
      for (const Checked::ComputationOption& o : c.options) {
        if (o.kind != Checked::OptionKind::chip && o.pythonName() == name) option = &o;
      }
    }
    if (option == nullptr) {
      throw py::type_error(std::string(function) + "() got an unexpected keyword argument '" +
                           name + "'");
    }
    std::vector<U64>& values = options.values[std::string(option->name)];
    if (option->kind == Checked::OptionKind::flag) {
      if (boolArgument(value, name)) values.push_back(1);
    } else if (py::isinstance<py::list>(value) || py::isinstance<py::tuple>(value)) {
      for (const py::handle& item : value) values.push_back(unsignedArgument(item, option->noun));
    } else {
      values.push_back(unsignedArgument(value, option->noun));
    }
  }
  return options;
}

py::object program(const py::handle& chip, const py::kwargs& kwargs) {
  const Hardware::ChipType c = chipArgument(chip);
  return fromJson(Checked::programJson(c, Checked::program(c, programOptions("program", kwargs))));
}

py::object verify(const py::handle& chip, const py::handle& lines, const py::kwargs& kwargs) {
  const Hardware::ChipType c = chipArgument(chip);
  if (PyUnicode_Check(lines.ptr()) || PyBytes_Check(lines.ptr()) ||
      !py::isinstance<py::iterable>(lines)) {
    throw py::type_error("lines are an iterable of str (a list, or a file opened as text), not " +
                         typeName(lines));
  }
  Checked::Verifier verifier(c, programOptions("verify", kwargs));
  for (const py::handle& line : lines) verifier.read(textArgument(line, "a line"));
  return fromJson(Checked::toJson(verifier.finish()));
}

}  // namespace

void addResults(py::module_& m) {
  // pybind11 keeps a pointer to each docstring: they live as long as the module.
  static std::deque<std::string> docstrings;
  // The list itself, for the test that holds the stub to it: each function's name and the
  // TypedDict of its result.
  py::list listed;
  for (const Checked::Computation& c : Checked::computations()) {
    listed.append(py::make_tuple(c.pythonName(), std::string(c.resultType)));
    const std::string& doc = docstrings.emplace_back(docstring(c));
    m.def(
        c.pythonName().c_str(),
        [&c](const py::args& args, const py::kwargs& kwargs) { return compute(c, args, kwargs); },
        doc.c_str());
  }
  m.attr("_computations") = listed;

  m.def("program", &program, py::arg("chip"),
        "program(chip, **options)\n--\n\n"
        "The finished writes of every computation for a chip, the object that\n"
        "`corvane-qos program --json` prints: {chip, toggle, groups: [{computation, arguments,\n"
        "writes: [{table, variant, instance, address, aux, block, image}], notes}]}.\n"
        "options are the computations' own (named_fwd_plus1_rewrite=True, variant=1,\n"
        "app=[0, 2], dei=True); a number may be a list, each value computed; a required one\n"
        "not given (app) is computed for each of its values.");
  m.def("verify", &verify, py::arg("chip"), py::arg("lines"),
        "verify(chip, lines, **options)\n--\n\n"
        "A write log or register dump checked against the finished writes of every computation:\n"
        "lines is an iterable of str, one write a line as ADDRESS [AUX BLOCK] WORD... (the last\n"
        "write to a place wins). The object that `corvane-qos verify --json` prints:\n"
        "  {chip, toggle, clean, matches, differences, missing, words, notChecked, errors,\n"
        "   errorsNotKept, notes}, each checked write with its differences in the model's terms.\n"
        "options as program().");
}

}  // namespace Corvane::Python
