"""Bad input never stops the interpreter: the command-line tool's table of bad input
(tools/cli/testdata/bad-input.txt) fed through the bindings in this process, each case giving
UnknownNameError (a KeyError) for an unknown name, ValueError for a bad value and TypeError or
AttributeError for a misuse, with the library's message (its hints pointing at the module's
functions instead of the tool's commands); and the input that once stopped it, each in a child
process."""

import os
import re
import subprocess
import sys

import pytest

import corvane
from conftest import SOURCE_DIR

# Cases of the tool's syntax that Python's own syntax makes impossible (a number is an int, a field
# is named once per assignment, a required argument is a TypeError of the call).
NOT_IN_PYTHON = {
    "variant.malformed", "entry.malformed", "value.malformedHex", "image.notHex",
    "field.twice", "field.noValue", "field.emptyValue", "egress.noChip", "value.noType",
    "value.listAndType", "value.setNoValue", "propagation.noChip", "propagation.badVariant",
    "ffc.noApp", "ffc.appMalformed", "value.argWithoutCall",
    # The tool's whereis and diff commands and their argument shapes.
    "whereis.nothing", "whereis.nothingWide", "whereis.noAddress", "whereis.badAddress",
    "whereis.badWord", "whereis.fromNoChip", "diff.otherVariant", "diff.variantTwice",
    "diff.unknownTable", "whereis.fromDirectory", "whereis.fromDevice", "whereis.fromMissing",
    "whereis.imageThenAddress", "whereis.groupedAddress", "diff.variantIsOption",
    # The tool's --from files, its option parser, and the shapes of verify, program, encode and
    # decode (Python's program and verify take keywords and lines; test_verify.py and
    # test_bulk.py hold their refusals).
    "verify.fromDirectory", "verify.unknownOption", "program.appTooLarge", "encode.fromDirectory",
    "encode.fromWithField", "decode.fromMissing", "decode.noImage", "whereis.modelNoFrom",
}

# Cases whose value Python holds as an int, so the message shows the int, not the typed text,
# and the library takes the whole number where the tool's parser has a bound of its own; a
# negative number has its own message, and a value however wide the one message of a value that
# does not fit its field.
PYTHON_MESSAGES = {
    "image.wordTooLong": "image word 4886718345 is too large (at most 4294967295)",
    "value.negative": "bad value -1 for remarkProfile: expected a non-negative number",
    "value.over256Bits": "value 0x10000000000000000000000000000000000000000000000000000000000000000"
                         " does not fit field remarkProfile (5 bits, at most 0x1f)",
    "variant.tooLarge": "EgressEditingTable on BCM88690_B0 has no variant 256 (its variant: 0)",
    "instance.tooLarge": "instance 65536 is out of range: EgressEditingTable on BCM88690_B0 "
                         "variant 0 has 2 instances (0-1)",
    "ffc.appTooLarge": "application 256 has no FFC decision table (applications 0, 1 and 2 have "
                       "one)",
    # A str where an int is expected is a wrong type in Python.
    "value.setBadValue": "pcp is an int, not str",
}

# Cases where the module gives the checked layer's message and the tool's table holds another
# wording.
LAYER_MESSAGES = {
    "field.notOnChip": "field typeFwdRemarkOrKeep is not in EtppCMapFwdQosDpToTypeFwd on "
                       "BCM88870_A0 variant 0: chip set B lacks it (it is on chip set A)",
    "field.notOnChipSet": "field tcPgMap is not in SchPortHrToTcg on BCM88870_A0 variant 0: "
                          "chip set B lacks it (it is on chip set A)",
    "value.entityText": "Corvane::QosCodefConfigRequest is an entity type: it has no text form",
}

# Writing an attribute that cannot be written is Python's AttributeError; asking a value of an
# entity type, which has none, or calling with an unknown argument or what is not callable, a
# TypeError.
PYTHON_TYPES = {"value.setFixed": AttributeError, "value.setConstant": AttributeError,
                "value.entityText": TypeError, "value.setBadValue": TypeError,
                "value.callUnknownArg": TypeError, "value.callValueAttr": TypeError}

HINTS = [
    ("'corvane-qos tables' lists them", "corvane.tables() lists them"),
    ("'corvane-qos chips'", "corvane.chips()"),
    ("'corvane-qos value --list' lists them", "corvane.types() lists them"),
]


def read_cases():
    path = os.path.join(SOURCE_DIR, "tools", "cli", "testdata", "bad-input.txt")
    cases = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            if not line.strip() or line.startswith("#"):
                continue
            m = re.match(r"^(\S+) +(.*\S) +=> +(.*)$", line.rstrip("\n"))
            assert m, line
            cases.append((m.group(1), m.group(2).split(), m.group(3)))
    return cases


