"""The plain records that the corvane module returns."""

from typing import NamedTuple, Optional, Tuple


class Chip(NamedTuple):
    """A supported chip: its name, chip-type number, chip set ("A" or "B") and FapType."""
    name: str
    value: int
    set: str
    fap_type: int


class Address(NamedTuple):
    """Where an entry of an instance is written over the S-channel. A register's extra identifier
    on a chip with several instances has an address but no aux and block of its own (None)."""
    address: int
    aux: Optional[int]
    block: Optional[int]


class Field(NamedTuple):
    """A field of an entry on one chip and variant: bits offset .. offset + width - 1."""
    name: str
    hw_name: str
    id: int
    offset: int
    width: int


class Shape(NamedTuple):
    """What a table is on one chip in one variant (entries is None for a register)."""
    chip: str
    variant: int
    entries: Optional[int]
    width: int
    instances: int
    array_elements: int
    fields: Tuple[str, ...]


class TableInfo(NamedTuple):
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


class TypeEntry(NamedTuple):
    """A type of the reflection: its qualified name, module and kind."""
    name: str
    module: str
    kind: str
