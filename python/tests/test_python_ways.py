"""The module as a Python user expects it: each thing a new user tripped over, as it behaves now
(the table WHY), then the pieces in more depth: enumerations, entries as mappings, typed values,
Python's error conventions, signatures and the version."""

import collections.abc
import copy
import enum
import inspect
import os
import pydoc
import re

import pytest

import corvane
from conftest import SOURCE_DIR, cli_json

T, C = "EgressEditingTable", "BCM88690_B0"
HW = ("Corvane::QosTypeFwdPlus1HwValue", "getQosTypeFwdPlus1HwValue")
KEY = ("Corvane::InitialNwkQosSelectKey(fwdLyrQosVarType=qosVarTypeMplsTc, "
       "fwdPlus1LyrQosVarType=qosVarTypeIpv4Tos, ingressNwkQosValid=ingressNwkQosValid)")


def entry(**fields):
    return corvane.Entry(T, C, **fields)


def raises(error, call):
    """The exception `call` raises, which must be exactly of type `error`."""
    with pytest.raises(error) as raised:
        call()
    assert type(raised.value) is error or error is corvane.UnknownNameError, raised.value
    return raised.value


def not_pybind_dump(error):
    assert "incompatible function arguments" not in str(error)
    assert "Invoked with" not in str(error)
    return str(error)


def words_append():
    e = entry()
    raises(AttributeError, lambda: e.words.append(7))

    def assign():
        e.words[0] = 7
    raises(TypeError, assign)
    e.words = (0x15, 0)
    return e.words == (0x15, 0) and e.remarkProfile == 0x15


def copies():
    e = entry(remarkProfile=3)
    shallow, deep = copy.copy(e), copy.deepcopy(e)
    e.remarkProfile = 4
    return shallow == deep == entry(remarkProfile=3) != e


def from_bytes():
    e = entry(remarkProfile=21)
    back = corvane.Entry.from_bytes(T, C, bytes(e))
    refused = raises(TypeError, lambda: corvane.Entry.from_words(T, C, bytes(e)))
    return back == e and "Entry.from_bytes takes bytes" in str(refused)


def as_int():
    e = entry(remarkProfile=21)
    return int(e) == 21 and corvane.Entry.from_int(T, C, int(e)) == e


def one_message_for_too_wide():
    e = corvane.Entry("EtppACfgMapFwdLayerType", C)
    assert next(f.width for f in e.layout() if f.name == "layerType") == 3
    messages = [str(raises(ValueError, lambda v=v: setattr(e, "layerType", v)))
                for v in (8, 2**64, 2**300)]
    return all(m.startswith("value 0x") and m.endswith(
        " does not fit field layerType (3 bits, at most 0x7)") for m in messages)


def keyword_cut():
    huge = "x" * 1_000_000
    messages = [str(raises(corvane.UnknownNameError, lambda: corvane.Entry(T, C, **{huge: 1}))),
                str(raises(corvane.UnknownNameError, lambda: corvane.value(huge))),
                str(raises(TypeError, lambda: corvane.call(*HW, fapRev=10, **{huge: 1})))]
    return all(len(m) < 400 and "x" * 80 + "..." in m for m in messages)


def public_callables():
    """Every public function, class and method of the module."""
    out = []
    for name in corvane.__all__:
        obj = getattr(corvane, name)
        if inspect.isclass(obj) and obj.__module__.startswith("corvane._types"):
            continue
        if callable(obj):
            out.append((name, obj))
        if inspect.isclass(obj) and obj.__module__ == "corvane._corvane":
            out += [(f"{name}.{m}", getattr(obj, m)) for m in vars(obj)
                    if not m.startswith("_") and callable(getattr(obj, m))]
    return out


def signatures():
    failing = []
    for name, obj in public_callables():
        try:
            inspect.signature(obj)
        except (ValueError, TypeError):
            failing.append(name)
    assert not failing, failing
    return True


def project_version():
    """The version the top CMakeLists.txt gives the project, which the library is built with."""
    with open(os.path.join(SOURCE_DIR, "CMakeLists.txt"), encoding="utf-8") as f:
        return re.search(r"project\(Corvane VERSION (\S+)", f.read()).group(1)


