"""The plain records and the exception that the corvane module returns and raises."""

import typing
from typing import Optional, Tuple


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


class Place(typing.NamedTuple):
    """A place that an S-channel address names: an instance, table entry and array element of a
    table or register on a chip in a variant, with its address, aux and block."""
    table: str
    chip: str
    variant: int
    instance: int
    entry: int
    array_index: int
    address: int
    aux: int
    block: int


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
