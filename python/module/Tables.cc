// Tables and entries: the catalogue's tables by name, and an entry object over its own image whose
// fields are read and written by accessor or hardware name.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Common.h"
#include "corvane/checked/Entry.h"
#include "corvane/hardware/TableCatalogue.h"

namespace Corvane::Python {
namespace {

py::object typesModule() { return py::module_::import("corvane._types"); }

py::tuple sortedTuple(std::set<U32> values) {
  return py::tuple(py::cast(std::vector<U32>(values.begin(), values.end())));
}

// corvane.tables(chip=None)
py::list tables(const py::object& chipArg) {
  std::optional<Hardware::ChipType> only;
  if (!chipArg.is_none()) only = chipArgument(chipArg);
  const py::object tableInfo = typesModule().attr("TableInfo");
  const py::object shapeType = typesModule().attr("Shape");
  py::list list;
  for (const Hardware::TableEntry& entry : Hardware::tableCatalogue()) {
    py::list chips, shapes;
    std::set<U32> entries, widths, instances;
    std::set<U16> fieldIndexes;
    for (Hardware::ChipType chip : Hardware::kSupportedChipTypes) {
      if (!Hardware::chipInMask(chip, entry.chips()) || (only && *only != chip)) continue;
      chips.append(std::string(Hardware::chipTypeName(chip)));
      const U32 variants = entry.variants(chip);
      for (U32 v = 0; v < 32; ++v) {
        if (((variants >> v) & 1u) == 0) continue;
        const std::optional<Hardware::TableShape> s = entry.shape(chip, v);
        if (!s) continue;
        py::list fields;
        for (U16 i = 0; i < entry.fieldCount(); ++i) {
          if (entry.placement(i, chip, v)) {
            fields.append(std::string(entry.field(i).name));
            fieldIndexes.insert(i);
          }
        }
        const py::object entriesValue =
            entry.isTable() ? py::object(py::int_(s->entries)) : py::object(py::none());
        shapes.append(shapeType(std::string(Hardware::chipTypeName(chip)), v, entriesValue,
                                s->width, s->instanceCount, s->arrayElements, py::tuple(fields)));
        if (entry.isTable()) entries.insert(s->entries);
        widths.insert(s->width);
        instances.insert(s->instanceCount);
      }
    }
    if (only && chips.empty()) continue;
    py::list fields;
    for (U16 i = 0; i < entry.fieldCount(); ++i) {
      if (!only || fieldIndexes.count(i) != 0) fields.append(std::string(entry.field(i).name));
    }
    list.append(tableInfo(std::string(entry.name()), entry.isTable() ? "table" : "register",
                          py::tuple(chips), sortedTuple(entries), sortedTuple(widths),
                          sortedTuple(instances), py::tuple(fields), py::tuple(shapes)));
  }
  return list;
}

// A field by accessor or hardware name. A field that the chip or variant lacks is as unknown to
// this entry as a misspelt one, so that attribute access behaves as Python expects of a missing
// attribute; the message says why it is absent.
Checked::Field fieldNamed(const Checked::Entry& e, const std::string& name) {
  try {
    return e.field(name);
  } catch (const Checked::BadInput& absent) {
    throw Checked::UnknownName(absent.what());
  }
}

py::int_ get(const Checked::Entry& e, const std::string& name) {
  return fieldValueObject(e.get(fieldNamed(e, name)));
}

void set(Checked::Entry& e, const std::string& name, const py::handle& value) {
  const Checked::Field f = fieldNamed(e, name);
  e.set(f, fieldValueArgument(value, f.info.name));
}

void setWords(Checked::Entry& e, const py::iterable& words) {
  std::vector<U32> image;
  for (const py::handle& word : words) {
    if (!py::isinstance<py::int_>(word) || py::isinstance<py::bool_>(word)) {
      throw py::type_error("an image word is an int");
    }
    const py::int_ n = py::reinterpret_borrow<py::int_>(word);
    if (n < py::int_(0) || n > py::int_(0xffffffffu)) {
      throw Checked::BadInput("bad image word " + py::repr(n).cast<std::string>() +
                              ": expected 0 to 0xffffffff, word 0 first");
    }
    image.push_back(n.cast<U32>());
  }
  e.setWords(image);
}

py::bytes bytesOf(const Checked::Entry& e) {
  const std::vector<U8> bytes = e.bytes();
  return py::bytes(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

py::dict fields(const Checked::Entry& e) {
  py::dict out;
  for (const Checked::Field& f : e.fields()) {
    out[py::str(std::string(f.info.name))] = fieldValueObject(e.get(f));
  }
  return out;
}

py::list layout(const Checked::Entry& e) {
  const py::object fieldType = typesModule().attr("Field");
  py::list out;
  for (const Checked::Field& f : e.fields()) {
    out.append(fieldType(std::string(f.info.name), std::string(f.info.hwName), f.info.id,
                         f.offset, f.width));
  }
  return out;
}

py::object optionalInt(const std::optional<U32>& value) {
  return value ? py::object(py::int_(*value)) : py::object(py::none());
}

py::object address(const Checked::Entry& e, const py::handle& instance, const py::handle& entry,
                   const py::handle& arrayIndex) {
  const Checked::Address a = e.address(e.place(unsignedArgument(instance, "instance"),
                                               unsignedArgument(entry, "entry"),
                                               unsignedArgument(arrayIndex, "array_index")));
  return typesModule().attr("Address")(a.address, optionalInt(a.aux), optionalInt(a.block));
}

std::string repr(const Checked::Entry& e) {
  std::string text = "<corvane.Entry " + e.describe();
  const char* sep = ": ";
  for (const Checked::Field& f : e.fields()) {
    const Checked::FieldValue v = e.get(f);
    if (Checked::bitLength(v) == 0) continue;
    text += sep + std::string(f.info.name) + "=" + Checked::hex(v);
    sep = ", ";
  }
  return text + ">";
}

// The entry of a table on a chip in a variant: the table's name is checked first, then the chip,
// then the variant.
Checked::Entry open(const std::string& table, const py::handle& chip, const py::handle& variant) {
  Checked::table(table);
  const Hardware::ChipType c = chipArgument(chip);
  return Checked::Entry(table, c, unsignedArgument(variant, "variant"));
}

}  // namespace

void addTables(py::module_& m) {
  m.def(
      "tables", &tables, py::arg("chip") = py::none(),
      "tables(chip=None) -> list[TableInfo]\n\n"
      "Every table and register of the catalogue (only those on `chip` when given), each as\n"
      "TableInfo(name, kind, chips, entries, widths, instances, fields, shapes): entries, widths\n"
      "and instances are the distinct values over the chips and variants (entries is empty for\n"
      "a register), and shapes gives each (chip, variant) as Shape(chip, variant, entries,\n"
      "width, instances, array_elements, fields).");

  py::class_<Checked::Entry> entry(m, "Entry", R"doc(
An entry of a table (or a register) on a chip in a variant, over its own zeroed image.

    e = corvane.Entry("EgressEditingTable", "BCM88690_B0")
    e.remarkProfile = 21          # by accessor name
    e["REMARK_PROFILE"]           # or by hardware name, in any letter case -> 21
    e.words, bytes(e)             # the image: 32-bit words (word 0 first) and bytes
    e.address(instance=1, entry=7)  # Address(address, aux, block)

An unknown field, or one the chip or variant lacks, is an UnknownNameError (a KeyError and an
AttributeError); a value wider than its field, a negative one, an index out of range or a wrong
image length is a ValueError.)doc");
  using E = Checked::Entry;
  entry
      .def(py::init(&open), py::arg("table"), py::arg("chip"), py::arg("variant") = 0,
           "Entry(table, chip, variant=0): a zeroed entry; chip by name or number.")
      .def_static(
          "from_words",
          [](const std::string& table, const py::handle& chip, const py::iterable& words,
             const py::handle& variant) {
            E e = open(table, chip, variant);
            setWords(e, words);
            return e;
          },
          py::arg("table"), py::arg("chip"), py::arg("words"), py::arg("variant") = 0,
          "from_words(table, chip, words, variant=0) -> Entry\n\n"
          "An entry holding an image given as 32-bit words, word 0 first.")
      .def_property_readonly(
          "table", on(+[](const E& e) { return std::string(e.table().name()); }),
          "The table's class name.")
      .def_property_readonly(
          "chip", on(+[](const E& e) { return std::string(Hardware::chipTypeName(e.chip())); }),
          "The chip's name.")
      .def_property_readonly(
          "variant", on(+[](const E& e) { return unsigned{e.variant()}; }), "The variant.")
      .def_property_readonly(
          "is_table", on(+[](const E& e) { return e.table().isTable(); }),
          "True for a memory table, False for a register.")
      .def_property_readonly(
          "entries", on(+[](const E& e) { return e.shape().entries; }),
          "The table's entry count on this chip and variant (0 for a register).")
      .def_property_readonly(
          "width", on(+[](const E& e) { return unsigned{e.shape().width}; }),
          "The entry width in 32-bit words.")
      .def_property_readonly(
          "instances", on(+[](const E& e) { return unsigned{e.shape().instanceCount}; }),
          "The number of instances on this chip and variant.")
      .def_property_readonly(
          "array_elements", on(+[](const E& e) { return e.shape().arrayElements; }),
          "The number of array elements (1 unless the register is arrayed).")
      .def_property("words", on(+[](const E& e) { return e.words(); }), on(&setWords),
                    "The image as a list of width 32-bit words, word 0 holding bits 0..31. "
                    "Assigning a list of another length is a ValueError.")
      .def("to_bytes", on(&bytesOf),
           "to_bytes() -> bytes\n\nThe image as bytes: bit i is bit i % 8 of byte i // 8.")
      .def("__bytes__", on(&bytesOf))
      .def("fields", on(&fields),
           "fields() -> dict[str, int]\n\nEvery field of the chip and variant by accessor name, in "
           "bit order.")
      .def("layout", on(&layout),
           "layout() -> list[Field]\n\nThe fields of the chip and variant as Field(name, hw_name, "
           "id, offset, width), in bit order.")
      .def("get", on(&get), py::arg("field"),
           "get(field) -> int\n\nA field by accessor name or hardware name (any letter case).")
      .def("set", on(&set), py::arg("field"), py::arg("value"),
           "set(field, value)\n\nWrites a field by accessor or hardware name; ValueError when the "
           "value is negative or wider than the field.")
      .def("address", on(&address), py::arg("instance") = 0, py::arg("entry") = 0,
           py::arg("array_index") = 0,
           "address(instance=0, entry=0, array_index=0) -> Address\n\n"
           "The S-channel Address(address, aux, block) of an entry of an instance; ValueError "
           "for an index out of range. A register also takes its extra identifier as instance\n"
           "(instance == instances); on a chip with several instances that identifier has an\n"
           "address but no aux and block of its own (None).")
      .def("__getitem__", on(&get))
      .def("__setitem__", on(&set))
      .def("__getattr__", on(&get))
      .def("__setattr__",
           [](const py::object& self, const std::string& name, const py::handle& value) {
             // The class's own properties first (words), then the fields.
             if (py::hasattr(py::type::of(self), name.c_str())) {
               if (PyObject_GenericSetAttr(self.ptr(), py::str(name).ptr(), value.ptr()) != 0) {
                 throw py::error_already_set();
               }
               return;
             }
             set(initialized<E>(self), name, value);
           })
      .def("__dir__",
           [](const py::object& self) {
             py::list names = py::module_::import("builtins").attr("object").attr("__dir__")(self);
             for (const Checked::Field& f : initialized<E>(self).fields()) {
               names.append(std::string(f.info.name));
             }
             return names;
           })
      .def("__eq__",
           [](const py::object& self, const py::object& other) {
             const E& a = initialized<E>(self);
             if (!py::isinstance<E>(other)) return false;
             const E& b = initialized<E>(other);
             return &a.table() == &b.table() && a.chip() == b.chip() &&
                    a.variant() == b.variant() && a.words() == b.words();
           })
      .def("__repr__", on(&repr));
  entry.attr("__hash__") = py::none();
}

}  // namespace Corvane::Python