# Each thing the issue saw a new user trip over, as it behaves now.
WHY = [
    ("int() of an enumeration's value",
     lambda: int(corvane.value("Corvane::QosVarType", "qosVarTypeMplsTc"))
     == corvane.QosVarType.qosVarTypeMplsTc),
    ("an enumeration's members listed from Python",
     lambda: [(m.name, m.value) for m in corvane.QosVarType] ==
     [(m["name"], int(m["value"])) for m in cli_json("value", "Corvane::QosVarType")["members"]
      if m["name"] in corvane.QosVarType.__members__ and
      corvane.QosVarType[m["name"]].name == m["name"]]),
    ("an int accepted where a member is expected",
     lambda: corvane.call(*HW, fapRev=10, qosTypeFwdPlus1=int(
         corvane.QosTypeFwdPlus1.qosTypeFwdPlus1TypeMpls)) ==
     corvane.call(*HW, fapRev=10, qosTypeFwdPlus1="qosTypeFwdPlus1TypeMpls")),
    ("len, iter, in and dict of an entry",
     lambda: (len(entry()) == len(entry().layout()) and list(entry()) ==
              [f.name for f in entry().layout()] and "remarkProfile" in entry() and
              dict(entry(remarkProfile=3))["remarkProfile"] == 3)),
    ("keys() is the mapping's, not a field",
     lambda: list(entry().keys()) == list(entry()) and isinstance(entry(), collections.abc.MutableMapping)),
    ("Entry(table, chip, field=value)", lambda: entry(remarkProfile=3).remarkProfile == 3),
    ("words cannot be changed in place and lost", words_append),
    ("copy.copy and copy.deepcopy", copies),
    ("from_bytes, and bytes refused as words", from_bytes),
    ("int(e) and from_int", as_int),
    ("booleans come back as bool",
     lambda: all(isinstance(v, bool) for t, v in typed_attributes("bool"))),
    ("strings come back unquoted",
     lambda: all(isinstance(v, str) and not v.startswith('"') for t, v in typed_attributes(
         "Qos::ExpToTcProfileName", "Qos::DscpRewriteMapName", "Pelago::String"))),
    ("nested values come back as Value",
     lambda: all(isinstance(v, corvane.Value) for t, v in nested_attributes())),
    ("a value of constants only has a repr naming its type",
     lambda: repr(corvane.value("Corvane::RemarkProfileConstants")) ==
     "<Corvane::RemarkProfileConstants>"),
    ("an enumeration value's repr names its type",
     lambda: repr(corvane.value("Corvane::QosVarType", "qosVarTypeMplsTc")) ==
     "<Corvane::QosVarType qosVarTypeMplsTc>"),
    ("a negative field value has its own message",
     lambda: str(raises(ValueError, lambda: setattr(entry(), "remarkProfile", -1))) ==
     "bad value -1 for remarkProfile: expected a non-negative number"),
    ("None and 1.5 into a number attribute are TypeErrors",
     lambda: all(not_pybind_dump(raises(TypeError, lambda v=v: setattr(
         corvane.value("Corvane::PcpDeiMap"), "pcp", v))) == f"pcp is an int, not {t}"
         for v, t in ((None, "NoneType"), (1.5, "float")))),
    ("wrong types are TypeErrors in plain words",
     lambda: [not_pybind_dump(raises(TypeError, call)) for call in (
         lambda: corvane.Entry(None, C), lambda: corvane.value(None), lambda: entry()[0],
         lambda: setattr(entry(), "words", None), lambda: corvane.ffc(C, 1, dei="no"))] == [
         "a table is a str, not NoneType", "a type is a str, not NoneType",
         "an entry's fields are named by str, not int",
         "words are an iterable of int, not NoneType",
         "dei is a bool (True or False), not str"]),
    ("booleans are bool only",
     lambda: [str(raises(TypeError, call)) for call in (
         lambda: corvane.egress_remarking(C, None), lambda: corvane.ffc(C, 1, dei=2))] == [
         "named_fwd_plus1_rewrite is a bool (True or False), not NoneType",
         "dei is a bool (True or False), not int"]),
    ("one message for any value too wide for its field", one_message_for_too_wide),
    ("a huge unknown keyword is cut as the tool cuts echoes", keyword_cut),
    ("UnknownNameError's str() has no extra quotes",
     lambda: str(raises(corvane.UnknownNameError, lambda: entry()["remarkProfil"])).startswith(
         "unknown field 'remarkProfil' of EgressEditingTable")),
    ("inspect.signature of every public function and method", signatures),
    ("pydoc shows no C++ or pybind11 argument types",
     lambda: re.search(r"(:|->) (handle|object|kwargs)\b|PyValue|Corvane::Python|anonymous",
                       pydoc.render_doc(corvane, renderer=pydoc.plaintext)) is None),
    ("Entry.__hash__ is None", lambda: corvane.Entry.__hash__ is None),
    ("__version__ is the library's", lambda: corvane.__version__ == project_version()),
]


