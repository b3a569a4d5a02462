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

namespace Corvane::Python {
namespace {

py::object fromJson(const std::string& text) {
  return py::module_::import("json").attr("loads")(text);
}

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
}

}  // namespace Corvane::Python
