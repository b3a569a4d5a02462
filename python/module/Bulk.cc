// Whole tables as NumPy arrays: the bindings of the layer's bulk pack, unpack and addresses
// (corvane/checked/Bulk.h). The package's corvane._bulk turns what a user gives (arrays of any
// integer dtype, sequences, scalars) into the contiguous uint64 columns these take, so that here
// only the layer's checks remain; the loops run without the GIL.

#include "corvane/checked/Bulk.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <string>
#include <vector>

#include "Common.h"

namespace Corvane::Python {
namespace {

using Column = py::array_t<U64, py::array::c_style>;
using Words = py::array_t<U32, py::array::c_style>;

py::array pack(const py::handle& table, const py::handle& chip, const py::handle& variant,
               const py::list& names, const py::list& values, std::size_t entries) {
  const Checked::Entry layout = entryArgument(table, chip, variant);
  if (names.size() != values.size()) throw py::value_error("as many names as columns");
  std::vector<Column> arrays;
  std::vector<Checked::Column> columns;
  for (std::size_t k = 0; k < names.size(); ++k) {
    arrays.push_back(values[k].cast<Column>());
    const Column& a = arrays.back();
    if (a.ndim() != 1) throw py::value_error("a column is one-dimensional");
    columns.push_back({layout.field(textArgument(names[k], "a field")),
                       {a.data(), static_cast<std::size_t>(a.shape(0))}});
  }
  const std::size_t width = layout.shape().width;
  Words words({entries, width});
  {
    py::gil_scoped_release unlocked;
    Checked::pack(layout, columns, {words.mutable_data(), entries * width});
  }
  return words;
}

py::dict unpack(const py::handle& table, const py::handle& chip, const py::handle& variant,
                const py::handle& words) {
  const Checked::Entry layout = entryArgument(table, chip, variant);
  const Words image = words.cast<Words>();
  const std::size_t width = layout.shape().width;
  const std::size_t count = static_cast<std::size_t>(image.size());
  const std::size_t entries = width == 0 ? 0 : count / width;
  std::vector<Checked::Field> fields;
  for (const Checked::Field& f : layout.fields()) {
    if (f.width <= 64) fields.push_back(f);
  }
  std::vector<Column> arrays;
  std::vector<Checked::ColumnOut> columns;
  for (const Checked::Field& f : fields) {
    arrays.emplace_back(entries);
    columns.push_back({f, {arrays.back().mutable_data(), entries}});
  }
  {
    py::gil_scoped_release unlocked;
    Checked::unpack(layout, {image.data(), count}, columns);
  }
  py::dict out;
  for (std::size_t k = 0; k < fields.size(); ++k)
    out[py::str(std::string(fields[k].info.name))] = arrays[k];
  return out;
}

py::tuple bulkAddresses(const py::handle& table, const py::handle& chip, const py::handle& variant,
                        const py::handle& instance, const py::handle& arrayIndex,
                        const py::handle& entries) {
  const Checked::Entry layout = entryArgument(table, chip, variant);
  const Column numbers = entries.cast<Column>();
  const std::size_t n = static_cast<std::size_t>(numbers.size());
  Words address(n);
  Checked::EntryAddresses shared;
  {
    const U64 i = unsignedArgument(instance, "instance");
    const U64 a = unsignedArgument(arrayIndex, "array index");
    py::gil_scoped_release unlocked;
    shared = Checked::addresses(layout, i, a, {numbers.data(), n}, {address.mutable_data(), n});
  }
  // A register's extra identifier on a chip with several instances has no aux and block.
  const auto filled = [n](const std::optional<U32>& value) -> py::object {
    if (!value) return py::none();
    Words out(n);
    std::fill(out.mutable_data(), out.mutable_data() + n, *value);
    return out;
  };
  return py::make_tuple(address, filled(shared.aux), filled(shared.block));
}

}  // namespace

void addBulk(py::module_& m) {
  m.def("_pack", &pack);
  m.def("_unpack", &unpack);
  m.def("_addresses", &bulkAddresses);
}

}  // namespace Corvane::Python