def typed_attributes(*type_names):
    """(type, value) of every stored attribute and constant of those types over every type's
    default value; at least one must exist."""
    out = []
    for t in corvane.types():
        if t.kind in ("entity",):
            continue
        meta = cli_json("value", t.name)
        v = corvane.value(t.name)
        for a in meta.get("attributes", []):
            if a["kind"] in ("value", "constant") and a["type"] in type_names:
                out.append((t.name, getattr(v, a["name"])))
    assert out, type_names
    return out


def nested_attributes():
    names = {t.name for t in corvane.types() if t.kind == "value"}
    out = []
    for t in corvane.types():
        if t.kind == "entity":
            continue
        for a in cli_json("value", t.name).get("attributes", []):
            if a["kind"] == "value" and a["type"] in names:
                out.append((t.name, getattr(corvane.value(t.name), a["name"])))
    assert out
    return out


@pytest.mark.parametrize("why,check", WHY, ids=[w for w, _ in WHY])
def test_why(why, check):
    assert check() is True, why


# ---- Python's conventions ----------------------------------------------------------------------

class Index:
    """Not an int, but an integer as operator.index() takes one."""

    def __init__(self, n):
        self.n = n

    def __index__(self):
        return self.n


def numpy_integers():
    import numpy as np  # python3-numpy, installed by tools/install-deps
    e = entry()
    e.remarkProfile = np.uint8(3)
    e["remarkProfile"] = e.remarkProfile + np.int64(1)
    return (e.remarkProfile == 4 and
            e.addresses(entry=np.int64(7)) == e.addresses(entry=7) and
            corvane.Entry(T, np.int32(10), variant=np.int64(0)) == entry() and
            corvane.Entry.from_int(T, C, np.uint64(21)) == entry(remarkProfile=21) and
            corvane.Entry.from_bytes(T, C, np.array([21, 0, 0, 0, 0, 0, 0, 0], np.uint8))
            == entry(remarkProfile=21) and
            corvane.call(*HW, fapRev=np.int64(10), qosTypeFwdPlus1=np.int64(
                corvane.QosTypeFwdPlus1.qosTypeFwdPlus1TypeMpls)) ==
            corvane.call(*HW, fapRev=10, qosTypeFwdPlus1="qosTypeFwdPlus1TypeMpls"))


def index_objects():
    e = entry(remarkProfile=Index(5))
    v = corvane.value("Corvane::PcpDeiMap")
    v.pcp = Index(3)
    e.words = [Index(7), 0]
    return e.remarkProfile == 7 and v.pcp == 3 and e.address(instance=Index(0)) == e.address()


def bytes_like():
    e = entry(remarkProfile=21)
    data = bytes(e)
    return all(corvane.Entry.from_bytes(T, C, form) == e
               for form in (bytearray(data), memoryview(data), memoryview(b"xx" + data)[2:]))


def infinite_words():
    count = 0

    def forever():
        nonlocal count
        while True:
            count += 1
            yield 0
    e = entry()
    refused = raises(ValueError, lambda: setattr(e, "words", forever()))
    return count == e.width + 1 and "word" in str(refused)


def fixed_keys():
    e = entry(remarkProfile=3)
    messages = [str(raises(TypeError, call)) for call in (
        lambda: e.pop("remarkProfile"), e.popitem, e.clear)]
    c = e.copy()
    c.remarkProfile = 4
    return (all("an entry's fields are fixed" in m for m in messages) and
            e.remarkProfile == 3 and type(c) is corvane.Entry and c.remarkProfile == 4)




