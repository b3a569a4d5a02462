"""Whole tables as NumPy arrays: the images of many entries packed from columns of field values,
unpacked back into columns, and the addresses of many entries. NumPy is imported when one of
these is first called, so the rest of the package works without it."""

import importlib
from typing import Any, Dict, Optional, Tuple

# The extension's private bulk functions, which the stub does not describe.
_corvane: Any = importlib.import_module("corvane._corvane")


def _numpy() -> Any:
    import numpy  # pylint: disable=import-outside-toplevel
    return numpy


def _integers(numpy: Any, what: str, value: Any) -> Any:
    """An array of non-negative integers as a contiguous uint64 array (a copy where the dtype or
    the layout differ); TypeError for anything but integers, ValueError for a negative one."""
    array = numpy.asarray(value)
    if array.dtype.kind not in "iub":
        raise TypeError(f"{what} holds {array.dtype} values, not integers of at most 64 bits")
    if array.dtype.kind == "i" and array.size and array.min() < 0:
        flat = array.reshape(-1)
        row = int(numpy.argmax(flat < 0))
        raise ValueError(f"{what}, row {row}: {int(flat[row])} is negative")
    return numpy.array(array, dtype=numpy.uint64, order="C", copy=False)


def pack(table: str, chip: Any, variant: int = 0, **columns: Any) -> Any:
    """pack(table, chip, variant=0, **columns)

    The images of many entries of a table on a chip, as a numpy.ndarray of shape (n, width) and
    dtype uint32: row i is entry i's image, word 0 first. Each keyword names a field (accessor or
    hardware name) and gives its value of every entry: a NumPy array of any integer dtype, a
    sequence of ints, or one int for every entry. Columns that are not scalars must all have n
    values (n is 1 when every column is a scalar). Fields of no column are 0; where fields share
    bits, a later keyword wins. Arrays that are not contiguous uint64 are copied.
    ValueError for columns of different lengths, a negative value, or a value wider than its
    field (naming the field and the first such row); TypeError for a column of floats or
    objects; fields wider than 64 bits are set through Entry, not in bulk."""
    numpy = _numpy()
    names = list(columns)
    arrays = [_integers(numpy, f"column {name}", columns[name]) for name in names]
    lengths = {name: a.shape[0] for name, a in zip(names, arrays) if a.ndim == 1}
    for name, a in zip(names, arrays):
        if a.ndim > 1:
            raise ValueError(f"column {name} has {a.ndim} dimensions; a column has one")
    n = next(iter(lengths.values()), 1)
    for name, length in lengths.items():
        if length != n:
            first = next(iter(lengths))
            raise ValueError(f"column {name} has {length} values where column {first} has {n}")
    arrays = [a if a.ndim == 1 else numpy.full(n, a, dtype=numpy.uint64) for a in arrays]
    return _corvane._pack(table, chip, variant, names, arrays, n)


def unpack(table: str, chip: Any, words: Any, variant: int = 0) -> Dict[str, Any]:
    """unpack(table, chip, words, variant=0)

    Every field's value of every entry of `words` (what pack() gives: shape (n, width), or n *
    width words in a row) as a dict from field name to a numpy.ndarray of dtype uint64. Fields
    wider than 64 bits are left out (read them through Entry). ValueError for a number of words
    that is not a whole number of images, or a word wider than 32 bits."""
    numpy = _numpy()
    array = numpy.asarray(words)
    if array.dtype != numpy.uint32:
        array = _integers(numpy, "words", array)
        if array.size and int(array.max()) > 0xFFFFFFFF:
            flat = array.reshape(-1)
            row = int(numpy.argmax(flat > 0xFFFFFFFF))
            raise ValueError(f"words, word {row}: {int(flat[row]):#x} is wider than 32 bits")
    return _corvane._unpack(table, chip, variant,
                            numpy.ascontiguousarray(array.reshape(-1), dtype=numpy.uint32))


def addresses(table: str, chip: Any, entries: Any, instance: int = 0, variant: int = 0,
              array_index: int = 0) -> Tuple[Any, Optional[Any], Optional[Any]]:
    """addresses(table, chip, entries, instance=0, variant=0, array_index=0)

    The S-channel addresses of many entries of one instance and array element: (address, aux,
    block), three numpy.ndarray of dtype uint32 as long as entries (a NumPy array, a sequence or
    a range of entry numbers). aux and block are None for a register's extra identifier on a
    chip with several instances. ValueError for an instance or array element out of range, or an
    entry beyond the table (with its row)."""
    numpy = _numpy()
    numbers = _integers(numpy, "entries", entries)
    if numbers.ndim != 1:
        numbers = numbers.reshape(-1)
    return _corvane._addresses(table, chip, variant, instance, array_index, numbers)
