"""The finished results of the computations through the bindings, against the command-line
tool's JSON for the same chip (both are the library's one function for the result)."""

import pytest

import corvane
from conftest import cli_json


def as_cli(program):
    """The bindings' result in the tool's JSON spelling (hexadecimal word and address texts)."""
    out = dict(program)
    out["registers"] = [
        {"name": r["name"], "field": r["field"],
         "image": [f"0x{w:08x}" for w in r["words"]],
         "instances": [{"instance": i["instance"], "address": hex(i["address"]), "aux": i["aux"],
                        "block": i["block"]} for i in r["instances"]]}
        for r in program["registers"]]
    return out


@pytest.mark.parametrize("chip", [c.name for c in corvane.chips() if c.set == "A"])
@pytest.mark.parametrize("named", [False, True])
def test_egress_remarking_matches_tool(chip, named):
    program = corvane.egress_remarking(chip, named_fwd_plus1_rewrite=named)
    args = ["egress-remarking", "--chip", chip] + (["--named-fwd-plus1-rewrite"] if named else [])
    assert as_cli(program) == cli_json(*args)
    assert len(program["keys"]) == 98


def test_egress_remarking_on_a_chip_without_the_registers():
    with pytest.raises(ValueError, match="has no EtppAInitialNwkQosSelect"):
        corvane.egress_remarking("BCM88870_A0")


def propagation_as_cli(program):
    out = dict(program)
    out["profiles"] = [dict(p, packed=f"0x{p['packed']:0{(program['entryBits'] + 3) // 4}x}")
                       for p in program["profiles"]]
    out["registers"] = as_cli(program)["registers"]
    return out


@pytest.mark.parametrize("chip,variant", [(c.name, v) for c in corvane.chips() for v in (0, 1)])
def test_propagation_matches_tool(chip, variant):
    program = corvane.propagation(chip, variant)
    expected = cli_json("propagation", "--chip", chip, "--variant", str(variant))
    assert propagation_as_cli(program) == expected
    assert [p["profile"] for p in program["profiles"]] == [0, 1, 2, 3, 5]


def test_propagation_variant_the_chip_lacks():
    with pytest.raises(ValueError, match="has no variant 2"):
        corvane.propagation("BCM88870_A0", 2)


def ffc_as_cli(program):
    out = dict(program)
    out["selectors"] = [
        dict(s, **{slot: dict(s[slot], word=f"0x{s[slot]['word']:08x}") for slot in ("ffc0", "ffc1")})
        for s in program["selectors"]]
    return out


FFC_CHIPS = ["BCM88690_B0", "BCM88480_A0", "BCM88860_A0", "BCM99450_A0"]


@pytest.mark.parametrize("chip", FFC_CHIPS)
@pytest.mark.parametrize("app,dei", [(0, False), (1, True), (2, False), (2, True)])
def test_ffc_matches_tool(chip, app, dei):
    program = corvane.ffc(chip, app, dei=dei)
    args = ["ffc", "--chip", chip, "--app", str(app)] + (["--dei"] if dei else [])
    assert ffc_as_cli(program) == cli_json(*args)
    assert program["selectors"], "every application handles some selector"