def html_marks_stray_bits():
    """The notebook view: every bit's value in its field's cell, a bit set outside every field
    marked and listed; none listed when none is set."""
    e = entry()
    covered = {f.offset + i for f in e.layout() for i in range(f.width)}
    free = min(set(range(e.width * 32)) - covered)
    clean = corvane.Entry.from_int(T, C, 0b101)
    marked = corvane.Entry.from_int(T, C, (1 << free) | 0b101)
    view = marked._repr_html_()
    cells = re.findall(r"<td[^>]*title=\"bit (\d+): ([^\"]*)\"[^>]*>([01])</td>", view)
    values = {int(bit): (what, value) for bit, what, value in cells}
    return ("<style>" in view and 'class="stray"' not in clean._repr_html_() and
            values[free] == ("set outside every field", "1") and
            values[0][1] == "1" and values[1][1] == "0" and values[2][1] == "1" and
            values[0][0].startswith(e.layout()[0].name) and
            f"bits set outside every field: {free}</p>" in view)


CONVENTIONS = [
    ("NumPy integers wherever an int is taken", numpy_integers),
    ("any __index__ object wherever an int is taken", index_objects),
    ("bool is not taken for a number",
     lambda: "is an int, not bool" in str(raises(TypeError, lambda: entry().address(entry=True)))),
    ("bytes-like images: bytearray, memoryview, a slice of one", bytes_like),
    ("str refused as an image",
     lambda: "bytes-like" in str(raises(TypeError, lambda: corvane.Entry.from_bytes(T, C, "ab")))),
    ("an endless iterable of words is read one word past the width", infinite_words),
    ("pop, popitem and clear refused, copy() a new entry", fixed_keys),
    ("Entry and Value cannot be subclassed",
     lambda: all(raises(TypeError, lambda c=c: type("Mine", (c,), {})) for c in
                 (corvane.Entry, corvane.Value))),
    ("an enumeration's value equals its member, and hashes as it",
     lambda: corvane.value("Corvane::QosVarType", 3) == corvane.QosVarType.qosVarTypeMplsTc and
     corvane.QosVarType.qosVarTypeMplsTc == corvane.value("Corvane::QosVarType", 3) and
     {corvane.QosVarType.qosVarTypeMplsTc: 1}[corvane.value("Corvane::QosVarType", 3)] == 1 and
     corvane.value("Corvane::QosVarType", 3) != corvane.QosVarType(4)),
    ("to_dict() is JSON with the members' names, nested values as dicts",
     lambda: corvane.value("Corvane::InitialNwkQosSelectKey", KEY).to_dict() == {
         "fwdLyrQosVarType": "qosVarTypeMplsTc", "fwdPlus1LyrQosVarType": "qosVarTypeIpv4Tos",
         "ingressNwkQosValid": "ingressNwkQosValid"}),
    ("attributes() holds the constants",
     lambda: set(corvane.value("Corvane::RemarkProfileConstants").attributes()) ==
     {a["name"] for a in cli_json("value", "Corvane::RemarkProfileConstants")["attributes"]
      if a["kind"] == "constant"} != set()),
    ("int() of a callable's numeric result",
     lambda: int(corvane.call(*HW, fapRev=10, qosTypeFwdPlus1="qosTypeFwdPlus1TypeMpls")) ==
     int(str(corvane.call(*HW, fapRev=10, qosTypeFwdPlus1="qosTypeFwdPlus1TypeMpls")))),
    ("int() of a value that is no number is a TypeError",
     lambda: "int()" in str(raises(TypeError, lambda: int(corvane.value("Corvane::PcpDeiMap"))))),
    ("__all__ holds the enumerations",
     lambda: {"QosVarType", "QosTypeFwdPlus1"} <= set(corvane.__all__) and
     all(hasattr(corvane, name) for name in corvane.__all__)),
    ("IPython completes an entry's keys",
     lambda: entry()._ipython_key_completions_() == list(entry())),
    ("the notebook view marks bits set outside every field", html_marks_stray_bits),
    ("Address in hexadecimal",
     lambda: re.fullmatch(r"Address\(address=0x[0-9a-f]{8}, aux=\d+, block=\d+\)",
                          repr(entry().address())) is not None),
]


@pytest.mark.parametrize("what,check", CONVENTIONS, ids=[c for c, _ in CONVENTIONS])
def test_convention(what, check):
    assert check() is True, what
