"""Every table of the catalogue through the bindings, checked against the C++ library as the
command-line tool reports it: fields written by accessor name and by hardware name, the image as
words and bytes, decoding an image, and the address of the last instance, entry and array
element. Tables that the layout data adds are covered with no change here."""

import pytest

import corvane
from conftest import cli_json

# One chip of each recurring chip group: set A (10; 11 of 11, 15, 16; 14), set B (25; 26; 27).
CHIPS = ["BCM88690_B0", "BCM88800_A0", "BCM88859_A2", "BCM88490_A0", "BCM88870_A0", "BCM99450_A0"]


def cases():
    """(table, chip, variant) for every table on each chip above, and on its first chip for a
    table on none of them."""
    out = []
    for info in corvane.tables():
        chips = [c for c in CHIPS if c in info.chips] or [info.chips[0]]
        for shape in info.shapes:
            if shape.chip in chips:
                out.append((info.name, shape.chip, shape.variant))
    return out


CASES = cases()


def pattern(seed, width):
    """A value of `width` bits that differs from field to field."""
    state, value = (seed * 0x9E3779B97F4A7C15 + 1) & (2**64 - 1), 0
    for shift in range(0, width, 64):
        state = (state * 6364136223846793005 + 1442695040888963407) & (2**64 - 1)
        value |= state << shift
    return (value & ((1 << width) - 1)) or 1


def disjoint(fields):
    chosen, end = [], 0
    for f in sorted(fields, key=lambda f: f.offset):
        if f.offset >= end:
            chosen.append(f)
            end = f.offset + f.width
    return chosen


def test_every_table_is_listed():
    names = [t.name for t in corvane.tables()]
    assert names == [t["name"] for t in cli_json("tables")["tables"]]
    assert "EgressEditingTable" in names and len(names) == len(set(names))
    on_b = {t.name for t in corvane.tables("BCM88870_A0")}
    assert "EgressEditingTable" in on_b and "EtppAInitialNwkQosSelect" not in on_b


@pytest.mark.parametrize("table,chip,variant", CASES, ids=[f"{t}-{c}-{v}" for t, c, v in CASES])
def test_table_against_library(table, chip, variant):
    e = corvane.Entry(table, chip, variant)
    layout = e.layout()
    assert [(f.name, f.hw_name, f.offset, f.width) for f in layout] == [
        (f["name"], f["hwName"], f["offset"], f["width"])
        for f in cli_json("layout", table, "--chip", chip, "--variant", str(variant))["fields"]]

    # Fields that share no bits, widest first, written alternately by accessor and hardware name.
    chosen = disjoint(sorted(layout, key=lambda f: -f.width))
    values = {f.name: pattern(i + 1, f.width) for i, f in enumerate(chosen)}
    for i, f in enumerate(chosen):
        if i % 2:
            e[f.hw_name] = values[f.name]
        else:
            setattr(e, f.name, values[f.name])
    for f in chosen:
        assert getattr(e, f.name) == values[f.name] == e[f.hw_name.lower()]

    where = dict(instance=e.instances - 1, entry=max(e.entries, 1) - 1,
                 array_index=e.array_elements - 1)
    args = ["--instance", str(where["instance"]), "--entry", str(where["entry"])]
    if e.array_elements > 1:
        args += ["--array-index", str(where["array_index"])]
    encoded = cli_json("encode", table, "--chip", chip, "--variant", str(variant), *args,
                       *[f"{n}={v:#x}" for n, v in values.items()])
    assert e.words == tuple(int(w, 16) for w in encoded["image"])
    assert bytes(e) == b"".join(w.to_bytes(4, "little") for w in e.words)
    assert len(e.to_bytes()) == 4 * e.width
    address = e.address(**where)
    cli_address = encoded["address"]
    assert address == (int(cli_address["address"], 16), cli_address["aux"], cli_address["block"])
    assert address.address == int(cli_address["address"], 16)

    # Decoding: an entry built from the words holds the same fields as the library decodes.
    decoded = cli_json("decode", table, "--chip", chip, "--variant", str(variant),
                       *encoded["image"])
    back = corvane.Entry.from_words(table, chip, e.words, variant)
    assert back == e
    assert back.fields() == {f["name"]: int(f["value"], 16) for f in decoded["fields"]}


def test_wide_field_and_image_round_trip():
    e = corvane.Entry("EtppACfgMapFwdLayerType", "BCM88850_A0")
    e.cfgMapFwdLayerTypeVector = 0x8000_00000000_00000005
    e.layerType = 7  # shares the vector's lowest bits
    assert e.cfgMapFwdLayerTypeVector == 0x8000_00000000_00000007
    assert e.words == (0x7, 0x0, 0x8000)
    e.words = [0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF]
    assert e.cfgMapFwdLayerTypeVector == 2**96 - 1
    assert "remarkProfile" in dir(corvane.Entry("EgressEditingTable", 10))


def test_chips():
    chips = corvane.chips()
    assert chips == [corvane.Chip(c["name"], c["value"], c["set"], c["fapType"])
                     for c in cli_json("chips")["chips"]]
    assert len(chips) == 15 and chips[0] == ("BCM88690_B0", 10, "A", 3)
    assert corvane.chip(26) == corvane.chip("bcm88870_a0") == "BCM88870_A0"


def test_register_identifier():
    """A register also takes its extra identifier as instance (instance == instances): on a chip
    with several instances it has the register's address but no aux and block of its own."""
    e = corvane.Entry("SchHrForceFc", "BCM88690_B0")
    assert e.instances == 2
    every = [e.address(instance=i) for i in range(e.instances)]
    identifier = e.address(instance=e.instances)
    assert identifier == (every[0].address, None, None)
    assert all(a.aux is not None and a.block is not None for a in every)
    with pytest.raises(ValueError, match=r"^instance 3 is out of range: .* \(identifiers 0-2\)$"):
        e.address(instance=3)
    with pytest.raises(ValueError, match="instance 2 is out of range"):
        corvane.Entry("EgressEditingTable", "BCM88690_B0").address(instance=2)
