// Value types of the reflection by name: decoded from their text form and encoded back, with
// their attributes read and written, and their callables called, by name.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Common.h"
#include "corvane/platform/AttrText.h"
#include "corvane/platform/ModuleRegistry.h"
#include "corvane/platform/RangeException.h"

namespace Corvane::Python {
namespace {

const Quor::ModuleRegistry& registry() { return Quor::ModuleRegistry::instance(); }

const Quor::TypeInfo& findType(const std::string& name) {
  if (const Quor::TypeInfo* type = registry().findType(name)) return *type;
  std::vector<std::string_view> names;
  for (const Quor::TypeModule* module : registry().modules()) {
    for (const Quor::TypeInfo& type : module->types()) names.push_back(type.name());
  }
  throw UnknownName("unknown type '" + name + "'" + Cli::didYouMean(name, names) +
                    ": corvane.types() lists them");
}

const Quor::AttributeInfo& findAttribute(const Quor::TypeInfo& type, const std::string& name) {
  if (const Quor::AttributeInfo* attr = type.findAttribute(name)) return *attr;
  std::vector<std::string_view> names;
  for (const Quor::AttributeInfo& attr : type.attributes()) names.push_back(attr.name());
  throw UnknownName("unknown attribute '" + name + "' of " + type.name() +
                    Cli::didYouMean(name, names) + ": dir() of a value lists them");
}

// Runs an operation of the reflection, turning its refusals of text into ValueError and its
// refusals of use (an attribute that cannot be set, a wrong argument) into AttributeError or
// TypeError.
template <class F>
decltype(auto) reflected(std::string_view context, bool writing, F&& operation) {
  const std::string prefix = context.empty() ? "" : std::string(context) + ": ";
  try {
    return operation();
  } catch (const Quor::UnknownNameError& e) {
    throw UnknownName(prefix + e.what());
  } catch (const Quor::AttributeError& e) {
    // Python's own errors for the same misuse: writing a read-only attribute, calling with
    // missing or unknown arguments.
    if (writing) throw py::attribute_error(prefix + e.what());
    throw py::type_error(prefix + e.what());
  } catch (const Quor::ParseError& e) {
    throw BadInput(prefix + e.what());
  } catch (const Pelago::RangeException& e) {
    throw BadInput(prefix + e.what());
  }
}

// Decimal numbers come back as int, everything else (member names, nested values) as text.
py::object attributeValue(const std::string& text) {
  const bool number = !text.empty() && text.size() <= 20 &&
                      text.find_first_not_of("0123456789") == std::string::npos;
  if (number) return py::int_(py::str(text));
  return py::str(text);
}

std::string textOf(const py::handle& value) {
  if (py::isinstance<py::bool_>(value)) {
    return value.cast<bool>() ? "true" : "false";
  }
  return py::str(value).cast<std::string>();
}

// An owned value of a registered type.
class PyValue {
 public:
  PyValue(const Quor::TypeInfo& type, Quor::Value value) : type_(&type), value_(std::move(value)) {}

  static PyValue make(const std::string& typeName, const std::optional<std::string>& text) {
    const Quor::TypeInfo& type = findType(typeName);
    if (type.kind() == Quor::TypeKind::entity) {
      throw BadInput(type.name() +
                     " is an entity type: it has no text form, and entities are not offered in "
                     "Python yet");
    }
    if (!text) return PyValue(type, type.construct());
    try {
      return PyValue(type, type.decode(*text));
    } catch (const Quor::ParseError& e) {
      throw BadInput("bad text for " + type.name() + ": " + e.what());
    } catch (const Pelago::RangeException& e) {
      throw BadInput("bad text for " + type.name() + ": " + e.what());
    }
  }

  const Quor::TypeInfo& type() const { return *type_; }

  py::object get(const std::string& name) {
    const Quor::AttributeInfo& attr = findAttribute(*type_, name);
    switch (attr.kind()) {
      case Quor::AttrKind::constant:
        return attributeValue(attr.constantText());
      case Quor::AttrKind::value:
        return attributeValue(type_->get(value_, name));
      case Quor::AttrKind::callable:
        // Bound by the caller (__getattr__), which holds the value alive.
        break;
      case Quor::AttrKind::set:
        break;
    }
    throw py::type_error("attribute '" + name + "' of " + type_->name() +
                         " is not a stored value or a constant");
  }

  void set(const std::string& name, const py::handle& value) {
    findAttribute(*type_, name);
    const std::string text = textOf(value);
    reflected("", true, [&] { type_->set(value_, name, text); });
  }

  py::object call(const std::string& name, const py::kwargs& kwargs) {
    return callOn(*type_, &value_, name, kwargs);
  }

