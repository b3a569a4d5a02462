"""The plain records and the exception that the corvane module returns and raises."""

import typing
from typing import List, Optional, Tuple


class UnknownNameError(KeyError, AttributeError):
    """An unknown chip, table, field, type or attribute name; the message suggests the closest
    name."""

    def __str__(self) -> str:
        # A KeyError's str() is the repr of its key; this one's argument is a message.
        return str(self.args[0]) if len(self.args) == 1 else super().__str__()


class Words(Tuple[int, ...]):
    """An entry's image as 32-bit words, word 0 first: a tuple of int shown in hexadecimal."""

    def __repr__(self) -> str:
        return "(" + ", ".join(f"{w:#010x}" for w in self) + ("," if len(self) == 1 else "") + ")"


class Chip(typing.NamedTuple):
    """A supported chip: its name, chip-type number, chip set ("A" or "B") and FapType."""
    name: str
    value: int
    set: str
    fap_type: int


class Address(typing.NamedTuple):
    """Where an entry of an instance is written over the S-channel. A register's extra identifier
    on a chip with several instances has an address but no aux and block of its own (None)."""
    address: int
    aux: Optional[int]
    block: Optional[int]

    def __repr__(self) -> str:
        # An address is read in hexadecimal, as the tool and the hardware's documents give it;
        # aux and block are small identifiers, read in decimal as the tool shows them.
        return f"Address(address={self.address:#010x}, aux={self.aux!r}, block={self.block!r})"


class PlaceField(typing.TypedDict):
    """A field at a place: its names, offset and width, and its value (hex text) when an image
    was placed."""
    name: str
    hwName: str
    offset: int
    width: int
    value: typing.NotRequired[str]


class Place(typing.TypedDict):
    """A place that an S-channel address names, as `corvane-qos whereis --json` gives it: an
    instance, table entry and array element of a table or register on a chip in a variant, with
    its address (hex text), aux, block and fields; bitsOutsideFields when an image was placed."""
    table: str
    kind: str
    chip: str
    variant: int
    instance: int
    entry: int
    arrayIndex: int
    address: str
    aux: int
    block: int
    fields: List[PlaceField]
    bitsOutsideFields: typing.NotRequired[List[str]]


class Whereis(typing.TypedDict):
    """What whereis() returns: the address asked (hex text) and every place it names."""
    address: str
    places: List[Place]


class LogWrite(typing.TypedDict):
    """A write of a log placed: its line number and places."""
    line: int
    places: List[Place]


class LogError(typing.TypedDict):
    """A line of a log that could not be placed, and why."""
    line: int
    message: str


class WhereisLog(typing.TypedDict):
    """What whereis_log() returns: the chip, every write placed and every line refused."""
    chip: str
    writes: List[LogWrite]
    errors: List[LogError]


class Field(typing.NamedTuple):
    """A field of an entry on one chip and variant: bits offset .. offset + width - 1."""
    name: str
    hw_name: str
    id: int
    offset: int
    width: int


class Shape(typing.NamedTuple):
    """What a table is on one chip in one variant (entries is None for a register)."""
    chip: str
    variant: int
    entries: Optional[int]
    width: int
    instances: int
    array_elements: int
    fields: Tuple[str, ...]


class TableInfo(typing.NamedTuple):
    """A table or register of the catalogue: entries, widths and instances are the distinct
    values over its chips and variants; shapes gives each chip and variant."""
    name: str
    kind: str
    chips: Tuple[str, ...]
    entries: Tuple[int, ...]
    widths: Tuple[int, ...]
    instances: Tuple[int, ...]
    fields: Tuple[str, ...]
    shapes: Tuple[Shape, ...]


class TypeEntry(typing.NamedTuple):
    """A type of the reflection: its qualified name, module and kind."""
    name: str
    module: str
    kind: str
