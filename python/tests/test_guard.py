"""A guard that an abort cannot fool: child processes walk through the module

  - every table on every chip in every variant (and the first variant it lacks, and the chips it
    is not on): the entry, instance (a register's extra identifier instance == instances
    included), entry index and array index at the last valid and the first invalid value, every
    field at its maximum and one past it, the image at its width and one word off;
  - every registered type: its default and bad text, every settable attribute at each candidate
    value (its type's members, bounds and constants, every chip, numbers at the integer
    boundaries, junk), each callable after every such write, and every callable with every
    combination of candidate arguments, missing and unknown arguments;
  - every computation on every chip, with its options in and out of range;

and fail on any signal and on any exception outside the ValueError, TypeError, KeyError and
AttributeError families (corvane.UnknownNameError is a KeyError). Where a call is known to be
valid or known to be out of range, its acceptance or refusal is checked too.

Each child runs a batch of calls (one table, one type, or one chip's computations) and, before
each call, writes a line naming it to a progress file, so that a crash names its call. The
reflection's metadata (attribute kinds, argument names and types, enumeration members) comes from
the tool's `value --json`, which the module does not offer.

Run as a script, this file is the child: test_guard.py JOB PROGRESS_FILE < metadata.json
"""

import inspect
import itertools
import json
import os
import pickle
import subprocess
import sys
import tempfile
import time

ALLOWED = (ValueError, TypeError, KeyError, AttributeError)

# Numbers around the integer boundaries, the unsupported chip revisions and small counts.
NUMBERS = [0, 1, 2, 3, 7, 8, 13, 15, 16, 31, 32, 37, 63, 64, 127, 128, 255, 256, 65535, 65536,
           2**31 - 1, 2**31, 2**32 - 1, 2**32, 2**63, 2**64 - 1, 2**64, -1, -(2**64)]
JUNK = ["", "x", "-", "0x", "1e3", " 1", "((", "a" * 200, True, False, 1.5, None]


class Walker:
    """Makes calls, counting them, recording each before it runs, and collecting failures."""

    def __init__(self, progress):
        self.calls = 0
        self.failures = []
        self.progress = os.open(progress, os.O_WRONLY | os.O_CREAT | os.O_TRUNC)

    def __call__(self, what, function, expect=None):
        """Runs function(); expect is None (either outcome), "ok" or "refused". Returns the
        result, or the exception raised."""
        self.calls += 1
        os.pwrite(self.progress, what.encode("utf-8", "replace")[:1000].ljust(1001, b" "), 0)
        try:
            result = function()
        except ALLOWED as e:
            if expect == "ok":
                self.failures.append(f"{what}: refused: {type(e).__name__}: {e}")
            return e
        except Exception as e:  # pylint: disable=broad-except
            self.failures.append(f"{what}: {type(e).__name__}: {e}")
            return e
        if expect == "refused":
            self.failures.append(f"{what}: accepted, gave {result!r:.200}")
        return result

    def check(self, what, condition):
        if not condition:
            self.failures.append(what)


def refused(result):
    return isinstance(result, BaseException)


# ---- Tables ---------------------------------------------------------------------------------------

