"""The finished results as typed dicts, for annotations and type checkers: each is the object that
`corvane-qos ... --json` prints, key for key, and that the module's function returns as a dict."""

from typing import TYPE_CHECKING, Dict, List, Optional, TypedDict, Union

from enum import IntEnum

# A chip as the functions take it: its name (any letter case) or number.
ChipArg = Union[str, int]
# A value of an attribute, argument or result of the reflection: bool, int, str, an enumeration's
# member or a nested corvane.Value.
Typed = Union[bool, int, str, IntEnum, "Value"]

# The finished results: the object that `corvane-qos ... --json` prints, key for key. Register
# images ("image"), FFC words ("word"), addresses and packed entries are 0x hex strings.
class RegisterInstance(TypedDict):
    instance: int
    address: str
    aux: int
    block: int

class RegisterImage(TypedDict):
    name: str
    field: str
    image: List[str]
    instances: List[RegisterInstance]

class Toggle(TypedDict):
    name: str
    file: str
    state: bool

class Selection(TypedDict):
    selection: str
    code: int
    offset: int

EgressRemarkingKey = TypedDict("EgressRemarkingKey", {
    "fwdLyrQosVarType": str, "fwdPlus1LyrQosVarType": str, "ingressNwkQosValid": str,
    "index": int, "fwd": Selection, "fwdPlus1": Selection})

class EgressRemarking(TypedDict):
    chip: str
    toggle: Toggle
    namedFwdPlus1Rewrite: bool
    keys: List[EgressRemarkingKey]
    registers: List[RegisterImage]

class FfcSlotWord(TypedDict):
    word: str
    index: int
    fieldOffset: int
    fieldSize: int
    keyOffset: int
    opcode: int

class FfcSelector(TypedDict):
    packetSelectorType: int
    ffc0: FfcSlotWord
    ffc1: FfcSlotWord

class FfcShiftBits(TypedDict):
    fieldOffset: int
    fieldSize: int
    opcode: int
    index: int

class Ffc(TypedDict):
    chip: str
    fapType: int
    qosAppType: int
    encodeDeiInFfc: bool
    toggle: Toggle
    normalizationOn: bool
    layoutTable: str
    wordWidth: int
    shiftBits: FfcShiftBits
    selectors: List[FfcSelector]

class PropagationProfile(TypedDict):
    profile: int
    hwProfile: int
    strengths: Dict[str, int]
    packed: str
    offset: int

class Propagation(TypedDict):
    chip: str
    variant: int
    fapType: int
    entryBits: int
    profiles: List[PropagationProfile]
    registers: List[RegisterImage]


# program() and verify(): the objects of `corvane-qos program --json` and `verify --json`.
class ProgramWrite(TypedDict):
    table: str
    variant: int
    instance: int
    address: str
    aux: int
    block: int
    image: List[str]

class ProgramGroup(TypedDict):
    computation: Optional[str]
    arguments: str
    writes: List[ProgramWrite]
    notes: List[str]

class Program(TypedDict):
    chip: str
    toggle: Toggle
    groups: List[ProgramGroup]

class Discrepancy(TypedDict):
    about: Dict[str, str]
    expected: int
    found: int
    expectedMeaning: str
    foundMeaning: str

class CheckedWrite(TypedDict):
    computation: str
    arguments: str
    table: str
    variant: int
    instance: int
    address: str
    aux: int
    block: int
    line: Optional[int]
    expected: List[str]
    found: Optional[List[str]]
    differences: List[Discrepancy]

class WordFound(TypedDict):
    computation: str
    table: str
    instance: int
    entry: int
    field: str
    word: str
    line: int
    meanings: List[str]

class VerifyError(TypedDict):
    line: int
    message: str

class Verification(TypedDict):
    chip: str
    toggle: Toggle
    clean: bool
    matches: List[CheckedWrite]
    differences: List[CheckedWrite]
    missing: List[CheckedWrite]
    words: List[WordFound]
    notChecked: int
    errors: List[VerifyError]
    errorsNotKept: int
    notes: List[str]


class DiffSide(TypedDict):
    chip: str
    variant: int

class FieldPlace(TypedDict):
    offset: Optional[int]
    width: Optional[int]

FieldChange = TypedDict("FieldChange", {
    "name": str, "change": str, "from": FieldPlace, "to": FieldPlace})

# entries, width, instances, addressStep and arrayElements as int; address as a 0x hex string.
ShapeChange = TypedDict("ShapeChange", {
    "what": str, "from": Union[int, str], "to": Union[int, str]})

TableDiff = TypedDict("TableDiff", {
    "table": str, "from": DiffSide, "to": DiffSide, "differs": bool,
    "fields": List[FieldChange], "shape": List[ShapeChange]})


# For the Typed alias: the extension's class, which a type checker reads from the package's stub.
if TYPE_CHECKING:
    from . import Value  # noqa: E402
else:
    from ._corvane import Value  # noqa: E402
