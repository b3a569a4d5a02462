"""pack(), unpack() and addresses(): for every table on chips of both sets, pack gives what an
Entry gives row by row and unpack gives the columns back; columns of every integer dtype,
sequences and scalars; the refusals, naming the column and row."""

import numpy
import pytest

import corvane

CHIPS = ["BCM88690_B0", "BCM88870_A0"]


def narrow_fields(entry):
    return [f for f in entry.layout() if f.width <= 64]


@pytest.mark.parametrize("chip", CHIPS)
def test_pack_is_the_entry_row_by_row(chip):
    rng = numpy.random.default_rng(5)
    for info in corvane.tables(chip):
        entry = corvane.Entry(info.name, chip)
        fields = narrow_fields(entry)
        if not fields:
            continue  # every field wider than 64 bits: set through Entry only
        n = 4
        columns = {f.name: rng.integers(0, 2**min(f.width, 63), n, dtype=numpy.uint64)
                   for f in fields}
        words = corvane.pack(info.name, chip, **columns)
        assert words.shape == (n, entry.width) and words.dtype == numpy.uint32
        for i in range(n):
            row = corvane.Entry(info.name, chip)
            for f in fields:
                row[f.name] = int(columns[f.name][i])
            assert tuple(int(w) for w in words[i]) == row.words, (info.name, i)
            # An entry from the row gives the row back.
            back = corvane.Entry.from_words(info.name, chip, [int(w) for w in words[i]])
            assert list(back.words) == [int(w) for w in words[i]]
        unpacked = corvane.unpack(info.name, chip, words)
        for f in fields:
            row_values = [corvane.Entry.from_words(info.name, chip, [int(w) for w in words[i]])
                          [f.name] for i in range(n)]
            assert unpacked[f.name].tolist() == row_values, (info.name, f.name)


def test_columns_of_any_integer_kind_and_scalars():
    table, chip = "EgressQPairTcgCfg", "BCM88690_B0"
    entry = corvane.Entry(table, chip)
    a, b = (f.name for f in narrow_fields(entry)[:2])
    expected = corvane.pack(table, chip, **{a: numpy.array([1, 0, 1], dtype=numpy.uint64),
                                           b: numpy.array([0, 0, 0], dtype=numpy.uint64)})
    for column in (numpy.array([1, 0, 1], dtype=numpy.int8), [1, 0, 1], (True, False, True),
                   numpy.array([9, 1, 9, 0, 9, 1], dtype=numpy.int32)[1::2] * 0 + [1, 0, 1]):
        assert (corvane.pack(table, chip, **{a: column, b: 0}) == expected).all()
    # Not contiguous: copied.
    strided = numpy.array([1, 7, 0, 7, 1, 7], dtype=numpy.uint16)[::2]
    assert (corvane.pack(table, chip, **{a: strided, b: 0}) == expected).all()
    assert corvane.pack(table, chip, **{a: 1}).shape == (1, entry.width)


@pytest.mark.parametrize("call,error,text", [
    (lambda: corvane.pack("EgressEditingTable", "BCM88690_B0", remarkProfile=[1, 2],
                          REMARK_PROFILE=[1, 2, 3]), ValueError, "has 3 values where"),
    (lambda: corvane.pack("EgressEditingTable", "BCM88690_B0", remarkProfile=[1, -2]),
     ValueError, "column remarkProfile, row 1: -2 is negative"),
    (lambda: corvane.pack("EgressEditingTable", "BCM88690_B0", remarkProfile=[0, 1, 2**40]),
     ValueError, "row 2: value 0x10000000000 does not fit field remarkProfile"),
    (lambda: corvane.pack("EgressEditingTable", "BCM88690_B0", remarkProfile=[0.5]),
     TypeError, "float64 values"),
    (lambda: corvane.pack("EgressEditingTable", "BCM88690_B0", remarkProfile=[object()]),
     TypeError, "object values"),
    (lambda: corvane.pack("EgressEditingTable", "BCM88690_B0", noSuchField=[1]),
     corvane.UnknownNameError, "noSuchField"),
    (lambda: corvane.unpack("EgressEditingTable", "BCM88690_B0", [1, 2, 3]),
     ValueError, "3 words are not 1 images"),
    (lambda: corvane.unpack("EgressEditingTable", "BCM88690_B0", [2**32, 0]),
     ValueError, "wider than 32 bits"),
    (lambda: corvane.addresses("EgressEditingTable", "BCM88690_B0", [0, 256]),
     ValueError, "row 1: entry 256"),
    (lambda: corvane.addresses("EgressEditingTable", "BCM88690_B0", [0], instance=9),
     ValueError, "instance 9"),
])
def test_refusals_name_column_and_row(call, error, text):
    with pytest.raises(error, match=None) as raised:
        call()
    assert text in str(raised.value), str(raised.value)


def test_addresses_are_the_entrys():
    table, chip = "EgressEditingTable", "BCM88870_A0"
    entry = corvane.Entry(table, chip)
    address, aux, block = corvane.addresses(table, chip, range(entry.entries), instance=2)
    assert address.dtype == numpy.uint32 and len(address) == entry.entries
    for e in (0, 17, entry.entries - 1):
        a = entry.address(instance=2, entry=e)
        assert (int(address[e]), int(aux[e]), int(block[e])) == (a.address, a.aux, a.block)