def walk_entry(call, corvane, table, chip, variant, info_fields):
    where = f"{table} {chip} v{variant}"
    e = call(f"Entry({where})", lambda: corvane.Entry(table, chip, variant), "ok")
    if refused(e):
        return
    for name in ("table", "chip", "variant", "is_table", "entries", "width", "instances",
                 "array_elements", "words"):
        call(f"{where}.{name}", lambda: getattr(e, name), "ok")
    for name in ("to_bytes", "fields", "layout", "__repr__", "__dir__", "__bytes__"):
        call(f"{where}.{name}()", lambda: getattr(e, name)(), "ok")

    # Places: the last valid and the first invalid of each index; a register also takes its
    # extra identifier, instance == instances.
    register = not e.is_table
    last = dict(instance=e.instances - 1, entry=max(e.entries, 1) - 1,
                array_index=e.array_elements - 1)
    call(f"{where}.address({last})", lambda: e.address(**last), "ok")
    if register:
        call(f"{where}.address(identifier)", lambda: e.address(instance=e.instances), "ok")
    first_invalid = dict(instance=e.instances + (1 if register else 0),
                         entry=max(e.entries, 1), array_index=e.array_elements)
    for key, bad in first_invalid.items():
        for value in (bad, -1, 2**16, 2**32, 2**64, "0", None):
            place = dict(last, **{key: value})
            call(f"{where}.address({place})", lambda: e.address(**place), "refused")

    # Fields at their maximum and one past it, by accessor and by hardware name.
    layout = e.layout()
    for f in layout:
        top = (1 << f.width) - 1
        # As attributes where no attribute of the class has the name.
        by_attribute = not hasattr(type(e), f.name)
        if by_attribute:
            call(f"{where}.{f.name} = max", lambda: setattr(e, f.name, top), "ok")
        else:
            call(f"{where}[{f.name}] = max", lambda: e.set(f.name, top), "ok")
        got = call(f"{where}.{f.name}",
                   lambda: getattr(e, f.name) if by_attribute else e[f.name], "ok")
        call.check(f"{where}.{f.name}: wrote {top:#x}, read {got!r}", got == top)
        call(f"{where}[{f.hw_name}]", lambda: e[f.hw_name.lower()], "ok")
        for value in (top + 1, -1, 2**256, 2**256 - 1 if f.width < 256 else -2, "1", 1.0, None):
            call(f"{where}[{f.hw_name}] = {value!r:.40}", lambda: e.set(f.hw_name, value),
                 "refused")
        call(f"{where}[{f.name}] = 0", lambda: e.set(f.name, 0), "ok")
    present = {f.name for f in layout}
    for name in info_fields:
        if name not in present:
            call(f"{where}[{name}] (absent)", lambda: e[name], "refused")
    for name in ("noSuchField", "", "REMARK PROFILE", "a" * 300):
        call(f"{where}[{name!r:.40}]", lambda: e[name], "refused")

    # The image at its width and one word off; words out of range.
    ones = [0xFFFFFFFF] * e.width
    call(f"{where}.words = ones", lambda: setattr(e, "words", ones), "ok")
    call(f"{where}.fields() of ones", e.fields, "ok")
    call(f"{where} from_words", lambda: corvane.Entry.from_words(table, chip, ones, variant), "ok")
    for words in (ones + [0], ones[1:], [2**32] + ones[1:], [-1] + ones[1:], ["1"] + ones[1:],
                  None, 5):
        call(f"{where}.words = {words!r:.40}", lambda: setattr(e, "words", words), "refused")


def walk_table(call, corvane, table):
    info = next(t for t in corvane.tables() if t.name == table)
    for chip in corvane.chips():
        if chip.name not in info.chips:
            call(f"Entry({table} {chip.name})", lambda: corvane.Entry(table, chip.value),
                 "refused")
            continue
        variants = [s.variant for s in info.shapes if s.chip == chip.name]
        for variant in variants:
            walk_entry(call, corvane, table, chip.name, variant, info.fields)
        for variant in (max(variants) + 1, 255, 256, 2**64, -1, "0", None):
            call(f"Entry({table} {chip.name} v{variant!r})",
                 lambda: corvane.Entry(table, chip.name, variant), "refused")
    for chip in (0, 13, 37, 255, -1, 2**64, "", "bcm", None, 1.5):
        call(f"Entry({table} chip {chip!r})", lambda: corvane.Entry(table, chip), "refused")


# ---- Types ----------------------------------------------------------------------------------------

def constants(info):
    """The numeric constants of a type (its bounds among them) and one either side."""
    out = []
    for a in info["attributes"]:
        if a["kind"] == "constant" and str(a.get("value", "")).isdigit():
            c = int(a["value"])
            out += [c - 1, c, c + 1]
    return out


def candidates(corvane, meta, type_name, owner=None):
    """Texts and objects to give an attribute or argument of a type: its default, its members,
    its constants and one either side (and those of the type that owns the attribute), every
    chip, numbers at the boundaries and junk."""
    out = []
    info = meta.get(type_name)
    if info and info["kind"] != "entity":
        out.append(str(corvane.value(type_name)))
    if info:
        for m in info.get("members", []):
            out += [m["name"], m["value"]]
        out += constants(info)
    if owner:
        out += constants(meta[owner])
    for chip in corvane.chips():
        out += [chip.name, chip.value]
    out += NUMBERS + JUNK
    unique = []
    for c in out:
        if not any(type(c) is type(u) and c == u for u in unique):
            unique.append(c)
    return unique


