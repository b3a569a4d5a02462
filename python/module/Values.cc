// Value types of the reflection by name: decoded from their text form and encoded back, with
// their attributes read and written, and their callables called, by name, through the checked
// layer's reflection (Checked::type, attribute, makeValue, decode, set, call). Values cross into
// Python typed as the layer's Checked::formOf says: bool, int, str, a member of the enumeration's
// IntEnum (built here from the reflection), or a nested Value.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Common.h"
#include "corvane/checked/Reflection.h"

namespace Corvane::Python {
namespace {

// The IntEnum class of each registered enumeration, by qualified type name.
py::dict& enumClasses() {
  static py::dict* classes = new py::dict();  // lives as long as the interpreter's module
  return *classes;
}

py::object enumClass(const Quor::TypeInfo& enumeration) {
  return enumClasses()[py::str(enumeration.name())];
}

// The module attribute of an enumeration: its qualified name without the library's namespace,
// the remaining parts joined ("Corvane::FfcInstructions::Type" -> FfcInstructionsType).
std::string enumName(std::string_view qualified) {
  constexpr std::string_view kLibrary = "Corvane::";
  if (qualified.starts_with(kLibrary)) qualified.remove_prefix(kLibrary.size());
  std::string name;
  for (char c : qualified) {
    if (c != ':') name += c;
  }
  return name;
}

// An owned value of a type of the reflection.
class PyValue {
 public:
  PyValue(const Quor::TypeInfo& type, Quor::Value value) : type_(&type), value_(std::move(value)) {}

