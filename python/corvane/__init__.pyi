# Type stub of the corvane package, for editors and type checkers.
from typing import Any, Dict, Iterable, List, Optional, TypedDict, Union

from ._types import Address as Address, Chip as Chip, Field as Field, Shape as Shape, \
    TableInfo as TableInfo, TypeEntry as TypeEntry

ChipArg = Union[str, int]

class UnknownNameError(KeyError, AttributeError): ...

def chips() -> List[Chip]: ...
def chip(chip: ChipArg) -> str: ...
def tables(chip: Optional[ChipArg] = ...) -> List[TableInfo]: ...
def types() -> List[TypeEntry]: ...
def value(type: str, text: Optional[str] = ...) -> Value: ...
def call(type: str, name: str, **arguments: Union[str, int, bool]) -> Union[int, str, None]: ...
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

def egress_remarking(chip: ChipArg, named_fwd_plus1_rewrite: bool = ...) -> EgressRemarking: ...
def propagation(chip: ChipArg, variant: int = ...) -> Propagation: ...
def ffc(chip: ChipArg, app: int, dei: bool = ...) -> Ffc: ...

class Entry:
    def __init__(self, table: str, chip: ChipArg, variant: int = ...) -> None: ...
    @staticmethod
    def from_words(table: str, chip: ChipArg, words: Iterable[int], variant: int = ...) -> Entry: ...
    @property
    def table(self) -> str: ...
    @property
    def chip(self) -> str: ...
    @property
    def variant(self) -> int: ...
    @property
    def is_table(self) -> bool: ...
    @property
    def entries(self) -> int: ...
    @property
    def width(self) -> int: ...
    @property
    def instances(self) -> int: ...
    @property
    def array_elements(self) -> int: ...
    words: List[int]
    def to_bytes(self) -> bytes: ...
    def __bytes__(self) -> bytes: ...
    def fields(self) -> Dict[str, int]: ...
    def layout(self) -> List[Field]: ...
    def get(self, field: str) -> int: ...
    def set(self, field: str, value: int) -> None: ...
    def address(self, instance: int = ..., entry: int = ..., array_index: int = ...) -> Address: ...
    def __getitem__(self, field: str) -> int: ...
    def __setitem__(self, field: str, value: int) -> None: ...
    # Fields by accessor name: e.remarkProfile
    def __getattr__(self, field: str) -> int: ...
    def __setattr__(self, field: str, value: Any) -> None: ...

class Value:
    @property
    def type(self) -> str: ...
    def attributes(self) -> Dict[str, Union[int, str]]: ...
    def call(self, name: str, **arguments: Union[str, int, bool]) -> Union[int, str, None]: ...
    def __getattr__(self, name: str) -> Any: ...
    def __setattr__(self, name: str, value: Union[str, int, bool]) -> None: ...
    def __bool__(self) -> bool: ...
    def __hash__(self) -> int: ...