def call_with_arguments(call, corvane, meta, type_name, attr, target):
    """A callable with every combination of candidate arguments, and with one missing, one
    unknown and one given twice. target: a Value, or None for corvane.call."""
    name = attr["name"]
    arguments = attr["arguments"]
    invoke = ((lambda **kw: corvane.call(type_name, name, **kw)) if target is None
              else (lambda **kw: target.call(name, **kw)))
    combos = [{}]
    for a in arguments:
        combos = [dict(c, **{a["name"]: v}) for c in combos
                  for v in candidates(corvane, meta, a["type"])]
    for kw in combos:
        call(f"{type_name}.{name}({kw})", lambda: invoke(**kw))
    if arguments:
        partial = {a["name"]: 0 for a in arguments[1:]}
        call(f"{type_name}.{name} missing an argument", lambda: invoke(**partial), "refused")
    unknown = dict({a["name"]: 0 for a in arguments}, noSuchArgument=1)
    call(f"{type_name}.{name} with an unknown argument", lambda: invoke(**unknown), "refused")


def walk_type(call, corvane, meta, type_name):
    info = meta[type_name]
    if info["kind"] == "entity":
        call(f"value({type_name})", lambda: corvane.value(type_name), "refused")
        call(f"value({type_name}, 'x')", lambda: corvane.value(type_name, "x"), "refused")
        return
    v = call(f"value({type_name})", lambda: corvane.value(type_name), "ok")
    if refused(v):
        return
    text = call(f"str({type_name}())", lambda: str(v), "ok")
    back = call(f"value({type_name}, {text!r:.60})", lambda: corvane.value(type_name, text), "ok")
    call.check(f"{type_name}: default does not round-trip", back == v)
    for name in ("attributes", "to_dict", "__bool__", "__repr__", "__dir__", "__copy__"):
        call(f"{type_name}.{name}()", lambda: getattr(v, name)(), "ok")
    for protocol in range(pickle.HIGHEST_PROTOCOL + 1):
        again = call(f"pickle {type_name}() at protocol {protocol}",
                     lambda: pickle.loads(pickle.dumps(v, protocol)), "ok")
        call.check(f"{type_name}: pickled at protocol {protocol}, {again!r} came back", again == v)
    call(f"hash({type_name}())", lambda: hash(v))
    for junk in ("", "x", type_name + "(", text + " ", "9" * 40, "\x00"):
        call(f"value({type_name}, {junk!r:.60})", lambda: corvane.value(type_name, junk))
    call(f"{type_name}.noSuchAttribute", lambda: v.noSuchAttribute, "refused")
    call(f"{type_name}.noSuchAttribute = 1", lambda: setattr(v, "noSuchAttribute", 1), "refused")

    attrs = info["attributes"]
    on_value = [a for a in attrs if a["kind"] == "callable" and not a.get("static")]
    for a in attrs:
        name = a["name"]
        if a["kind"] in ("value", "constant"):
            call(f"{type_name}.{name}", lambda: getattr(v, name), "ok")
        if a["kind"] == "constant" or (a["kind"] == "value" and not a.get("settable")):
            call(f"{type_name}.{name} = 0 (not settable)", lambda: setattr(v, name, 0), "refused")
        if a["kind"] == "value" and a.get("settable"):
            for candidate in candidates(corvane, meta, a["type"], type_name):
                w = corvane.value(type_name, text)
                done = call(f"{type_name}.{name} = {candidate!r:.60}",
                            lambda: setattr(w, name, candidate))
                if refused(done):
                    continue
                call(f"str({type_name} with {name}={candidate!r:.60})", lambda: str(w), "ok")
                # Each callable on the value as written: the values its checks must refuse are
                # reached here (a default FfcInstructions, an unsupported revision).
                for c in on_value:
                    if not c["arguments"]:
                        call(f"{type_name}.{c['name']}() with {name}={candidate!r:.60}",
                             lambda: w.call(c["name"]))
        if a["kind"] == "callable":
            if a.get("static"):
                call_with_arguments(call, corvane, meta, type_name, a, None)
            else:
                call(f"corvane.call({type_name}, {name}) without a value",
                     lambda: corvane.call(type_name, name), "refused")
            call_with_arguments(call, corvane, meta, type_name, a, v)
            bound = call(f"{type_name}.{name} bound", lambda: getattr(v, name), "ok")
            if not a["arguments"]:
                call(f"{type_name}.{name}() bound", lambda: bound())


