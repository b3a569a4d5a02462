// Value types of the reflection by name: decoded from their text form and encoded back, with
// their attributes read and written, and their callables called, by name, through the checked
// layer's reflection (Checked::type, attribute, makeValue, decode, set, call).

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Common.h"
#include "corvane/checked/Reflection.h"
#include "corvane/platform/ModuleRegistry.h"

namespace Corvane::Python {
namespace {

const Quor::ModuleRegistry& registry() { return Quor::ModuleRegistry::instance(); }

// Decimal numbers come back as int, everything else (member names, nested values) as text.
py::object attributeValue(const std::string& text) {
  const bool number = !text.empty() && text.size() <= 20 &&
                      text.find_first_not_of("0123456789") == std::string::npos;
  if (number) return py::int_(py::str(text));
  return py::str(text);
}

// A Python object as the text form the reflection decodes: True and False as true and false,
// anything else as str() gives it.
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
    const Quor::TypeInfo& type = Checked::type(typeName);
    if (!text) return PyValue(type, Checked::makeValue(type));
    return PyValue(type, Checked::decode(type, *text));
  }

  const Quor::TypeInfo& type() const { return *type_; }

  py::object get(const std::string& name) const {
    const Quor::AttributeInfo& attr = Checked::attribute(*type_, name);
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
    const std::string text = textOf(value);
    try {
      Checked::set(*type_, value_, name, text);
    } catch (const Checked::BadUse& e) {
      // Python's own error for writing an attribute that cannot be written.
      throw py::attribute_error(messageOf(e));
    }
  }

  py::object call(const std::string& name, const py::kwargs& kwargs) {
    return callOn(*type_, &value_, name, kwargs);
  }

  static py::object callOn(const Quor::TypeInfo& type, Quor::Value* self, const std::string& name,
                           const py::kwargs& kwargs) {
    std::vector<std::string> names, texts;
    for (const auto& [key, value] : kwargs) {
      names.push_back(key.cast<std::string>());
      texts.push_back(textOf(value));
    }
    std::vector<Quor::Argument> arguments;
    for (std::size_t i = 0; i < names.size(); ++i) arguments.push_back({names[i], texts[i]});
    const std::optional<std::string> result = Checked::call(type, self, name, arguments);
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
      "message; an entity type, which has no value of its own, a TypeError.");
  m.def(
      "call",
      [](const std::string& type, const std::string& name, const py::kwargs& kwargs) {
        return PyValue::callOn(Checked::type(type), nullptr, name, kwargs);
      },
      py::arg("type"), py::arg("name"),
      "call(type, name, **arguments)\n\nCalls a static callable of a type with its arguments by "
      "name (given as text or numbers); its result as int or text, or None.\n"
      "Arguments the callable cannot take (a chip revision it does not support, a ...Count\n"
      "member) are a ValueError; missing or unknown arguments a TypeError.");

  py::class_<PyValue> value(m, "Value", R"doc(
A value of a type of the reflection.

    key = corvane.value("Corvane::PcpDeiMap", "Corvane::PcpDeiMap(pcp=3, dei=1)")
    key.dei = 0        # attributes by name, written from their text (or a number)
    key.pcp            # -> 3: numbers come back as int, member names as str
    str(key)           # the text form, which value() decodes back to an equal value
)doc");
  value
      .def_property_readonly(
          "type", on(+[](const PyValue& v) { return v.type().name(); }),
          "The type's qualified name.")
      .def("attributes", on(+[](const PyValue& v) { return v.attributes(); }),
           "attributes() -> dict\n\nThe stored attributes by name, in declaration order.")
      .def("call",
           on(+[](PyValue& v, const std::string& name, const py::kwargs& kwargs) {
             return v.call(name, kwargs);
           }),
           py::arg("name"), "call(name, **arguments)\n\nCalls a callable of the type on this value.")
      .def("__getattr__",
           [](const py::object& self, const std::string& name) -> py::object {
             const PyValue& v = initialized<PyValue>(self);
             const Quor::AttributeInfo& attr = Checked::attribute(v.type(), name);
             if (attr.kind() != Quor::AttrKind::callable) return v.get(name);
             // A callable comes back bound to this value, holding it alive.
             return py::cpp_function(
                 [self, name](const py::kwargs& kwargs) {
                   return initialized<PyValue>(self).call(name, kwargs);
                 },
                 py::name(name.c_str()));
           })
      .def("__setattr__",
           on(+[](PyValue& v, const std::string& name, const py::handle& value) {
             v.set(name, value);
           }))
      .def("__dir__",
           [](const py::object& self) {
             py::list names = py::module_::import("builtins").attr("object").attr("__dir__")(self);
             for (const Quor::AttributeInfo& attr : initialized<PyValue>(self).type().attributes()) {
               names.append(attr.name());
             }
             return names;
           })
      .def("__str__", on(+[](const PyValue& v) { return v.text(); }))
      .def("__repr__", on(+[](const PyValue& v) { return v.text(); }))
      .def("__bool__", on(+[](const PyValue& v) { return v.truth(); }))
      .def("__eq__",
           [](const py::object& self, const py::object& other) {
             const PyValue& a = initialized<PyValue>(self);
             return py::isinstance<PyValue>(other) && a.equal(initialized<PyValue>(other));
           })
      .def("__hash__", on(+[](const PyValue& v) { return v.hash(); }))
      .def("__copy__", on(+[](const PyValue& v) { return PyValue(v); }));
}

}  // namespace Corvane::Python
