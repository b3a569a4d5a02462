"""Bad input never stops the interpreter: the command-line tool's table of bad input
(tools/cli/testdata/bad-input.txt) fed through the bindings in this process, each case giving
UnknownNameError (a KeyError) for an unknown name and ValueError otherwise, with the tool's
message (its hints pointing at the module's functions instead of the tool's commands)."""

import os
import re

import pytest

import corvane
from conftest import SOURCE_DIR

# Cases of the tool's syntax that Python's own syntax makes impossible (a number is an int, a field
# is named once per assignment, a required argument is a TypeError of the call).
NOT_IN_PYTHON = {
    "variant.malformed", "entry.malformed", "value.malformedHex", "image.notHex",
    "field.twice", "field.noValue", "field.emptyValue", "egress.noChip", "value.noType",
    "value.listAndType", "value.setNoValue", "propagation.noChip", "propagation.badVariant",
    "ffc.noApp", "ffc.appMalformed",
}

# Cases whose value Python holds as an int, so the message shows the int, not the typed text.
PYTHON_MESSAGES = {
    "image.wordTooLong": "bad image word 4886718345: expected 0 to 0xffffffff, word 0 first",
    "ffc.appTooLarge": "application 256 is too large (at most 255)",
    "value.entityText": "Corvane::QosCodefConfigRequest is an entity type: it has no text form, "
                        "and entities are not offered in Python yet",
}

# Writing an attribute that cannot be written is Python's AttributeError.
PYTHON_TYPES = {"value.setFixed": AttributeError, "value.setConstant": AttributeError}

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


def chip_arg(text):
    return int(text) if text.isdigit() else text


def run(args):
    """The bindings' call for one command line of the tool; returns the value text as Python
    spells it, for messages that quote it."""
    command, rest = args[0], args[1:]
    options, positional, i = {}, [], 0
    while i < len(rest):
        if rest[i].startswith("--"):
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
            setattr(v, name, text)
    else:
        raise AssertionError(f"no Python form for {command}")


def expected_message(case, args, message):
    if case in PYTHON_MESSAGES:
        return PYTHON_MESSAGES[case]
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
    with pytest.raises(ValueError, match="bad entry '-1'"):
        e.address(entry=-1)
    assert e.words == [0, 0]  # every refusal left the image alone
