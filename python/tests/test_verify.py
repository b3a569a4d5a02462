"""program() and verify(): the objects `corvane-qos program --json` and `verify --json` print, the
chip's own writes verifying clean, and the options taken as keywords."""

import json
import os
import subprocess

import pytest

import corvane
from conftest import SOURCE_DIR, cli_json

WRONG_KEY = os.path.join(SOURCE_DIR, "tools", "cli", "testdata", "verify-wrong-key-10.txt")


def tool_verify(*args):
    result = subprocess.run([os.environ["CORVANE_QOS"], "verify", *args, "--json"],
                            capture_output=True, text=True, check=False)
    return result.returncode, json.loads(result.stdout)


@pytest.mark.parametrize("chip,options,args", [
    ("BCM88690_B0", {}, []),
    ("BCM88870_A0", {"variant": [0, 1], "app": 2}, ["--variant", "0", "1", "--app", "2"]),
    ("bcm88800_a0", {"named_fwd_plus1_rewrite": True}, ["--named-fwd-plus1-rewrite"]),
])
def test_program_is_the_tools_and_verifies_clean(chip, options, args):
    program = corvane.program(chip, **options)
    assert program == cli_json("program", "--chip", chip, *args)
    lines = [" ".join([w["address"], str(w["aux"]), str(w["block"]), *w["image"]])
             for g in program["groups"] for w in g["writes"]]
    verification = corvane.verify(chip, lines, **options)
    assert verification["clean"] and len(verification["matches"]) == len(lines)


def test_verify_of_a_wrong_dump_is_the_tools():
    with open(WRONG_KEY, encoding="utf-8") as f:
        verification = corvane.verify("BCM88690_B0", f)
    status, expected = tool_verify("--chip", "BCM88690_B0", "--from", WRONG_KEY)
    assert status == 1 and verification == expected
    assert not verification["clean"]
    [difference] = verification["differences"]
    assert difference["differences"][0]["about"]["fwdLyrQosVarType"] == "qosVarTypePcpDei"
    assert [m["table"] for m in verification["missing"]] == ["VttPropagProfileMapping"] * 2


@pytest.mark.parametrize("call,error", [
    (lambda: corvane.program("BCM88690_B0", no_such_option=1), TypeError),
    (lambda: corvane.program("BCM88690_B0", variant=256), ValueError),
    (lambda: corvane.program("BCM88690_B0", dei=1), TypeError),
    (lambda: corvane.program("BCM88690_B0", app=[0, "1"]), TypeError),
    (lambda: corvane.verify("BCM88690_B0", "0x945 26 2 1"), TypeError),
    (lambda: corvane.verify("BCM88690_B0", [b"0x945"]), TypeError),
    (lambda: corvane.verify("nochip", []), corvane.UnknownNameError),
])
def test_bad_arguments_are_refused(call, error):
    with pytest.raises(error):
        call()