# ---- Computations ---------------------------------------------------------------------------------

# The values every parameter of a computation is tried with, by the type of its default (a
# required parameter is a number): values that may be taken, then values that must be refused
# (past every bound, or not of the parameter's type).
TRIAL_FLAGS = ((False, True), (0, None, "True"))
TRIAL_NUMBERS = ((0, 1, 2, 3), (255, 256, 2**64, -1, "0", None, 1.0))


def computation_calls(corvane, chip):
    """Every function of the library's list of computations with the chip and every combination
    of trial values of its other parameters, as (label, call, expected) triples: a combination
    with a value to be refused must be refused."""
    for name, _result in corvane._corvane._computations:  # pylint: disable=protected-access
        function = getattr(corvane, name)
        parameters = list(inspect.signature(function).parameters.values())[1:]
        trials = [TRIAL_FLAGS if isinstance(p.default, bool) else TRIAL_NUMBERS
                  for p in parameters]
        choices = [[(v, False) for v in fine] + [(v, True) for v in bad] for fine, bad in trials]
        for values in itertools.product(*choices):
            arguments = {p.name: v for p, (v, _bad) in zip(parameters, values)}
            expected = "refused" if any(bad for _v, bad in values) else None
            yield (f"{name}({chip!r}, {arguments})",
                   lambda f=function, a=arguments: f(chip, **a), expected)


def walk_computations(call, corvane, chip):
    for label, compute, expected in computation_calls(corvane, chip):
        call(label, compute, expected)


def walk_bad_chips(call, corvane):
    for chip in (0, 13, 37, 255, 256, -1, 2**64, "", "BCM", "bcm88690", None, 1.5, b"10"):
        if chip is not None:  # tables(None) lists the tables of every chip
            call(f"tables({chip!r})", lambda: corvane.tables(chip), "refused")
        for name, _result in corvane._corvane._computations:  # pylint: disable=protected-access
            # The first of the trial values fills every parameter after the chip.
            function = getattr(corvane, name)
            rest = list(inspect.signature(function).parameters.values())[1:]
            arguments = {p.name: (False if isinstance(p.default, bool) else 0) for p in rest}
            call(f"{name}({chip!r}, {arguments})", lambda f=function, a=arguments: f(chip, **a),
                 "refused")
        call(f"chip({chip!r})", lambda: corvane.chip(chip), "refused")


def child(job, progress):
    import corvane  # pylint: disable=import-outside-toplevel
    meta = json.load(sys.stdin)
    call = Walker(progress)
    kind, _, name = job.partition(":")
    if kind == "table":
        walk_table(call, corvane, name)
    elif kind == "type":
        walk_type(call, corvane, meta, name)
    elif kind == "chip":
        walk_computations(call, corvane, name)
    elif kind == "bad-chips":
        walk_bad_chips(call, corvane)
    else:
        raise SystemExit(f"unknown job {job}")
    json.dump({"calls": call.calls, "failures": call.failures}, sys.stdout)


if __name__ == "__main__":
    child(sys.argv[1], sys.argv[2])
    sys.exit(0)


# ---- The tests ------------------------------------------------------------------------------------

import pytest  # noqa: E402  (the child above runs without pytest)

import corvane  # noqa: E402
from conftest import cli_json  # noqa: E402

CALLS = {}  # job -> (calls, seconds), reported at the end of the run (conftest)


