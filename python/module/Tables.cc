// Tables and entries: the catalogue's tables by name, and an entry object over its own image that
// behaves as a mutable mapping of field name to int, its fields also read and written as
// attributes.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Common.h"
#include "corvane/checked/BitMap.h"
#include "corvane/checked/Entry.h"

namespace Corvane::Python {
namespace {

using E = Checked::Entry;

// Imported by name on each call; after the first import Python returns the same module object from
// sys.modules, so repeated calls do not reload the module.
py::object typesModule() { return py::module_::import("corvane._types"); }

// Converts the vector to a Python list of int and then freezes it as a tuple, so TableInfo holds
// immutable sequences.
py::tuple numbers(const std::vector<U32>& values) { return py::tuple(py::cast(values)); }

// corvane.tables(chip=None)
py::list tables(const py::object& chipArg) {
  // Left empty when chip is None, so every call to Checked::summary below covers all chips.
  std::optional<Hardware::ChipType> only;
  if (!chipArg.is_none()) only = chipArgument(chipArg);
  const py::object tableInfo = typesModule().attr("TableInfo");
  const py::object shapeType = typesModule().attr("Shape");
  py::list list;
  for (const Checked::Table& t : Checked::tables()) {
    // With `only` set, the summary covers just that chip; its chips, shapes, entries, widths,
    // instances and fields then describe that chip alone.
    const Checked::TableSummary s = Checked::summary(t, only);
    // Skips a table that the summary gives no chip for, such as one absent from the chip asked
    // for, so the result lists only tables that exist there.
    if (s.chips.empty()) continue;
    py::list chips, shapes;
    for (Hardware::ChipType chip : s.chips) chips.append(std::string(Hardware::chipTypeName(chip)));
    for (const Checked::ShapeOn& on : s.shapes) {
      py::list fields;
      // The shape's fields are indices into the table's field list, turned into names here in the
      // summary's order.
      for (U16 i : on.fields) fields.append(std::string(t.field(i).name));
      // A register has no entry count, so its Shape carries None where a memory table carries its
      // number of entries.
      const py::object entriesValue =
          t.isTable() ? py::object(py::int_(on.shape.entries)) : py::object(py::none());
      // Shape's positional arguments are chip name, variant, entries, width, instance count, array
      // elements and field names, in this order.
      shapes.append(shapeType(std::string(Hardware::chipTypeName(on.chip)), unsigned{on.variant},
                              entriesValue, on.shape.width, on.shape.instanceCount,
                              on.shape.arrayElements, py::tuple(fields)));
    }
    // With a chip filter, the fields listed are only those the summary reports for that chip.
    // Without one, they are all of the table's fields by index, whichever chips carry them.
    py::list fields;
    if (only) {
      for (U16 i : s.fields) fields.append(std::string(t.field(i).name));
    } else {
      for (U16 i = 0; i < t.fieldCount(); ++i) fields.append(std::string(t.field(i).name));
    }
    // TableInfo's positional order is name, kind, chips, entries, widths, instances, fields,
    // shapes, matching the docstring given to tables().
    list.append(tableInfo(std::string(t.name()), std::string(t.kind()), py::tuple(chips),
                          numbers(s.entries), numbers(s.widths), numbers(s.instances),
                          py::tuple(fields), py::tuple(shapes)));
  }
  return list;
}

// A field by accessor or hardware name. A field that the chip or variant lacks is as unknown to
// this entry as a misspelt one, so that attribute access behaves as Python expects of a missing
// attribute; the message says why it is absent.
Checked::Field fieldNamed(const E& e, std::string_view name) {
  // e.field throws BadInput for a field the entry's chip or variant lacks. Rethrowing it as
  // UnknownName with the same text gives both cases a single error type.
  try {
    return e.field(name);
  } catch (const Checked::BadInput& absent) {
    throw Checked::UnknownName(absent.what());
  }
}

// A field's name given as a mapping key: a str.
std::string_view keyArgument(const py::handle& key) {
  // A non-str key is refused before any lookup, so an int or bytes key is a TypeError rather than
  // an unknown name.
  if (!PyUnicode_Check(key.ptr())) {
    throw py::type_error("an entry's fields are named by str, not " + typeName(key));
  }
  Py_ssize_t size = 0;
  // The returned view points into the str object's own UTF-8 buffer, so it stays valid only while
  // the caller holds the key object.
  const char* text = PyUnicode_AsUTF8AndSize(key.ptr(), &size);
  if (text == nullptr) {
    PyErr_Clear();
    utf8(key, "a field's name");  // refuses the lone surrogate that has no UTF-8 form
  }
  return {text, static_cast<std::size_t>(size)};
}

// The fields found by name, by class, chip, variant and name object. A script writes the same
// few fields again and again, by names that Python interns (attribute names, keys written in the
// code); such a name object is held here, so that its address keeps naming it. Other str objects
// are looked up each time.
struct FieldKey {
  // Table, chip and variant are part of the key because the same name can resolve to different
  // fields on different tables, chips or variants.
  Checked::Table table;
  Hardware::ChipType chip;
  U8 variant;
  // Compared by address, not by text: two equal strings at different addresses are different keys.
  PyObject* name;
  bool operator==(const FieldKey&) const = default;
};
struct FieldKeyHash {
  std::size_t operator()(const FieldKey& k) const noexcept {
    // Mixes the name's address, the table name's data address shifted left by one, and chip and
    // variant packed as chip << 8 | variant. For example, chip 3 in variant 1 contributes 0x301.
    return std::hash<const void*>()(k.name) ^
           (std::hash<const void*>()(k.table.name().data()) << 1) ^
           (std::size_t{k.chip} << 8 | k.variant);
  }
};

Checked::Field fieldOf(const E& e, const py::handle& key) {
  // Function-local and static, so it lives for the rest of the process and is shared by every
  // entry. Nothing is ever erased from it.
  static std::unordered_map<FieldKey, Checked::Field, FieldKeyHash> found;
  const FieldKey k{e.table(), e.chip(), e.variant(), key.ptr()};
  // A hit returns the stored field directly and skips both keyArgument and name resolution.
  if (const auto it = found.find(k); it != found.end()) return it->second;
  // On a miss the name is resolved through fieldNamed. An unknown name or a non-str key throws
  // here, so a failed lookup is never stored.
  const Checked::Field f = fieldNamed(e, keyArgument(key));
  // Only interned strings are stored. A non-interned str could be freed and its address reused by
  // another string, which would then match a stale key.
  if (PyUnicode_CHECK_INTERNED(key.ptr()) != 0) {
    // The reference taken here is never released. It keeps the interned string alive, so its
    // address cannot be reused while the entry stays in the map.
    Py_INCREF(key.ptr());
    found.emplace(k, f);
  }
  return f;
}

// Resolves the key through the shared cache, reads the field from the image and converts the field
// value to a Python int.
py::int_ get(const E& e, const py::handle& key) { return fieldValueObject(e.get(fieldOf(e, key))); }

void set(E& e, const py::handle& key, const py::handle& value) {
  const Checked::Field f = fieldOf(e, key);
  // fieldValueArgument checks the Python value against this particular field, so it can refuse a
  // value wider than the field before the image is touched.
  e.set(f, fieldValueArgument(value, f));
}

void setFields(E& e, const py::kwargs& fields) {
  // Writes the keyword fields one by one in the order they were passed. If a later field fails,
  // the earlier ones stay written.
  for (const auto& [name, value] : fields) set(e, name, value);
}

void setWords(E& e, const py::handle& words) {
  // Bytes-like objects are iterable too, but iterating them would give byte values as words. They
  // are refused here, and the message points to from_bytes.
  const bool bytesLike = PyObject_CheckBuffer(words.ptr()) != 0;
  if (bytesLike || PyUnicode_Check(words.ptr()) || !py::isinstance<py::iterable>(words)) {
    throw py::type_error("words are an iterable of int, not " + typeName(words) +
                         (bytesLike ? " (Entry.from_bytes takes bytes)" : ""));
  }
  // One word past the width is enough for the layer to refuse the length: an endless iterable
  // is read no further.
  const std::size_t most = std::size_t{e.shape().width} + 1;
  // For width 3, `most` is 4: the loop stops after a fourth word, and e.setWords then refuses the
  // length. A shorter iterable is also passed through whole for e.setWords to judge.
  std::vector<U32> image;
  for (const py::handle& word : words) {
    // Each word must be a non-negative int no larger than 0xffffffff; unsignedArgument enforces
    // this bound before the cast.
    image.push_back(static_cast<U32>(unsignedArgument(word, "image word", 0xffffffffu)));
    if (image.size() == most) break;
  }
  e.setWords(image);
}

py::tuple wordsOf(const E& e) { return typesModule().attr("Words")(py::cast(e.words())); }

py::bytes bytesOf(const E& e) {
  // The entry's bytes are copied into a new Python bytes object, so later writes to the entry do
  // not change a bytes value already returned.
  const std::vector<U8> bytes = e.bytes();
  return py::bytes(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// An image given as any bytes-like object: bytes, bytearray, memoryview, a NumPy array of
// bytes; its contiguous bytes in order.
std::vector<U8> bytesArgument(const py::handle& data) {
  Py_buffer view;
  // PyBUF_SIMPLE asks for one contiguous run of bytes. An object that cannot give one fails here,
  // and its pending Python error is cleared so that only the TypeError below is raised.
  if (PyUnicode_Check(data.ptr()) || PyObject_GetBuffer(data.ptr(), &view, PyBUF_SIMPLE) != 0) {
    PyErr_Clear();
    throw py::type_error("an image is bytes (or bytes-like: bytearray, memoryview), not " +
                         typeName(data));
  }
  // The bytes are copied out of the buffer before it is released, so the result does not depend on
  // the source object afterwards.
  const auto* begin = static_cast<const U8*>(view.buf);
  std::vector<U8> bytes(begin, begin + view.len);
  // Releasing the view ends the export, so a bytearray passed in can be resized again.
  PyBuffer_Release(&view);
  return bytes;
}

// The image as one int: bit i of the image is bit i of the number.
py::int_ intOf(const E& e) {
  const py::bytes bytes = bytesOf(e);
  // With "little" byte order, byte 0 is the least significant byte, so bit i of the image is bit i
  // of the number.
  return py::module_::import("builtins").attr("int").attr("from_bytes")(bytes, "little");
}

void setInt(E& e, const py::handle& object) {
  // integer() gives an empty object for anything that is not an integer; that case is the
  // TypeError below.
  const py::object number = integer(object);
  if (!number) throw py::type_error("an image number is an int, not " + typeName(object));
  // A negative number is refused before intBytes is called, so only non-negative values reach the
  // image. The width check is left to e.setImageNumber.
  if (py::reinterpret_borrow<py::int_>(number) < py::int_(0)) {
    throw Checked::negativeNumber("image number", std::string(py::str(number)));
  }
  // intBytes turns the Python int into bytes for the entry, which sets its image from that number.
  e.setImageNumber(intBytes(number));
}

py::dict fields(const E& e) {
  py::dict out;
  for (const Checked::Field& f : e.fields()) {
    // Keys are accessor names, in the order e.fields() returns them. Each value is read from the
    // current image at call time, so the dict is a snapshot.
    out[py::str(std::string(f.info.name))] = fieldValueObject(e.get(f));
  }
  return out;
}

py::list names(const E& e) {
  py::list out;
  for (const Checked::Field& f : e.fields()) out.append(std::string(f.info.name));
  return out;
}

py::list layout(const E& e) {
  const py::object fieldType = typesModule().attr("Field");
  py::list out;
  for (const Checked::Field& f : e.fields()) {
    // Field takes name, hardware name, id, offset and width positionally; offset and width are in
    // bits.
    out.append(fieldType(std::string(f.info.name), std::string(f.info.hwName), f.info.id, f.offset,
                         f.width));
  }
  return out;
}

py::object optionalInt(const std::optional<U32>& value) {
  // An absent aux or block becomes None, so Address always has three members.
  return value ? py::object(py::int_(*value)) : py::object(py::none());
}

py::object addressObject(const Checked::Address& a) {
  return typesModule().attr("Address")(a.address, optionalInt(a.aux), optionalInt(a.block));
}

py::object address(const E& e, const py::handle& instance, const py::handle& entry,
                   const py::handle& arrayIndex) {
  // e.place turns instance, entry and array index into a location, and e.address gives that
  // location's address. Range checks happen there, after each index has been converted from
  // Python.
  return addressObject(
      e.address(e.place(unsignedArgument(instance, "instance"), unsignedArgument(entry, "entry"),
                        unsignedArgument(arrayIndex, "array index"))));
}

py::list addresses(const E& e, const py::handle& entry, const py::handle& arrayIndex) {
  py::list out;
  for (const Checked::Address& a :
       e.addresses(unsignedArgument(entry, "entry"), unsignedArgument(arrayIndex, "array index"))) {
    out.append(addressObject(a));
  }
  return out;
}

std::string repr(const E& e) {
  // The text starts with the entry's own description, followed by its nonzero fields and then
  // every word of the image.
  std::string text = "<corvane.Entry " + e.describe();
  // The first field printed is preceded by ": " and each later one by ", ". If every field is
  // zero, no field list appears and the text goes straight to "; words".
  const char* sep = ": ";
  for (const Checked::Field& f : e.fields()) {
    const Checked::FieldValue v = e.get(f);
    // A field whose value has bit length 0, meaning it is zero, is left out to keep the text
    // short.
    if (Checked::bitLength(v) == 0) continue;
    text += sep + std::string(f.info.name) + "=" + Checked::hex(v);
    sep = ", ";
  }
  text += "; words";
  // Every image word is printed, including zero words, so the full image can always be read back
  // from the repr.
  for (U32 w : e.words()) text += " " + Checked::wordHex(w);
  return text + ">";
}

using Checked::htmlEscaped;

// A field's colour, by its index: hues spread around the circle.
std::string fieldColour(std::size_t i) {
  // The hue steps by 47 degrees per field index modulo 360. For example, index 0 is hue 0, index 1
  // is 47, and index 8 is 376 % 360 = 16.
  return "hsl(" + std::to_string((i * 47) % 360) + ",70%,88%)";
}

// For notebooks: the entry's bit map (the library's model, as the tool draws it) with each bit's
// value in its cell, the bits set outside every field marked, and its fields with their keys,
// places and values.
std::string html(const E& e) {
  const std::vector<Checked::Field> fields = e.fields();
  const std::vector<U32> words = e.words();
  // A word can span several rows (lanes). Only the row marked firstOfWord shows the word number
  // and its hex value.
  const std::vector<Checked::BitMapRow> rows = Checked::bitMapRows(e.shape().width, fields);
  // The bits of each word that some field covers, over all of the word's lanes.
  std::vector<U32> covered(words.size(), 0);
  // This first pass collects each word's covered bits across all of its rows. Without it, a bit
  // covered on a later lane would be flagged as stray on the first lane.
  for (const Checked::BitMapRow& row : rows) {
    for (std::size_t c = 0; c < row.cells.size(); ++c) {
      // Cell c stands for bit 31 - c, so cell 0 is the word's top bit and cell 31 is bit 0. A '.'
      // cell belongs to no field.
      if (row.cells[c] != '.') covered[row.word] |= U32{1} << (31 - c);
    }
  }
  std::unordered_map<char, std::size_t> fieldOfKey;
  // Each field index gets the key character Checked::fieldKey gives it. If two indices share a
  // character, emplace keeps the first.
  for (std::size_t i = 0; i < fields.size(); ++i) fieldOfKey.emplace(Checked::fieldKey(i), i);

  std::string out = "<div class=\"corvane\">" + std::string(kHtmlStyle) + "<p><code>" +
                    htmlEscaped(e.describe()) + "</code></p>\n";
  out +=
      "<table class=\"bits\"><tr><th>word</th><th colspan=\"32\">bit 31 .. 0</th>"
      "<th>image</th></tr>\n";
  std::vector<unsigned> stray;
  for (const Checked::BitMapRow& row : rows) {
    // Later rows of the same word leave the header cell empty, so each word number appears only
    // once.
    out += "<tr><th>" + (row.firstOfWord ? std::to_string(row.word) : std::string()) + "</th>";
    for (std::size_t c = 0; c < row.cells.size(); ++c) {
      const unsigned bit = 31 - static_cast<unsigned>(c);
      // The bit's number across the whole image. For example, word 1, cell 0 is bit 1 * 32 + 31 =
      // 63.
      const unsigned number = row.word * 32 + bit;
      // Each cell shows the actual image bit, read from the word this row belongs to.
      const bool set = ((words[row.word] >> bit) & 1u) != 0;
      const auto field = fieldOfKey.find(row.cells[c]);
      if (field != fieldOfKey.end()) {
        const Checked::Field& f = fields[field->second];
        out += "<td style=\"background:" + fieldColour(field->second) + "\" title=\"bit " +
               std::to_string(number) + ": " + htmlEscaped(f.info.name) + " (" +
               htmlEscaped(std::string(1, row.cells[c])) + ")\">" + (set ? "1" : "0") + "</td>";
      } else if (set && row.firstOfWord && ((covered[row.word] >> bit) & 1u) == 0) {
        stray.push_back(number);
        out += "<td class=\"stray\" title=\"bit " + std::to_string(number) +
               ": set outside every field\">1</td>";
      } else {
        // A clear free bit shows '.', while a set one shows '1'. A set free bit reaches this
        // branch only on later lanes or when some field covers it on another lane.
        out += "<td class=\"free\">" + std::string(set ? "1" : ".") + "</td>";
      }
    }
    out += "<td><code>" + (row.firstOfWord ? Checked::wordHex(words[row.word]) : std::string()) +
           "</code></td></tr>\n";
  }
  out += "</table>\n";
  if (!stray.empty()) {
    // Rows visit each word's bits from high to low, so sorting gives the list in ascending bit
    // order.
    std::sort(stray.begin(), stray.end());
    out += "<p class=\"stray-list\">bits set outside every field:";
    for (unsigned bit : stray) out += " " + std::to_string(bit);
    out += "</p>\n";
  }
  out +=
      "<table><tr><th>key</th><th>field</th><th>hardware name</th><th>bits</th>"
      "<th>value</th></tr>\n";
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const Checked::Field& f = fields[i];
    out += "<tr><td style=\"background:" + fieldColour(i) + "\"><code>" +
           htmlEscaped(std::string(1, Checked::fieldKey(i))) + "</code></td><td>" +
           htmlEscaped(f.info.name) + "</td><td>" + htmlEscaped(f.info.hwName) + "</td><td>" +
           std::to_string(f.offset + f.width - 1) + ".." + std::to_string(f.offset) +
           "</td><td><code>" + Checked::hex(e.get(f)) + "</code></td></tr>\n";
  }
  return out + "</table></div>";
}

E open(const py::handle& table, const py::handle& chip, const py::handle& variant) {
  // The entry is made zeroed for the table, chip and variant, which entryArgument converts and
  // checks.
  return entryArgument(table, chip, variant);
}

void setField(const py::handle& self, const py::handle& name, const py::handle& value) {
  set(initialized<E>(self), name, value);
}

// pickle.dumps(e) and copy.copy(e): Entry(table, chip, variant) with the image as its state.
py::object reduceEntry(const py::object& self) {
  const E& e = initialized<E>(self);
  // Pickle rebuilds the object by calling the type with (table, chip, variant), which makes it
  // zeroed. It then passes the image bytes to setState.
  return py::make_tuple(
      py::type::of(self),
      py::make_tuple(std::string(e.table().name()), std::string(Hardware::chipTypeName(e.chip())),
                     unsigned{e.variant()}),
      bytesOf(e));
}

void setState(const py::object& self, const py::handle& state) {
  // The pickled state is the bytes from bytesOf; e.setBytes puts the image back.
  initialized<E>(self).setBytes(bytesArgument(state));
}

// An entry's fields are those of its table on its chip and variant, always all of them.
[[noreturn]] void fixedKeys(const std::string& method) {
  // Always throws. It is shared by pop, popitem and clear, so all three give the same explanation.
  throw py::type_error("Entry." + method +
                       "(): an entry's fields are fixed, so none can be removed (set one to 0 "
                       "to clear it)");
}

// e["remarkProfile"] = 21, by the same path.
int setItem(PyObject* self, PyObject* key, PyObject* value) {
  try {
    // In the mapping slot a null value means `del e[key]`, which is refused because an entry's
    // keys are fixed.
    if (value == nullptr) {
      throw py::type_error("'Entry' object doesn't support item deletion");
    }
    set(initialized<E>(self), key, value);
    // 0 tells Python the write succeeded.
    return 0;
  } catch (...) {
    // No C++ exception may leave this C slot. Every exception is turned into the pending Python
    // error, and -1 reports the failure.
    setPythonError(std::current_exception());
    return -1;
  }
}

}  // namespace

void addTables(py::module_& m) {
  // With the default None, tables() covers every chip.
  m.def("tables", &tables, py::arg("chip") = py::none(),
        "tables(chip=None)\n--\n\n"
        "Every table and register of the catalogue (only those on `chip` when given), each as\n"
        "TableInfo(name, kind, chips, entries, widths, instances, fields, shapes): entries, "
        "widths\n"
        "and instances are the distinct values over the chips and variants (entries is empty "
        "for\n"
        "a register), and shapes gives each (chip, variant) as Shape(chip, variant, entries,\n"
        "width, instances, array_elements, fields).");

  // py::is_final stops Python from subclassing Entry.
  py::class_<E> entry(m, "Entry", py::is_final(), R"doc(Entry(table, chip, variant=0, **fields)
--

An entry of a table (or a register) on a chip in a variant, over its own image: zeroed, then
the fields given by name written. A mutable mapping of field name to int (len, iter, in, keys,
items, values, get, update, copy), whose fields are also attributes. Its keys are fixed (every
field of the chip and variant): pop, popitem, clear and del are TypeErrors. Entry is not meant to
be subclassed (a subclass could not add fields); pickling and copying keep table, chip, variant
and image.

    e = corvane.Entry("EgressEditingTable", "BCM88690_B0", remarkProfile=21)
    e["REMARK_PROFILE"]           # by hardware name too, in any letter case -> 21
    dict(e)                       # every field of the chip and variant, in bit order
    e.words, bytes(e), int(e)     # the image: 32-bit words (word 0 first), bytes, one int
    e.addresses(entry=7)          # [Address(address, aux, block)] of every instance

An unknown field, or one the chip or variant lacks, is an UnknownNameError (a KeyError and an
AttributeError); a value wider than its field, a negative one, an index out of range or a wrong
image length is a ValueError; a value that is not an integer a TypeError.)doc");
  entry
      .def(py::init([](const py::handle& table, const py::handle& chip, const py::handle& variant,
                       const py::kwargs& fields) {
             // The entry starts zeroed from open, and then the keyword fields are written into it.
             E e = open(table, chip, variant);
             setFields(e, fields);
             return e;
           }),
           py::arg("table"), py::arg("chip"), py::arg("variant") = 0,
           "__init__(self, table, chip, variant=0, **fields)\n--\n\n"
           "A zeroed entry (chip by name or number) with the fields given by name written.")
      .def_static(
          "from_words",
          [](const py::handle& table, const py::handle& chip, const py::handle& words,
             const py::handle& variant) {
            // Starts from the zeroed entry and replaces its image with the words. A wrong length
            // or a bad word makes the constructor fail.
            E e = open(table, chip, variant);
            setWords(e, words);
            return e;
          },
          py::arg("table"), py::arg("chip"), py::arg("words"), py::arg("variant") = 0,
          "from_words(table, chip, words, variant=0)\n--\n\n"
          "An entry holding an image given as 32-bit words, word 0 first.")
      .def_static(
          "from_bytes",
          [](const py::handle& table, const py::handle& chip, const py::handle& data,
             const py::handle& variant) {
            // bytesArgument copies the data first, and e.setBytes then checks its length against
            // the entry's image.
            E e = open(table, chip, variant);
            e.setBytes(bytesArgument(data));
            return e;
          },
          py::arg("table"), py::arg("chip"), py::arg("data"), py::arg("variant") = 0,
          "from_bytes(table, chip, data, variant=0)\n--\n\n"
          "An entry holding an image given as bytes (4 a word, byte 0 first): what to_bytes()\n"
          "gives.")
      .def_static(
          "from_int",
          [](const py::handle& table, const py::handle& chip, const py::handle& number,
             const py::handle& variant) {
            // Starts from the zeroed entry and replaces its image with the number. A negative or
            // non-int number fails before the image changes.
            E e = open(table, chip, variant);
            setInt(e, number);
            return e;
          },
          py::arg("table"), py::arg("chip"), py::arg("number"), py::arg("variant") = 0,
          "from_int(table, chip, number, variant=0)\n--\n\n"
          "An entry holding an image given as one int (bit i of the image is bit i of the\n"
          "number): what int(entry) gives. A number wider than the image is a ValueError.")
      .def_property_readonly("table", on(+[](const E& e) { return std::string(e.table().name()); }),
                             "The table's class name.")
      .def_property_readonly(
          "chip", on(+[](const E& e) { return std::string(Hardware::chipTypeName(e.chip())); }),
          "The chip's name.")
      .def_property_readonly("variant", on(+[](const E& e) { return unsigned{e.variant()}; }),
                             "The variant.")
      .def_property_readonly("is_table", on(+[](const E& e) { return e.table().isTable(); }),
                             "True for a memory table, False for a register.")
      .def_property_readonly("entries", on(+[](const E& e) { return e.shape().entries; }),
                             "The table's entry count on this chip and variant (0 for a register).")
      .def_property_readonly("width", on(+[](const E& e) { return unsigned{e.shape().width}; }),
                             "The entry width in 32-bit words.")
      .def_property_readonly("instances",
                             on(+[](const E& e) { return unsigned{e.shape().instanceCount}; }),
                             "The number of instances on this chip and variant.")
      .def_property_readonly("array_elements",
                             on(+[](const E& e) { return e.shape().arrayElements; }),
                             "The number of array elements (1 unless the register is arrayed).")
      .def_property(
          "words", on(&wordsOf),
          [](const py::object& self, const py::handle& words) {
            // Assigning to the words property goes through setWords, which applies the same type
            // checks and length bound as from_words.
            setWords(initialized<E>(self), words);
          },
          "The image as a tuple of width 32-bit words, word 0 holding bits 0..31, shown "
          "in hexadecimal. Assign an iterable of int to write it; another length is a "
          "ValueError.")
      .def("to_bytes", on(&bytesOf),
           "to_bytes(self)\n--\n\nThe image as bytes: bit i is bit i % 8 of byte i // 8.")
      .def("__bytes__", on(&bytesOf))
      .def("__int__", on(&intOf))
      .def("__index__", on(&intOf))
      .def("fields", on(&fields),
           "fields(self)\n--\n\nEvery field of the chip and variant by accessor name, in bit "
           "order, as a dict (what dict(entry) gives).")
      .def("layout", on(&layout),
           "layout(self)\n--\n\nThe fields of the chip and variant as Field(name, hw_name, id, "
           "offset, width), in bit order.")
      .def("set", on(+[](E& e, const py::handle& field, const py::handle& value) {
             set(e, field, value);
           }),
           py::arg("field"), py::arg("value"),
           "set(self, field, value)\n--\n\nWrites a field by accessor or hardware name; "
           "ValueError when the value is negative or wider than the field.")
      .def("address", on(&address), py::arg("instance") = 0, py::arg("entry") = 0,
           py::arg("array_index") = 0,
           "address(self, instance=0, entry=0, array_index=0)\n--\n\n"
           "The S-channel Address(address, aux, block) of an entry of an instance; ValueError "
           "for an index out of range. A register also takes its extra identifier as instance\n"
           "(instance == instances); on a chip with several instances that identifier has an\n"
           "address but no aux and block of its own (None).")
      .def("addresses", on(&addresses), py::arg("entry") = 0, py::arg("array_index") = 0,
           "addresses(self, entry=0, array_index=0)\n--\n\n"
           "The Address(address, aux, block) of an entry and array element in every instance, "
           "instance 0 first.")
      .def("__getitem__", on(&get))
      .def("__setitem__", on(+[](E& e, const py::handle& field, const py::handle& value) {
             set(e, field, value);
           }))
      .def("__delitem__",
           [](const py::object&, const py::handle&) {
             // Refused directly for a Python-level call of __delitem__; `del e[key]` itself is
             // caught in setItem through the mapping slot.
             throw py::type_error("'Entry' object doesn't support item deletion");
           })
      .def("__getattr__",
           on(+[](const E& e, const py::handle& name) -> py::object { return get(e, name); }))
      .def("__len__", on(+[](const E& e) { return e.fields().size(); }))
      .def("__iter__", on(+[](const E& e) { return py::iter(names(e)); }))
      .def("__contains__", on(+[](const E& e, const py::handle& key) {
             // A non-str key is simply not contained, rather than a TypeError, so `5 in e` is
             // False.
             if (!PyUnicode_Check(key.ptr())) return false;
             try {
               // Looked up directly rather than through fieldOf, so a membership test adds nothing
               // to the shared name cache.
               e.field(keyArgument(key));
               return true;
             } catch (const Checked::Error&) {
               return false;
             } catch (const py::value_error&) {
               return false;  // a lone surrogate names no field
             }
           }))
      .def("__dir__",
           [](const py::object& self) {
             // Starts from object.__dir__ and adds the field names, so that completion offers
             // fields alongside methods.
             py::list names = py::module_::import("builtins").attr("object").attr("__dir__")(self);
             for (const Checked::Field& f : initialized<E>(self).fields()) {
               names.append(std::string(f.info.name));
             }
             return names;
           })
      .def("__eq__",
           [](const py::object& self, const py::object& other) -> py::object {
             const E& a = initialized<E>(self);
             // Returning NotImplemented for a non-Entry lets Python try the other operand's
             // __eq__, and otherwise fall back to identity.
             if (!py::isinstance<E>(other))
               return py::reinterpret_borrow<py::object>(Py_NotImplemented);
             const E& b = initialized<E>(other);
             // Two entries are equal only when they have the same table, chip and variant and the
             // same image words.
             return py::bool_(a.table() == b.table() && a.chip() == b.chip() &&
                              a.variant() == b.variant() && a.words() == b.words());
           })
      .def("copy", on(+[](const E& e) { return E(e); }),
           "copy(self)\n--\n\nA new entry of the same table, chip and variant with the same "
           "image.")
      .def(
          "pop", [](const py::object&, const py::args&) { fixedKeys("pop"); },
          "pop(self, key, *default)\n--\n\nRefused (TypeError): an entry's fields are fixed.")
      .def(
          "popitem", [](const py::object&) { fixedKeys("popitem"); },
          "popitem(self)\n--\n\nRefused (TypeError): an entry's fields are fixed.")
      .def(
          "clear", [](const py::object&) { fixedKeys("clear"); },
          "clear(self)\n--\n\nRefused (TypeError): an entry's fields are fixed; set a field to "
          "0 to clear it.")
      .def("_ipython_key_completions_", on(&names))
      .def("__copy__", on(+[](const E& e) { return E(e); }))
      .def("__deepcopy__", on(+[](const E& e, const py::handle&) { return E(e); }), py::arg("memo"))
      .def("__repr__", on(&repr))
      .def("_repr_html_", on(&html));
  // __eq__ compares a mutable image, so entries are made unhashable, as mutable mappings are in
  // Python.
  entry.attr("__hash__") = py::none();

  // Registers reduceEntry and setState for pickling and copying.
  finishClass(entry, &reduceEntry, &setState);
  // The two writes as the type's own slots (see setAttributeSlot).
  auto* type = reinterpret_cast<PyTypeObject*>(entry.ptr());
  // Replaces the generic setattr slot, so that every attribute assignment goes through setField
  // and is written as a field.
  type->tp_setattro = &setAttributeSlot<&setField>;
  // Overriding the mapping slot makes assignment and deletion through e[key] reach setItem
  // directly.
  type->tp_as_mapping->mp_ass_subscript = &setItem;
  // Required after slots are changed by hand, so that Python drops any cached lookups on the type.
  PyType_Modified(type);
}

}  // namespace Corvane::Python