  static py::object callOn(const Quor::TypeInfo& type, Quor::Value* self, const std::string& name,
                           const py::kwargs& kwargs) {
    const Quor::AttributeInfo& attr = findAttribute(type, name);
    std::vector<std::string> names, texts;
    for (const auto& [key, value] : kwargs) {
      names.push_back(key.cast<std::string>());
      texts.push_back(textOf(value));
    }
    std::vector<Quor::Argument> arguments;
    for (std::size_t i = 0; i < names.size(); ++i) arguments.push_back({names[i], texts[i]});
    const std::optional<std::string> result = reflected(name, false, [&] {
      if (attr.isStatic() || self == nullptr) return type.call(name, arguments);
      return type.call(*self, name, arguments);
    });
    if (!result) return py::none();
    return attributeValue(*result);
  }

  py::dict attributes() const {
    py::dict out;
    for (const Quor::AttributeInfo& attr : type_->attributes()) {
      if (attr.kind() == Quor::AttrKind::value) {
        out[py::str(attr.name())] = attributeValue(type_->get(value_, attr.name()));
      }
    }
    return out;
  }

  std::string text() const { return type_->encode(value_); }
  bool truth() const { return type_->isTrue(value_); }
  bool equal(const PyValue& other) const {
    return type_ == other.type_ && type_->equal(value_, other.value_);
  }
  U64 hash() const {
    if (!type_->hashable()) throw py::type_error("unhashable type: '" + type_->name() + "'");
    return type_->hash(value_);
  }

 private:
  const Quor::TypeInfo* type_;
  Quor::Value value_;
};

py::list types() {
  const py::object typeEntry = py::module_::import("corvane._types").attr("TypeEntry");
  py::list list;
  for (const Quor::TypeModule* module : registry().modules()) {
    for (const Quor::TypeInfo& type : module->types()) {
      list.append(typeEntry(type.name(), module->name(), std::string(Quor::kindName(type.kind()))));
    }
  }
  return list;
}

}  // namespace

void addValues(py::module_& m) {
  m.def("types", &types,
        "types() -> list[TypeEntry]\n\nEvery type of the reflection as TypeEntry(name, module, "
        "kind), kind one of 'enumeration', 'value', 'entity', 'driver'.");
  m.def(
      "value",
      [](const std::string& type, const std::optional<std::string>& text) {
        return PyValue::make(type, text);
      },
      py::arg("type"), py::arg("text") = py::none(),
      "value(type, text=None) -> Value\n\n"
      "A value of a registered type: its default, or decoded from its text form.\n"
      "An unknown type is an UnknownNameError; bad text a ValueError carrying the decoder's "
      "message.");
  m.def(
      "call",
      [](const std::string& type, const std::string& name, const py::kwargs& kwargs) {
        return PyValue::callOn(findType(type), nullptr, name, kwargs);
      },
      py::arg("type"), py::arg("name"),
      "call(type, name, **arguments)\n\nCalls a static callable of a type with its arguments by "
      "name (given as text or numbers); its result as int or text, or None.");

  py::class_<PyValue> value(m, "Value", R"doc(
A value of a type of the reflection.

    key = corvane.value("Corvane::PcpDeiMap", "Corvane::PcpDeiMap(pcp=3, dei=1)")
    key.dei = 0        # attributes by name, written from their text (or a number)
    key.pcp            # -> 3: numbers come back as int, member names as str
    str(key)           # the text form, which value() decodes back to an equal value
)doc");
  value
      .def_property_readonly(
          "type", [](const PyValue& v) { return v.type().name(); }, "The type's qualified name.")
      .def("attributes", &PyValue::attributes,
           "attributes() -> dict\n\nThe stored attributes by name, in declaration order.")
      .def("call", &PyValue::call, py::arg("name"),
           "call(name, **arguments)\n\nCalls a callable of the type on this value.")
      .def("__getattr__",
           [](const py::object& self, const std::string& name) -> py::object {
             PyValue& v = self.cast<PyValue&>();
             const Quor::AttributeInfo& attr = findAttribute(v.type(), name);
             if (attr.kind() != Quor::AttrKind::callable) return v.get(name);
             // A callable comes back bound to this value, holding it alive.
             return py::cpp_function(
                 [self, name](const py::kwargs& kwargs) {
                   return self.cast<PyValue&>().call(name, kwargs);
                 },
                 py::name(name.c_str()));
           })
      .def("__setattr__", &PyValue::set)
      .def("__dir__",
           [](const py::object& self) {
             py::list names = py::module_::import("builtins").attr("object").attr("__dir__")(self);
             for (const Quor::AttributeInfo& attr :
                  self.cast<const PyValue&>().type().attributes()) {
               names.append(attr.name());
             }
             return names;
           })
      .def("__str__", &PyValue::text)
      .def("__repr__", &PyValue::text)
      .def("__bool__", &PyValue::truth)
      .def("__eq__",
           [](const PyValue& a, const py::object& b) {
             return py::isinstance<PyValue>(b) && a.equal(b.cast<const PyValue&>());
           })
      .def("__hash__", &PyValue::hash)
      .def("__copy__", [](const PyValue& v) { return PyValue(v); });
}

}  // namespace Corvane::Python