def type_metadata():
    """Every type's kind, attributes and members, as the tool's `value --json` gives them."""
    meta = {}
    for module in cli_json("value", "--list")["modules"]:
        for t in module["types"]:
            meta[t["name"]] = cli_json("value", t["name"])
    return meta


@pytest.fixture(scope="module")
def metadata():
    return json.dumps(type_metadata())


JOBS = ([f"table:{t.name}" for t in corvane.tables()] +
        [f"type:{t.name}" for t in corvane.types()] +
        [f"chip:{c.name}" for c in corvane.chips()] + ["bad-chips"])


@pytest.mark.parametrize("job", JOBS)
def test_guard(job, metadata):
    with tempfile.NamedTemporaryFile(prefix="corvane-guard-") as progress:
        start = time.monotonic()
        result = subprocess.run([sys.executable, __file__, job, progress.name], input=metadata,
                                capture_output=True, text=True, timeout=600)
        seconds = time.monotonic() - start
        last_call = open(progress.name, encoding="utf-8", errors="replace").read().strip()
    assert result.returncode == 0, (
        f"the child stopped with status {result.returncode} in: {last_call}\n"
        f"{result.stderr[-3000:]}")
    report = json.loads(result.stdout)
    assert not report["failures"], "\n".join(report["failures"][:50])
    assert report["calls"] > 0
    CALLS[job] = (report["calls"], seconds)


# ---- What a user types, each in a child of its own ---------------------------------------------

# Each row is a few lines of Python run after PRELUDE in a fresh interpreter, and what must come of
# its last line: "ok" (the statement `result = ...` leaves True) or the name of the exception it
# must raise, with words its message must hold. The interpreter must also end cleanly: a crash
# at exit (an object patched from an interpreter that is gone) fails the row too.
PRELUDE = """\
import copy, pickle, sys, corvane
T, C = "EgressEditingTable", corvane.chips()[0].name
e = corvane.Entry(T, C, remarkProfile=21)
w = corvane.Entry("EncapQosIntMapId", "BCM88690_B0", 1)
w.set(w.layout()[0].name, 1)
v = corvane.value("Corvane::PcpDeiMap", "Corvane::PcpDeiMap(pcp=3, dei=1)")
k = corvane.value("Corvane::QosVarType", "qosVarTypeMplsTc")
def round_trips(x):
    return all(type(y := pickle.loads(pickle.dumps(x, protocol=p))) is type(x) and y == x
               and repr(y) == repr(x) for p in range(pickle.HIGHEST_PROTOCOL + 1))
"""

