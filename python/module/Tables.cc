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
#include "TableLookup.h"
#include "corvane/hardware/EntryImage.h"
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

// An entry of a table on a chip in a variant, over its own zeroed image.
class Entry {
 public:
  Entry(const std::string& table, const py::handle& chip, const py::handle& variant)
      : t_(open(table, chip, variant)) {}

  const Cli::TableOnChip& table() const { return t_; }

  Cli::PlacedField field(const std::string& name) const {
    return checked<UnknownName>([&] { return Cli::findField(t_, name); });
  }

  py::object get(const std::string& name) const {
    const Cli::PlacedField f = field(name);
    const Cli::Value value = Cli::readField(t_, f);
    if (const std::optional<U64> small = Cli::valueU64(value)) return py::int_(*small);
    return py::reinterpret_steal<py::object>(
        PyLong_FromString(Cli::valueHex(value).c_str(), nullptr, 0));
  }

  void set(const std::string& name, const py::handle& value) {
    const Cli::PlacedField f = field(name);
    Cli::Value v{};
    bool small = false;
    if (py::isinstance<py::int_>(value) && !py::isinstance<py::bool_>(value)) {
      const unsigned long long n = PyLong_AsUnsignedLongLong(value.ptr());
      if (n == static_cast<unsigned long long>(-1) && PyErr_Occurred()) {
        PyErr_Clear();  // negative or beyond 64 bits: the text path below says which
      } else {
        v[0] = static_cast<U32>(n);
        v[1] = static_cast<U32>(n >> 32);
        small = true;
      }
    }
    if (!small) {
      // Negative numbers are refused by the tool's check with their decimal text; wide ones are
      // read as hexadecimal, the form a bit field is thought of in.
      std::string text = numberText(value, "a field value");
      if (text.front() != '-') text = py::str(py::module_::import("builtins").attr("hex")(value));
      v = checked<BadInput>([&] { return Cli::parseValue(text, f.field.name); });
    }
    checked<BadInput>([&] { Cli::writeField(t_, f, v); });
  }

  std::vector<U32> words() const { return Hardware::entryWords(*t_.object); }

  void setWords(const py::iterable& words) {
    std::vector<U32> image;
    for (const py::handle& word : words) {
      if (!py::isinstance<py::int_>(word) || py::isinstance<py::bool_>(word)) {
        throw py::type_error("an image word is an int");
      }
      const py::int_ n = py::reinterpret_borrow<py::int_>(word);
      if (n < py::int_(0) || n > py::int_(0xffffffffu)) {
        throw BadInput("bad image word " + py::repr(n).cast<std::string>() +
                       ": expected 0 to 0xffffffff, word 0 first");
      }
      image.push_back(n.cast<U32>());
    }
    const unsigned width = t_.object->width();
    if (image.size() != width) {
      throw BadInput("the image of " + t_.describe() + " is " + std::to_string(width) +
                     (width == 1 ? " word" : " words") + " (word 0 first), not " +
                     std::to_string(image.size()));
    }
    Hardware::entryWordsIs(*t_.object, image);
  }

  py::bytes bytes() const {
    const std::vector<U32> w = words();
    std::string out;
    for (U32 word : w) {
      for (unsigned b = 0; b < 4; ++b) out.push_back(static_cast<char>(word >> (8 * b)));
    }
    return py::bytes(out);
  }

  py::dict fields() const {
    py::dict out;
    for (const Cli::PlacedField& f : Cli::placedFields(t_)) {
      out[py::str(std::string(f.field.name))] = get(std::string(f.field.name));
    }
    return out;
  }

  py::list layout() const {
    const py::object fieldType = typesModule().attr("Field");
    py::list out;
    for (const Cli::PlacedField& f : Cli::placedFields(t_)) {
      out.append(fieldType(std::string(f.field.name), std::string(f.field.hwName), f.field.id,
                           f.offset, f.width));
    }
    return out;
  }

  py::object address(const py::handle& instance, const py::handle& entry,
                     const py::handle& arrayIndex) const {
    const std::string instanceText = numberText(instance, "instance");
    const std::string entryText = numberText(entry, "entry");
    const std::string arrayText = numberText(arrayIndex, "array_index");
    const Cli::EntryPlace place =
        checked<BadInput>([&] { return Cli::entryPlace(t_, instanceText, entryText, arrayText); });
    U32 address = 0, aux = 0, block = 0;
    if (!t_.object->getSchanAddress(address, aux, block, place.instance, place.entry,
                                    place.arrayIndex)) {
      throw BadInput("no address for instance " + std::to_string(place.instance) + " of " +
                     t_.describe());
    }
    static const py::handle addressType = py::object(typesModule().attr("Address")).release();
    return addressType(address, aux, block);
  }

  std::string repr() const {
    std::string text = "<corvane.Entry " + t_.describe();
    const char* sep = ": ";
    for (const Cli::PlacedField& f : Cli::placedFields(t_)) {
      const Cli::Value v = Cli::readField(t_, f);
      if (Cli::bitLength(v) == 0) continue;
      text += sep + std::string(f.field.name) + "=" + Cli::valueHex(v);
      sep = ", ";
    }
    return text + ">";
  }

 private:
  static Cli::TableOnChip open(const std::string& table, const py::handle& chip,
                               const py::handle& variant) {
    checked<UnknownName>([&] { return &Cli::findTableEntry(table); });
    const Hardware::ChipType c = chipArgument(chip);
    const std::string variantText = numberText(variant, "variant");
    return checked<BadInput>([&] { return Cli::openTable(table, c, variantText); });
  }