def number(text):
    return int(text, 0)


def typed(text):
    """A value typed on the tool's command line as Python spells it: a number as an int, any
    other text as a str."""
    return int(text, 0) if re.fullmatch(r"\d+|0x[0-9a-fA-F]+", text) else text


def chip_arg(text):
    return int(text) if text.isdigit() else text


def run(args):
    """The bindings' call for one command line of the tool; returns the value text as Python
    spells it, for messages that quote it."""
    command, rest = args[0], args[1:]
    options, positional, call_arguments, i = {}, [], {}, 0
    while i < len(rest):
        if rest[i] == "--arg":
            name, text = rest[i + 1].split("=", 1)
            call_arguments[name] = typed(text)
            i += 2
        elif rest[i].startswith("--"):
            options[rest[i]] = rest[i + 1]
            i += 2
        else:
            positional.append(rest[i])
            i += 1
    chip = chip_arg(options["--chip"]) if "--chip" in options else None
    variant = number(options.get("--variant", "0"))
    if command == "tables":
        corvane.tables(chip)
        for name in positional:
            corvane.Entry(name, chip if chip is not None else 10)
    elif command == "layout":
        corvane.Entry(positional[0], chip, variant).layout()
    elif command == "encode":
        e = corvane.Entry(positional[0], chip, variant)
        for assignment in positional[1:]:
            name, text = assignment.split("=", 1)
            e[name] = number(text)
        e.address(instance=number(options.get("--instance", "0")),
                  entry=number(options.get("--entry", "0")),
                  array_index=number(options.get("--array-index", "0")))
    elif command == "decode":
        words = [int(w, 16) for arg in positional[1:] for w in re.split(r"[ ,:]", arg) if w]
        corvane.Entry.from_words(positional[0], chip, words, variant).fields()
    elif command == "egress-remarking":
        corvane.egress_remarking(chip)
    elif command == "ffc":
        corvane.ffc(chip, number(options["--app"]), dei="--dei" in rest)
    elif command == "propagation":
        corvane.propagation(chip, variant)
    elif command == "value":
        v = corvane.value(*positional)
        if "--set" in options:
            name, text = options["--set"].split("=", 1)
            setattr(v, name, typed(text))
        if "--call" in options:
            v.call(options["--call"], **call_arguments)
    else:
        raise AssertionError(f"no Python form for {command}")


def expected_message(case, args, message):
    if case in PYTHON_MESSAGES:
        return PYTHON_MESSAGES[case]
    if case in LAYER_MESSAGES:
        return LAYER_MESSAGES[case]
    message = message.removeprefix("--chip: ")
    for cli, python in HINTS:
        message = message.replace(cli, python)
    message = re.sub(r"'corvane-qos layout \w+' lists them", "Entry.layout() lists them", message)
    message = re.sub(r"'corvane-qos value \S+' lists them", "dir() of a value lists them", message)
    message = re.sub(r"^--set [^:]*: ", "", message)
    # A value beyond 64 bits comes back in Python's hexadecimal spelling.
    for arg in args[2:] if args[0] == "encode" else []:
        if "=" in arg:
            text = arg.split("=", 1)[1]
            value = int(text, 0)
            if value >= 2**64:
                message = message.replace(f"'{text}'", f"'{hex(value)}'")
    return message


CASES = [c for c in read_cases() if c[0] not in NOT_IN_PYTHON]


def test_table_is_read():
    names = {c[0] for c in read_cases()}
    assert NOT_IN_PYTHON <= names and len(CASES) >= 30


@pytest.mark.parametrize("case,args,message", CASES, ids=[c[0] for c in CASES])
def test_bad_input(case, args, message):
    # A field the chip lacks is as unknown to that entry as a misspelt one.
    unknown_name = re.match(
        r"(--chip: )?unknown (table|chip|field|type|attribute) |field \S+ is not in ",
        message) is not None
    expected = corvane.UnknownNameError if unknown_name else PYTHON_TYPES.get(case, ValueError)
    with pytest.raises(expected) as raised:
        run(args)
    assert raised.type is expected
    if unknown_name:
        assert isinstance(raised.value, KeyError) and isinstance(raised.value, AttributeError)
    else:
        assert not isinstance(raised.value, KeyError)
    assert raised.value.args[0] == expected_message(case, args, message)


