"""corvane.whereis and corvane.diff answer as `corvane-qos whereis` and `corvane-qos diff` do: the
places of an address, and a table compared between chips or variants, the latter key for key."""

import json
import os
import subprocess

import pytest

import corvane
from conftest import cli_json, cli_refusal

CHIPS = ["BCM88690_B0", "BCM88800_A0", "BCM88870_A0", "BCM99450_A0"]


def last_places():
    """(table, chip, variant, where) for the last instance, entry and array element of every
    table on the chips above."""
    out = []
    for info in corvane.tables():
        for shape in info.shapes:
            if shape.chip in CHIPS:
                e = corvane.Entry(info.name, shape.chip, shape.variant)
                where = dict(instance=e.instances - 1, entry=max(e.entries, 1) - 1,
                             array_index=e.array_elements - 1)
                out.append((info.name, shape.chip, shape.variant, where))
    return out


PLACES = last_places()


@pytest.mark.parametrize("table,chip,variant,where", PLACES,
                         ids=[f"{t}-{c}-{v}" for t, c, v, _ in PLACES])
def test_whereis_finds_every_place_as_the_tool(table, chip, variant, where):
    a = corvane.Entry(table, chip, variant).address(**where)
    found = corvane.whereis(a.address, a.aux, a.block, chip)
    assert found["address"] == hex(a.address)
    assert {"table": table, "chip": chip, "variant": variant, "instance": where["instance"],
            "entry": where["entry"], "arrayIndex": where["array_index"],
            "address": hex(a.address), "aux": a.aux, "block": a.block} in [
        {k: p[k] for k in ("table", "chip", "variant", "instance", "entry", "arrayIndex",
                           "address", "aux", "block")} for p in found["places"]]
    args = ["whereis", hex(a.address), "--chip", chip]
    if a.aux is not None:
        args += ["--aux", str(a.aux), "--block", str(a.block)]
    assert found == cli_json(*args)


def test_whereis_every_chip_and_nothing():
    a = corvane.Entry("EgressEditingTable", "BCM88690_B0").address(instance=1, entry=7)
    everywhere = corvane.whereis(a.address)["places"]
    assert {p["chip"] for p in everywhere} >= {"BCM88690_B0"}
    number = {c.name: c.value for c in corvane.chips()}
    assert everywhere == sorted(everywhere, key=lambda p: (number[p["chip"]], p["table"],
                                                           p["variant"], p["instance"]))
    with pytest.raises(ValueError) as raised:
        corvane.whereis(0xFFFFFFFF)
    assert str(raised.value) == "nothing lies at address 0xffffffff on any chip"
    assert cli_refusal("whereis", "0xffffffff") == str(raised.value)


def test_whereis_log_places_each_line_as_the_tool(tmp_path):
    e = corvane.Entry("EgressEditingTable", "BCM88690_B0", remarkProfile=5)
    a = e.address(instance=1, entry=7)
    words = " ".join(f"{w:#x}" for w in e.words)
    lines = [f"{a.address:#x} {a.aux} {a.block} {words}  # instance 1, entry 7\n",
             "\n",
             "0x1 0\n",
             f"{a.address:#x} {words}\n"]
    log = corvane.whereis_log(lines, "BCM88690_B0")
    assert [w["line"] for w in log["writes"]] == [1, 4]
    first = log["writes"][0]["places"]
    assert [(p["instance"], p["entry"]) for p in first] == [(1, 7)]
    assert {f["name"]: f["value"] for f in first[0]["fields"]}["remarkProfile"] == "0x5"
    assert [err["line"] for err in log["errors"]] == [3]
    path = tmp_path / "writes.log"
    path.write_text("".join(lines))
    with open(path) as f:
        assert corvane.whereis_log(f, 10) == log
    # The tool reports the bad line on standard error and ends with status 2, after the JSON.
    tool = subprocess.run([os.environ["CORVANE_QOS"], "whereis", "--chip", "BCM88690_B0",
                           "--from", str(path), "--json"], capture_output=True, text=True)
    assert tool.returncode == 2
    assert log == json.loads(tool.stdout)
    with pytest.raises(TypeError):
        corvane.whereis_log("0x1 0", 10)


@pytest.mark.parametrize("call,error,message", [
    (lambda: corvane.whereis(-1), ValueError, "bad address -1: expected a non-negative number"),
    (lambda: corvane.whereis(2**32), ValueError, "address 4294967296 is too large (at most "
                                                 "4294967295)"),
    (lambda: corvane.whereis("0x10"), TypeError, "address is an int, not str"),
    (lambda: corvane.whereis(16, aux=True), TypeError, "aux is an int, not bool"),
    (lambda: corvane.whereis(16, chip=1.5), TypeError, "a chip is a name (str) or a number "
                                                       "(int), not float"),
    (lambda: corvane.diff(None, 10, 26), TypeError, "a table is a str, not NoneType"),
    (lambda: corvane.diff("EgressEditingTabel", 10, 26), corvane.UnknownNameError,
     "unknown table 'EgressEditingTabel' (did you mean 'EgressEditingTable'?): "
     "corvane.tables() lists them"),
])
def test_refusals(call, error, message):
    with pytest.raises(error) as raised:
        call()
    assert str(raised.value) == message


def pairs():
    """Every table on both chips of each pair, and every table with several variants on one chip
    between its first two."""
    out = []
    for info in corvane.tables():
        for a, b in (("BCM88690_B0", "BCM88870_A0"), ("BCM88690_B0", "BCM88800_A0"),
                     ("BCM88870_A0", "BCM99450_A0")):
            if a in info.chips and b in info.chips:
                out.append((info.name, a, b, 0, 0))
        variants = [s.variant for s in info.shapes if s.chip == info.chips[0]]
        if len(variants) > 1:
            out.append((info.name, info.chips[0], info.chips[0], variants[0], variants[1]))
    return out


PAIRS = pairs()


@pytest.mark.parametrize("table,chip,against,variant,against_variant", PAIRS,
                         ids=[f"{p[0]}-{p[1]}-{p[2]}-{p[3]}-{p[4]}" for p in PAIRS])
def test_diff_is_the_tools_json(table, chip, against, variant, against_variant):
    result = corvane.diff(table, chip, against, variant=variant, against_variant=against_variant)
    tool = cli_json("diff", table, "--chip", chip, "--variant", str(variant),
                    "--against", against, "--variant", str(against_variant))
    assert json.dumps(result) == json.dumps(tool)


def test_diff_says_what_changes():
    same = corvane.diff("EgressEditingTable", "BCM88690_B0", "BCM88690_B0")
    assert not same["differs"] and same["fields"] == [] and same["shape"] == []
    changed = [d for d in (corvane.diff(t, a, b, v, w) for t, a, b, v, w in PAIRS) if d["differs"]]
    assert changed, "some table differs between the chips compared"
    assert any(s["what"] == "address" and s["from"].startswith("0x")
               for d in changed for s in d["shape"])


def test_diff_of_a_variant_the_chip_lacks():
    with pytest.raises(ValueError) as raised:
        corvane.diff("EgressEditingTable", "BCM88690_B0", "BCM88870_A0", against_variant=5)
    assert str(raised.value) == cli_refusal("diff", "EgressEditingTable", "--chip", "BCM88690_B0",
                                            "--against", "BCM88870_A0", "--variant", "5")