  Cli::TableOnChip t_;
};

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

  py::class_<Entry> entry(m, "Entry", R"doc(
An entry of a table (or a register) on a chip in a variant, over its own zeroed image.

    e = corvane.Entry("EgressEditingTable", "BCM88690_B0")
    e.remarkProfile = 21          # by accessor name
    e["REMARK_PROFILE"]           # or by hardware name, in any letter case -> 21
    e.words, bytes(e)             # the image: 32-bit words (word 0 first) and bytes
    e.address(instance=1, entry=7)  # Address(address, aux, block)

An unknown field is an UnknownNameError (a KeyError and an AttributeError); a value wider than
its field, a negative one, an index out of range or a wrong image length is a ValueError.)doc");
  entry
      .def(py::init<const std::string&, const py::handle&, const py::handle&>(), py::arg("table"),
           py::arg("chip"), py::arg("variant") = 0,
           "Entry(table, chip, variant=0): a zeroed entry; chip by name or number.")
      .def_static(
          "from_words",
          [](const std::string& table, const py::handle& chip, const py::iterable& words,
             const py::handle& variant) {
            Entry e(table, chip, variant);
            e.setWords(words);
            return e;
          },
          py::arg("table"), py::arg("chip"), py::arg("words"), py::arg("variant") = 0,
          "from_words(table, chip, words, variant=0) -> Entry\n\n"
          "An entry holding an image given as 32-bit words, word 0 first.")
      .def_property_readonly(
          "table", [](const Entry& e) { return std::string(e.table().entry->name()); },
          "The table's class name.")
      .def_property_readonly(
          "chip",
          [](const Entry& e) { return std::string(Hardware::chipTypeName(e.table().chip)); },
          "The chip's name.")
      .def_property_readonly(
          "variant", [](const Entry& e) { return unsigned{e.table().variant}; }, "The variant.")
      .def_property_readonly(
          "is_table", [](const Entry& e) { return e.table().object->isTable(); },
          "True for a memory table, False for a register.")
      .def_property_readonly(
          "entries",
          [](const Entry& e) {
            // A register has no entry count; the object would stop on being asked for one.
            const AsicUtils::AsicBase& object = *e.table().object;
            return object.isTable() ? object.entries() : U32{0};
          },
          "The table's entry count on this chip and variant (0 for a register).")
      .def_property_readonly(
          "width", [](const Entry& e) { return unsigned{e.table().object->width()}; },
          "The entry width in 32-bit words.")
      .def_property_readonly(
          "instances", [](const Entry& e) { return unsigned{e.table().object->instanceCount()}; },
          "The number of instances on this chip and variant.")
      .def_property_readonly(
          "array_elements", [](const Entry& e) { return e.table().object->arrayElements(); },
          "The number of array elements (1 unless the register is arrayed).")
      .def_property("words", &Entry::words, &Entry::setWords,
                    "The image as a list of width 32-bit words, word 0 holding bits 0..31. "
                    "Assigning a list of another length is a ValueError.")
      .def("to_bytes", &Entry::bytes,
           "to_bytes() -> bytes\n\nThe image as bytes: bit i is bit i % 8 of byte i // 8.")
      .def("__bytes__", &Entry::bytes)
      .def("fields", &Entry::fields,
           "fields() -> dict[str, int]\n\nEvery field of the chip and variant by accessor name, in "
           "bit order.")
      .def("layout", &Entry::layout,
           "layout() -> list[Field]\n\nThe fields of the chip and variant as Field(name, hw_name, "
           "id, offset, width), in bit order.")
      .def("get", &Entry::get, py::arg("field"),
           "get(field) -> int\n\nA field by accessor name or hardware name (any letter case).")
      .def("set", &Entry::set, py::arg("field"), py::arg("value"),
           "set(field, value)\n\nWrites a field by accessor or hardware name; ValueError when the "
           "value is negative or wider than the field.")
      .def("address", &Entry::address, py::arg("instance") = 0, py::arg("entry") = 0,
           py::arg("array_index") = 0,
           "address(instance=0, entry=0, array_index=0) -> Address\n\n"
           "The S-channel Address(address, aux, block) of an entry of an instance; ValueError "
           "for an index out of range.")
      .def("__getitem__", &Entry::get)
      .def("__setitem__", &Entry::set)
      .def("__getattr__", &Entry::get)
      .def("__setattr__",
           [](py::object self, const std::string& name, const py::handle& value) {
             // The class's own properties first (words), then the fields.
             if (py::hasattr(py::type::of(self), name.c_str())) {
               if (PyObject_GenericSetAttr(self.ptr(), py::str(name).ptr(), value.ptr()) != 0) {
                 throw py::error_already_set();
               }
               return;
             }
             self.cast<Entry&>().set(name, value);
           })
      .def(
          "__dir__",
          [](const py::object& self) {
            py::list names = py::module_::import("builtins").attr("object").attr("__dir__")(self);
            for (const Cli::PlacedField& f : Cli::placedFields(self.cast<const Entry&>().table())) {
              names.append(std::string(f.field.name));
            }
            return names;
          })
      .def("__eq__",
           [](const Entry& a, const py::object& other) {
             if (!py::isinstance<Entry>(other)) return false;
             const Entry& b = other.cast<const Entry&>();
             return a.table().entry == b.table().entry && a.table().chip == b.table().chip &&
                    a.table().variant == b.table().variant && a.words() == b.words();
           })
      .def("__repr__", &Entry::repr);
  entry.attr("__hash__") = py::none();
}

}  // namespace Corvane::Python