def test_attribute_protocol():
    e = corvane.Entry("EgressEditingTable", "BCM88690_B0")
    assert not hasattr(e, "remarkProfil")
    assert getattr(e, "noSuchField", None) is None
    with pytest.raises(KeyError, match="did you mean 'remarkProfile'"):
        e["remarkProfil"]
    with pytest.raises(TypeError):
        e.remarkProfile = "21"
    with pytest.raises(TypeError):
        corvane.Entry("EgressEditingTable", 10.0)
    with pytest.raises(ValueError, match="is 2 words"):
        e.words = [1]
    with pytest.raises(ValueError, match="^bad entry -1: expected a non-negative number$"):
        e.address(entry=-1)
    with pytest.raises(ValueError, match=r"^value 0x10000000000000000 does not fit field remarkP"):
        e.remarkProfile = 2**64
    with pytest.raises(ValueError, match=r"^instance 18446744073709551616 is too large \(at most "
                                         r"18446744073709551615\)$"):
        e.address(instance=2**64)
    assert e.words == (0, 0)  # every refusal left the image alone


# Input that once stopped the interpreter (a fatal assertion's abort, or a crash on an object made
# by __new__ without __init__), each with the exception and the start of the message it raises
# now. Each runs in a child process, so that a crash fails its case instead of ending the run.
FFC = 'corvane.value("Corvane::FfcInstructions")'
FFC_OF_REVISION = FFC[:-1] + ', str(' + FFC + ').replace("fapRevision=0", "fapRevision={}"))'
HW_VALUE = 'corvane.call("Corvane::QosTypeFwdPlus1HwValue", "getQosTypeFwdPlus1HwValue", '
NOT_INITIALIZED = "was made by __new__ without __init__ and holds no object"
SURVIVED = [
    ("default FfcInstructions", FFC + ".handleInitialized()",
     ValueError, "handleInitialized: the ingress context action memories have no layout for "
                 "fapRevision 0 and qosAppType 0"),
    ("FfcInstructions of revision 13", FFC_OF_REVISION.format(13) + ".handleInitialized()",
     ValueError, "handleInitialized: the ingress context action memories have no layout for "
                 "fapRevision 13 "),
    ("FfcInstructions of revision 255", FFC_OF_REVISION.format(255) + ".handleInitialized()",
     ValueError, "handleInitialized: the ingress context action memories have no layout for "
                 "fapRevision 255 "),
    ("fwd plus1 Count member",
     HW_VALUE + 'fapRev=10, qosTypeFwdPlus1="qosTypeFwdPlus1Count")',
     ValueError, "getQosTypeFwdPlus1HwValue: qosTypeFwdPlus1: qosTypeFwdPlus1Count has no "),
    ("fwd plus1 unsupported chip",
     HW_VALUE + 'fapRev=37, qosTypeFwdPlus1="qosTypeFwdPlus1TypeMpls")',
     ValueError, "getQosTypeFwdPlus1HwValue: fapRev: chip type 37 "),
    ("Entry without __init__", "corvane.Entry.__new__(corvane.Entry).words",
     TypeError, "this corvane.Entry " + NOT_INITIALIZED),
    ("Entry without __init__, by its base's __new__",
     "corvane.Entry.__mro__[1].__new__(corvane.Entry).remarkProfile = 1",
     TypeError, "this corvane.Entry " + NOT_INITIALIZED),
    ("Entry compared with one without __init__",
     'corvane.Entry("EgressEditingTable", 10) == corvane.Entry.__new__(corvane.Entry)',
     TypeError, "this corvane.Entry " + NOT_INITIALIZED),
    ("Value without __init__", "str(corvane.Value.__new__(corvane.Value))",
     TypeError, "this corvane.Value " + NOT_INITIALIZED),
    ("Value without __init__, its attribute", "corvane.Value.__new__(corvane.Value).pcp",
     TypeError, "this corvane.Value " + NOT_INITIALIZED),
]


@pytest.mark.parametrize("code,expected,message", [c[1:] for c in SURVIVED],
                         ids=[c[0] for c in SURVIVED])
def test_interpreter_survives(code, expected, message):
    child = ("import corvane\n"
             "try:\n"
             f"    {code}\n"
             "    print('no exception')\n"
             "except Exception as e:\n"
             "    print(type(e).__name__, e, sep=': ')\n")
    result = subprocess.run([sys.executable, "-c", child], capture_output=True, text=True,
                            timeout=60)
    assert result.returncode == 0, f"the interpreter stopped ({result.returncode}): {result.stderr}"
    assert result.stdout.startswith(f"{expected.__name__}: {message}"), result.stdout