  const Quor::TypeInfo& type() const { return *type_; }
  Quor::Value& value() { return value_; }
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

// A Python object of the text of a value of the type named typeName: an attribute's, a constant's
// or a callable's result. `record` is the type's record where the caller has it.
py::object typedObject(std::string_view typeName, const Quor::TypeInfo* record,
                       const std::string& text) {
  switch (Checked::formOf(typeName)) {
    case Checked::Form::boolean:
      return py::bool_(Checked::booleanOf(text));
    case Checked::Form::number:
      return py::int_(Checked::numberOf(text));
    case Checked::Form::text:
      return py::str(Checked::stringOf(text));
    case Checked::Form::member: {
      const Quor::TypeInfo& t = Checked::type(typeName);
      return enumClass(t)(Checked::memberNumber(t, text));
    }
    case Checked::Form::value:
      break;
  }
  if (record == nullptr) record = Checked::findType(typeName);
  if (record == nullptr) return py::str(text);  // a type with no record: its text
  return py::cast(PyValue(*record, Checked::decode(*record, text)));
}

std::string nameOfEnum(const py::handle& cls) { return py::str(cls.attr("__name__")); }

// The text form of a Python object given for a value of the type named typeName (an attribute
// written, an argument), `what` naming it in messages: a bool for a boolean, an int for a
// number, a str for a string, a member (or its name or int) for an enumeration's member, a Value
// of the type (or its text, or a number for a type written as one) for any other.
std::string textOf(std::string_view valueType, const py::handle& object, std::string_view what) {
  const std::string name(what);
  switch (Checked::formOf(valueType)) {
    case Checked::Form::boolean:
      return Checked::booleanText(boolArgument(object, name));
    case Checked::Form::number: {
      const py::object number = integer(object);
      if (!number) throw py::type_error(name + " is an int, not " + typeName(object));
      if (py::reinterpret_borrow<py::int_>(number) < py::int_(0)) {
        throw Checked::negativeNumber("value", std::string(py::str(number)), name);
      }
      // Decimal, however large: the type's decoder refuses any number beyond its bound with one
      // message.
      return py::str(number);
    }
    case Checked::Form::text:
      return Checked::stringText(textArgument(object, name));
    case Checked::Form::member: {
      const Quor::TypeInfo& t = Checked::type(valueType);
      const py::object cls = enumClass(t);
      if (PyUnicode_Check(object.ptr())) return utf8(object, name);
      if (py::isinstance<PyValue>(object) && &initialized<PyValue>(object).type() == &t) {
        return initialized<PyValue>(object).text();
      }
      const py::object intEnum = py::module_::import("enum").attr("IntEnum");
      const bool otherMember = py::isinstance(object, intEnum) && !py::isinstance(object, cls);
      if (integer(object) && !otherMember) {
        return Checked::memberText(t, unsignedArgument(object, name));
      }
      throw py::type_error(
          name + " is a " + nameOfEnum(cls) + " member (or its name or int), not " +
          (otherMember ? nameOfEnum(py::type::of(object)) + " member" : typeName(object)));
    }
    case Checked::Form::value:
      break;
  }
  if (py::isinstance<PyValue>(object)) {
    const PyValue& v = initialized<PyValue>(object);
    if (v.type().name() == valueType) return v.text();
    throw py::type_error(name + " is a " + std::string(valueType) + ", not a " + v.type().name());
  }
  if (PyUnicode_Check(object.ptr())) return utf8(object, name);
  // A type written as a number (a chip revision).
  if (const py::object number = integer(object)) return py::str(number);
  throw py::type_error(name + " is a " + std::string(valueType) + " (a Value, or its text), not " +
                       typeName(object));
}

py::object attributeObject(const PyValue& v, const Quor::AttributeInfo& attr) {
  if (attr.kind() == Quor::AttrKind::constant) {
    return typedObject(attr.typeName(), &Checked::attributeType(attr), attr.constantText());
  }
  return typedObject(attr.typeName(), &Checked::attributeType(attr),
                     v.type().get(const_cast<PyValue&>(v).value(), attr.name()));
}

py::object get(const PyValue& v, const std::string& name) {
  const Quor::AttributeInfo& attr = Checked::attribute(v.type(), name);
  if (attr.kind() == Quor::AttrKind::value || attr.kind() == Quor::AttrKind::constant) {
    return attributeObject(v, attr);
  }
  throw py::type_error("attribute '" + name + "' of " + v.type().name() +
                       " is not a stored value or a constant");
}

void set(PyValue& v, const std::string& name, const py::handle& object) {
  const Quor::AttributeInfo& attr = Checked::attribute(v.type(), name);
  if (attr.kind() == Quor::AttrKind::callable) {
    throw py::attribute_error("attribute '" + name + "' of " + v.type().name() +
                              " is callable: it cannot be written");
  }
  const std::string text = textOf(attr.typeName(), object, name);
  try {
    Checked::set(v.type(), v.value(), name, text);
  } catch (const Checked::BadUse& e) {
    // Python's own error for writing an attribute that cannot be written.
    throw py::attribute_error(messageOf(e));
  }
}

py::object callOn(const Quor::TypeInfo& type, Quor::Value* self, const std::string& name,
                  const py::kwargs& kwargs) {
  const Quor::AttributeInfo& attr = Checked::attribute(type, name);
  std::vector<std::string> names, texts;
  for (const auto& [key, value] : kwargs) {
    names.push_back(utf8(key, "an argument's name"));
    const Quor::ArgumentInfo* argument = nullptr;
    for (const Quor::ArgumentInfo& a : attr.arguments()) {
      if (a.name == names.back()) argument = &a;
    }
    // An argument the callable does not take is the layer's to refuse, by name.
    texts.push_back(argument != nullptr ? textOf(argument->typeName, value, argument->name)
                                        : std::string());
  }
  std::vector<Quor::Argument> arguments;
  for (std::size_t i = 0; i < names.size(); ++i) arguments.push_back({names[i], texts[i]});
  const std::optional<std::string> result = Checked::call(type, self, name, arguments);
  if (!result) return py::none();
  return typedObject(attr.typeName(), nullptr, *result);
}

py::dict attributes(const PyValue& v) {
  py::dict out;
  for (const Quor::AttributeInfo& attr : v.type().attributes()) {
    if (attr.kind() == Quor::AttrKind::value || attr.kind() == Quor::AttrKind::constant) {
      out[py::str(attr.name())] = attributeObject(v, attr);
    }
  }
  return out;
}

// The attributes as JSON takes them, as the tool writes a value: an enumeration's member by its
// name, a nested value as its own dict.
py::dict toDict(const PyValue& v) {
  const py::object enumType = py::module_::import("enum").attr("Enum");
  py::dict out;
  for (const auto& [name, object] : attributes(v)) {
    if (py::isinstance(object, enumType)) {
      out[name] = object.attr("name");
    } else if (py::isinstance<PyValue>(object)) {
      out[name] = toDict(initialized<PyValue>(object));
    } else {
      out[name] = object;
    }
  }
  return out;
}

// "<Corvane::QosVarType qosVarTypeMplsTc>", "<Corvane::PcpDeiMap(pcp=3, dei=1)>", and the type
// alone for one whose text is empty (a holder of constants).
std::string valueRepr(const PyValue& v) {
  const std::string text = v.text();
  const std::string& type = v.type().name();
  if (text.empty()) return "<" + type + ">";
  if (text.starts_with(type + "(")) return "<" + text + ">";
  return "<" + type + " " + text + ">";
}

using Checked::htmlEscaped;

// For notebooks: the type and every stored attribute and constant with its type and text.
std::string valueHtml(PyValue& v) {
  std::string out = "<div class=\"corvane\">" + std::string(kHtmlStyle) + "<p><code>" +
                    htmlEscaped(v.type().name()) +
                    "</code></p>\n<table><tr><th>attribute</th><th>kind</th><th>type</th>"
                    "<th>value</th></tr>\n";
  for (const Quor::AttributeInfo& attr : v.type().attributes()) {
    std::string text;
    if (attr.kind() == Quor::AttrKind::value) {
      text = v.type().get(v.value(), attr.name());
    } else if (attr.kind() == Quor::AttrKind::constant) {
      text = attr.constantText();
    } else {
      continue;
    }
    out += "<tr><td>" + htmlEscaped(attr.name()) + "</td><td>" +
           std::string(Checked::kindName(attr.kind())) + "</td><td>" +
           htmlEscaped(attr.typeName()) + "</td><td><code>" + htmlEscaped(text) +
           "</code></td></tr>\n";
  }
  return out + "</table></div>";
}

// The number of a value that is one (int(v)): an enumeration's member, or a value whose text is
// a decimal number (a callable's hardware value); a TypeError for any other.
py::int_ number(const PyValue& v) {
  if (v.type().kind() == Quor::TypeKind::enumeration) {
    return py::int_(Checked::memberNumber(v.type(), v.text()));
  }
  const std::string text = v.text();
  if (text.empty() || text.size() > 40 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    throw py::type_error("int() of a " + v.type().name() +
                         ": only an enumeration's value or a number is an int");
  }
  return py::int_(py::str(text));
}

void setAttribute(const py::handle& self, const py::handle& name, const py::handle& object) {
  set(initialized<PyValue>(self), textArgument(name, "an attribute's name"), object);
}

// pickle.dumps(v) and copy.copy(v): Value(type, text), or Value(type) for a value without text
// (a holder of constants).
py::object reduceValue(const py::object& self) {
  const PyValue& v = initialized<PyValue>(self);
  const std::string text = v.text();
  return py::make_tuple(py::type::of(self), text.empty() ? py::make_tuple(v.type().name())
                                                         : py::make_tuple(v.type().name(), text));
}

py::list types() {
  const py::object typeEntry = py::module_::import("corvane._types").attr("TypeEntry");
  py::list list;
  for (const Quor::TypeModule* module : Checked::modules()) {
    for (const Quor::TypeInfo& type : module->types()) {
      list.append(
          typeEntry(type.name(), module->name(), std::string(Checked::kindName(type.kind()))));
    }
  }
  return list;
}

// value(type, text=None)
PyValue makeValue(const py::handle& typeArg, const py::handle& text) {
  const Quor::TypeInfo& type = Checked::type(textArgument(typeArg, "a type"));
  if (text.is_none()) return PyValue(type, Checked::makeValue(type));
  if (type.kind() == Quor::TypeKind::enumeration) {
    return PyValue(type, Checked::decode(type, textOf(type.name(), text, "text")));
  }
  return PyValue(type, Checked::decode(type, textArgument(text, "text")));
}

void addEnumerations(py::module_& m) {
  const py::object intEnum = py::module_::import("enum").attr("IntEnum");
  for (const Quor::TypeModule* module : Checked::modules()) {
    for (const Quor::TypeInfo& type : module->types()) {
      if (type.kind() != Quor::TypeKind::enumeration) continue;
      py::list members;
      for (const Quor::EnumMember<unsigned char>& member : type.members()) {
        members.append(py::make_tuple(std::string(member.name), unsigned{member.value}));
      }
      const std::string name = enumName(type.name());
      py::object cls =
          intEnum(name, members, py::arg("module") = "corvane", py::arg("qualname") = name);
      cls.attr("__doc__") = "The enumeration " + type.name() + " of module " + module->name() +
                            ", built from the reflection.";
      enumClasses()[py::str(type.name())] = cls;
      m.attr(name.c_str()) = cls;
    }
  }
}

}  // namespace

void addValues(py::module_& m) {
  addEnumerations(m);
  m.def(
      "enumeration",
      [](const py::handle& name) {
        const Quor::TypeInfo& type = Checked::type(textArgument(name, "a type"));
        if (type.kind() != Quor::TypeKind::enumeration) {
          throw py::type_error(
              type.name() + (type.kind() == Quor::TypeKind::entity ? " is an " : " is a ") +
              std::string(Checked::kindName(type.kind())) + " type, not an enumeration");
        }
        return enumClass(type);
      },
      py::arg("type"),
      "enumeration(type)\n--\n\n"
      "The IntEnum of an enumeration of the reflection by its qualified name\n"
      "(\"Corvane::QosVarType\" -> corvane.QosVarType).");
  m.def("types", &types,
        "types()\n--\n\nEvery type of the reflection as TypeEntry(name, module, kind), kind one "
        "of 'enumeration', 'value', 'entity', 'driver'. Each enumeration is also an IntEnum of\n"
        "this module, named without the 'Corvane::' prefix (corvane.QosVarType).");
  m.def("value", &makeValue, py::arg("type"), py::arg("text") = py::none(),
        "value(type, text=None)\n--\n\n"
        "A value of a registered type: its default, or decoded from its text form (for an\n"
        "enumeration also a member or its int).\n"
        "An unknown type is an UnknownNameError; bad text a ValueError carrying the decoder's "
        "message; an entity type, which has no value of its own, a TypeError.");
  m.def(
      "call",
      [](const py::handle& type, const py::handle& name, const py::kwargs& kwargs) {
        return callOn(Checked::type(textArgument(type, "a type")), nullptr,
                      textArgument(name, "a callable's name"), kwargs);
      },
      py::arg("type"), py::arg("name"),
      "call(type, name, **arguments)\n--\n\n"
      "Calls a static callable of a type with its arguments by name, typed as attributes are\n"
      "(bool, int, str, an enumeration's member, name or int, a Value or its text); its result\n"
      "typed the same way, or None. Arguments the callable cannot take (a chip revision it does\n"
      "not support, a ...Count member) are a ValueError; missing or unknown arguments a "
      "TypeError.");

  py::class_<PyValue> value(m, "Value", py::is_final(),
                            R"doc(A value of a type of the reflection (made by corvane.value()).

    key = corvane.value("Corvane::PcpDeiMap", "Corvane::PcpDeiMap(pcp=3, dei=1)")
    key.dei = 0        # attributes by name, typed: bool, int, str, enum member or Value
    key.pcp            # -> 3
    str(key)           # the text form, which value() decodes back to an equal value
    repr(key)          # <Corvane::PcpDeiMap(pcp=3, dei=0)>
)doc");
  value
      .def(py::init(&makeValue), py::arg("type"), py::arg("text") = py::none(),
           "__init__(self, type, text=None)\n--\n\nThe same as corvane.value(type, text).")
      .def_property_readonly("type", on(+[](const PyValue& v) { return v.type().name(); }),
                             "The type's qualified name.")
      .def("attributes", on(&attributes),
           "attributes(self)\n--\n\nThe stored attributes and constants by name, in declaration "
           "order, typed.")
      .def("to_dict", on(&toDict),
           "to_dict(self)\n--\n\nThe attributes as JSON takes them: an enumeration's member by "
           "its name,\na nested value as its own dict (json.dumps(v.to_dict())).")
      .def(
          "call",
          [](const py::object& self, const py::handle& name, const py::kwargs& kwargs) {
            PyValue& v = initialized<PyValue>(self);
            return callOn(v.type(), &v.value(), textArgument(name, "a callable's name"), kwargs);
          },
          py::arg("name"),
          "call(self, name, **arguments)\n--\n\nCalls a callable of the type on this value.")
      .def("__getattr__",
           [](const py::object& self, const py::handle& nameObject) -> py::object {
             const PyValue& v = initialized<PyValue>(self);
             const std::string name = textArgument(nameObject, "an attribute's name");
             const Quor::AttributeInfo& attr = Checked::attribute(v.type(), name);
             if (attr.kind() != Quor::AttrKind::callable) return get(v, name);
             // A callable comes back bound to this value, holding it alive; it takes its
             // arguments by keyword only.
             py::cpp_function bound(
                 [self, name](const py::kwargs& kwargs) {
                   PyValue& v = initialized<PyValue>(self);
                   return callOn(v.type(), &v.value(), name, kwargs);
                 },
                 py::name(name.c_str()));
             plainArgumentErrors(bound);
             return py::object(bound);
           })
      .def(
          "__dir__",
          [](const py::object& self) {
            py::list names = py::module_::import("builtins").attr("object").attr("__dir__")(self);
            for (const Quor::AttributeInfo& attr : initialized<PyValue>(self).type().attributes()) {
              names.append(attr.name());
            }
            return names;
          })
      .def("__str__", on(+[](const PyValue& v) { return v.text(); }))
      .def("__repr__", on(&valueRepr))
      .def("_repr_html_", on(&valueHtml))
      .def("__bool__", on(+[](const PyValue& v) { return v.truth(); }))
      .def("__int__", on(&number))
      .def("__index__", on(&number))
      .def("__eq__",
           [](const py::object& self, const py::object& other) -> py::object {
             const PyValue& a = initialized<PyValue>(self);
             if (py::isinstance<PyValue>(other))
               return py::bool_(a.equal(initialized<PyValue>(other)));
             // An enumeration's value is its member, and so the member's int: one value, one form.
             const py::object n = integer(other);
             if (n && a.type().kind() == Quor::TypeKind::enumeration) {
               return py::bool_(number(a).equal(n));
             }
             return py::reinterpret_borrow<py::object>(Py_NotImplemented);
           })
      .def("__hash__", on(+[](const PyValue& v) -> py::object {
             if (v.type().kind() == Quor::TypeKind::enumeration)
               return py::int_(py::hash(number(v)));
             return py::int_(v.hash());
           }))
      .def("__copy__", on(+[](const PyValue& v) { return PyValue(v); }))
      .def("__deepcopy__", on(+[](const PyValue& v, const py::handle&) { return PyValue(v); }),
           py::arg("memo"));
  finishClass(value, &reduceValue);
  auto* type = reinterpret_cast<PyTypeObject*>(value.ptr());
  type->tp_setattro = &setAttributeSlot<&setAttribute>;
  PyType_Modified(type);
}

}  // namespace Corvane::Python