REPRODUCERS = [
    ("pickle an entry at every protocol", "result = round_trips(e)", "ok"),
    ("pickle an entry of variant 1 at every protocol",
     "result = round_trips(w) and pickle.loads(pickle.dumps(w, 0)).variant == 1", "ok"),
    ("pickle a value at every protocol", "result = round_trips(v) and round_trips(k)", "ok"),
    ("__reduce__ and __reduce_ex__(1)",
     "r = e.__reduce__(), e.__reduce_ex__(1), v.__reduce_ex__(0)\nresult = True", "ok"),
    ("copy and deepcopy",
     "c, d = copy.copy(e), copy.deepcopy(v)\nresult = c == e and c is not e and d == v", "ok"),
    ("Entry.__base__()", "corvane.Entry.__base__()", "TypeError"),
    ("Value.__base__()", "corvane.Value.__base__()", "TypeError"),
    ("__class__ of an entry assigned", "e.__class__ = corvane.Value\nrepr(e)",
     "TypeError: __class__"),
    ("__class__ of a value assigned", "v.__class__ = corvane.Entry\nrepr(v)",
     "TypeError: __class__"),
    ("an entry made by __new__", "n = corvane.Entry.__new__(corvane.Entry)\nrepr(n)",
     "TypeError: __new__"),
    ("a value made by __new__ pickled", "n = corvane.Value.__new__(corvane.Value)\npickle.dumps(n)",
     "TypeError: __new__"),
    ("a method called on a foreign object", "corvane.Entry.__len__(object())",
     "TypeError: corvane.Entry"),
    ("a value's method called on an entry", "corvane.Value.attributes(e)",
     "TypeError: corvane.Value"),
    ("a property read on a foreign object", "corvane.Entry.width.fget(3)",
     "TypeError: corvane.Entry"),
    ("__init__ again on a live entry", "e.__init__('EncapQosIntMapId', C)",
     "TypeError: __init__"),
    ("__init__ again on a live value", "v.__init__('Corvane::QosVarType')",
     "TypeError: __init__"),
    ("a lone surrogate as a chip", "corvane.chip('\\ud800')", "ValueError: surrogate"),
    ("a lone surrogate as a table", "corvane.Entry('\\ud800', C)", "ValueError: surrogate"),
    ("a lone surrogate as a type", "corvane.value('\\ud800')", "ValueError: surrogate"),
    ("a lone surrogate as a field", "e['\\ud800']", "ValueError: surrogate"),
    ("a lone surrogate as an attribute", "getattr(v, '\\ud800')", "ValueError: surrogate"),
    ("a lone surrogate in", "result = '\\ud800' in e", "ok-false"),
    ("too few arguments", "corvane.Entry(T)",
     "TypeError: Entry() missing 1 required positional argument: 'chip'"),
    ("too many arguments", "corvane.Entry(T, C, 0, 1)",
     "TypeError: Entry() takes from 2 to 3 positional arguments but 4 were given"),
    ("an unknown keyword", "e.address(instanc=1)",
     "TypeError: address() got an unexpected keyword argument 'instanc'"),
    ("an argument given twice", "corvane.value('Corvane::QosVarType', type='x')",
     "TypeError: value() got multiple values for argument 'type'"),
    ("a bound callable given an argument by position",
     "corvane.value('Corvane::QosTypeFwdPlus1HwValue').getQosTypeFwdPlus1HwValue(10)",
     "TypeError: getQosTypeFwdPlus1HwValue() takes 0 positional arguments but 1 was given"),
    ("a method given an argument too many", "e.to_bytes(1)",
     "TypeError: Entry.to_bytes() takes 1 positional argument but 2 were given"),
    ("a sub-interpreter's import refused, the main one's entries unharmed", """\
import _xxsubinterpreters as interpreters
sub = interpreters.create()
try:
    interpreters.run_string(sub, "import corvane")
    refused = False
except interpreters.RunFailedError as error:
    refused = "ImportError" in str(error) and "sub-interpreter" in str(error)
interpreters.destroy(sub)
result = refused and repr(e).startswith("<corvane.Entry") and dict(e.items())["remarkProfile"] == 21
""", "ok"),
    ("the extension loaded by a sub-interpreter on its own", """\
import os, _xxsubinterpreters as interpreters
folder = os.path.dirname(corvane.__file__)
sub = interpreters.create()
try:
    interpreters.run_string(sub, f"import sys; sys.path.insert(0, {folder!r}); import _corvane")
    refused = False
except interpreters.RunFailedError as error:
    refused = "ImportError" in str(error) and "sub-interpreter" in str(error)
interpreters.destroy(sub)
result = refused and corvane.Entry(T, C) == corvane.Entry(T, C)
""", "ok"),
]


REPRODUCER_CHILD = """
try:
{body}
except BaseException as error:
    print("raised", type(error).__name__ + ": " + str(error))
else:
    print("ok" if result is True else "false" if result is False else f"result {{result!r}}")
"""


@pytest.mark.parametrize("label,code,expected", REPRODUCERS, ids=[r[0] for r in REPRODUCERS])
def test_reproducer(label, code, expected):
    body = "\n".join("    " + line for line in (PRELUDE + code).splitlines())
    result = subprocess.run([sys.executable, "-c", REPRODUCER_CHILD.format(body=body)],
                            capture_output=True, text=True, timeout=60)
    assert result.returncode == 0, f"{label}: status {result.returncode}\n{result.stderr[-2000:]}"
    said = result.stdout.strip().splitlines()[-1]
    if expected == "ok":
        assert said == "ok", said
    elif expected == "ok-false":
        assert said == "false", said
    else:
        kind, _, words = expected.partition(": ")
        assert said.startswith(f"raised {kind}: "), said
        assert words in said, said
        assert "pybind11" not in said and "Invoked with" not in said and "C++" not in said, said
