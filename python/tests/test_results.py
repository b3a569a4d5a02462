"""The finished results of the computations through the bindings are the command-line tool's JSON
for the same chip and options, key for key: both are the library's one JSON form of the result.
Every chip is tried with every option; where the tool refuses a chip, the bindings refuse it with
the same message."""

import json

import pytest

import corvane
from conftest import cli_json, cli_refusal

ALL_CHIPS = [c.name for c in corvane.chips()]


def same_as_tool(result, args):
    """The result equals the tool's object with the keys in the same order at every level, or
    both refuse with the same message."""
    if isinstance(result, ValueError):
        assert str(result) == cli_refusal(*args)
        return False
    expected = cli_json(*args)
    assert result == expected
    assert json.dumps(result) == json.dumps(expected)
    return True


def outcome(compute):
    try:
        return compute()
    except ValueError as e:
        return e


@pytest.mark.parametrize("chip", ALL_CHIPS)
@pytest.mark.parametrize("named", [False, True])
def test_egress_remarking_matches_tool(chip, named):
    program = outcome(lambda: corvane.egress_remarking(chip, named_fwd_plus1_rewrite=named))
    args = ["egress-remarking", "--chip", chip] + (["--named-fwd-plus1-rewrite"] if named else [])
    on_set_a = corvane.chips()[ALL_CHIPS.index(chip)].set == "A"
    assert same_as_tool(program, args) == on_set_a
    if on_set_a:
        assert len(program["keys"]) == 98
        assert [r["name"] for r in program["registers"]] == [
            "EtppAInitialNwkQosSelect", "EtppAInitialNwkQosSelectPlus1"]
    else:
        assert "has no EtppAInitialNwkQosSelect" in str(program)


@pytest.mark.parametrize("chip", ALL_CHIPS)
@pytest.mark.parametrize("variant", [0, 1, 2])
def test_propagation_matches_tool(chip, variant):
    program = outcome(lambda: corvane.propagation(chip, variant))
    args = ["propagation", "--chip", chip, "--variant", str(variant)]
    if same_as_tool(program, args):
        assert [p["profile"] for p in program["profiles"]] == [0, 1, 2, 3, 5]
        assert program["registers"][0]["name"] == "VttPropagProfileMapping"
    else:
        assert "has no variant" in str(program)


@pytest.mark.parametrize("chip", ALL_CHIPS)
@pytest.mark.parametrize("app,dei", [(a, d) for a in (0, 1, 2, 3) for d in (False, True)])
def test_ffc_matches_tool(chip, app, dei):
    program = outcome(lambda: corvane.ffc(chip, app, dei=dei))
    args = ["ffc", "--chip", chip, "--app", str(app)] + (["--dei"] if dei else [])
    if same_as_tool(program, args):
        assert program["selectors"], "every application handles some selector"
        assert all(s["ffc0"]["word"].startswith("0x") for s in program["selectors"])
    else:
        assert app == 3 or "has no ingress context action memories" in str(program)


def test_some_chips_have_each_result():
    """The refusals above are the exception, not the rule."""
    assert sum(c.set == "A" for c in corvane.chips()) >= 4
    assert sum(isinstance(outcome(lambda: corvane.ffc(c, 0)), dict) for c in ALL_CHIPS) >= 4
    assert all(isinstance(outcome(lambda: corvane.propagation(c)), dict) for c in ALL_CHIPS)
