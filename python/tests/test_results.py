"""The finished results of the computations: for a few chips and options, the checked-in JSON
(golden/), so that a change of the result or of its JSON form is seen; for every chip and option,
the command-line tool's JSON, key for key, and where the tool refuses, the same message; and the
functions, their signatures and the stub's result types, as the library's list of computations
gives them."""

import ast
import inspect
import json
import os

import pytest

import corvane
from conftest import cli_json, cli_refusal

ALL_CHIPS = [c.name for c in corvane.chips()]
GOLDEN = os.path.join(os.path.dirname(__file__), "golden")
STUB = os.path.join(os.path.dirname(corvane.__file__), "__init__.pyi")

# (function, arguments, checked-in JSON): both chip sets, each option off and on.
GOLDEN_CASES = [
    ("egress_remarking", ("BCM88690_B0",), {}, "egress_remarking-BCM88690_B0.json"),
    ("egress_remarking", ("bcm88800_a0",), {"named_fwd_plus1_rewrite": True},
     "egress_remarking-BCM88800_A0-named.json"),
    ("ffc", ("BCM88690_B0", 1), {}, "ffc-BCM88690_B0-app1.json"),
    ("ffc", ("BCM99430_A0",), {"app": 2, "dei": True}, "ffc-BCM99430_A0-app2-dei.json"),
    ("propagation", ("BCM88870_A0",), {}, "propagation-BCM88870_A0.json"),
    ("propagation", (10,), {"variant": 1}, "propagation-BCM88690_B0-variant1.json"),
]


@pytest.mark.parametrize("function,args,kwargs,golden", GOLDEN_CASES,
                         ids=[case[3] for case in GOLDEN_CASES])
def test_result_is_the_checked_in_json(function, args, kwargs, golden):
    with open(os.path.join(GOLDEN, golden), encoding="utf-8") as f:
        text = f.read()
    result = getattr(corvane, function)(*args, **kwargs)
    assert result == json.loads(text)
    # Key order too, as the tool prints it.
    assert json.dumps(result, indent=2) + "\n" == text


def stub_functions():
    with open(STUB, encoding="utf-8") as f:
        tree = ast.parse(f.read())
    return {node.name: node for node in tree.body if isinstance(node, ast.FunctionDef)}


@pytest.mark.parametrize("name,result_type", corvane._corvane._computations)  # pylint: disable=protected-access
def test_function_and_stub_follow_the_list(name, result_type):
    function = getattr(corvane, name)
    assert name in corvane.__all__
    parameters = inspect.signature(function).parameters
    stub = stub_functions()[name]
    assert [a.arg for a in stub.args.args] == list(parameters)
    # The stub gives a default where the function has one, and the result's typed dict.
    defaults = [p.default is not inspect.Parameter.empty for p in parameters.values()]
    assert defaults == [False] * (len(defaults) - len(stub.args.defaults)) + \
        [True] * len(stub.args.defaults)
    assert isinstance(stub.returns, ast.Name) and stub.returns.id == result_type
    assert getattr(corvane, result_type).__annotations__, "a TypedDict of the result's keys"
    assert f"`corvane-qos {name.replace('_', '-')} --json` prints" in function.__doc__


def test_arguments_bind_as_a_def_binds_them():
    with pytest.raises(TypeError, match=r"^ffc\(\) missing required argument: 'app'$"):
        corvane.ffc("BCM88690_B0")
    with pytest.raises(TypeError, match=r"^ffc\(\) got an unexpected keyword argument 'variant'$"):
        corvane.ffc("BCM88690_B0", 1, variant=0)
    with pytest.raises(TypeError, match=r"^ffc\(\) got multiple values for argument 'app'$"):
        corvane.ffc("BCM88690_B0", 1, app=1)
    with pytest.raises(TypeError, match=r"^propagation\(\) takes from 1 to 2 positional arguments "
                                        r"but 3 were given$"):
        corvane.propagation("BCM88690_B0", 0, 0)
    assert corvane.ffc(chip="BCM88690_B0", dei=False, app=1) == corvane.ffc("BCM88690_B0", 1)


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
