"""The model of the layout data: chips, groups, classes, fields and arrays as frozen
dataclasses, the naming rule of hardware names, and the grouping of (chip, variant) pairs that
the emitters use. Loading is loading.py, the rules across fields and classes checks.py."""

from __future__ import annotations

from collections import defaultdict
from dataclasses import dataclass

import sources

VALUE_TYPES = {"U8": 8, "U16": 16, "U32": 32, "U64": 64, "Raw128": 128, "Raw256": 256}
KINDS = ("table", "register")
# Chip masks are 32 bits wide; which chips exist is the shared file's [chips] (checked against
# the library's chip list by chiplist.py).
MAX_CHIP = 31
MAX_VARIANTS = 32
MAX_WIDTH_WORDS = 8


class DataError(Exception):
    """A fault in the layout data, naming the file and line, the class or section, and the key.

    The line is found in the text the loader read (sources.line_of): TOML as Python reads it
    keeps no positions, so the key is looked up where its class or section is written."""

    def __init__(self, file: str, where: str, key: str, message: str, line: int | None = None):
        self.file, self.where, self.key, self.message = file, where, key, message
        self.line = line if line is not None else sources.line_of(file, where, key)
        at = f"{file}:{self.line}" if self.line else file
        super().__init__(f"{at}: {where}: {key}: {message}")


def hardware_name(stem: str) -> str:
    """REMARK_PROFILE for remarkProfile: upper case, '_' before each inner capital and around
    each digit run."""
    out = []
    for i, ch in enumerate(stem):
        if i > 0 and (ch.isupper() or ch.isdigit() != stem[i - 1].isdigit()):
            out.append("_")
        out.append(ch.upper())
    return "".join(out)


def capitalised(stem: str) -> str:
    return stem[:1].upper() + stem[1:]


def mask_of(values) -> int:
    m = 0
    for v in values:
        m |= 1 << v
    return m


# --------------------------------------------------------------------------------------------
# The model


@dataclass(frozen=True)
class Chip:
    name: str
    value: int


@dataclass(frozen=True)
class Shared:
    file: str
    chips: tuple[Chip, ...]
    groups: dict  # name -> frozenset of chip values
    schemes: dict  # name -> {chip value: tuple of (aux, block)}
    array_zero_chips: frozenset
    span_name_chip: int | None

    def chip_name(self, value: int) -> str:
        for c in self.chips:
            if c.value == value:
                return c.name
        return str(value)


@dataclass(frozen=True)
class Field:
    name: str
    hw: str
    id: int
    type: str
    overlay: bool
    doc: str
    placements: dict  # (chip, variant) -> (offset, width); absent pairs lack the field


@dataclass(frozen=True)
class ArrayField:
    name: str
    type: str
    elements: tuple  # field names


@dataclass(frozen=True)
class Meta:
    """What is fixed for one chip and variant."""

    entries: int
    width: int
    address: int
    instances: tuple  # ((aux, block), ...)
    array_elements: int
    addr_stride: int
    max_identifier: int
    array_index_zero: bool


@dataclass(frozen=True)
class TableClass:
    name: str
    kind: str
    file: str
    doc: str
    variants: dict  # chip -> variant count
    meta: dict  # (chip, variant) -> Meta
    fields: tuple
    arrays: tuple
    storage: int

    @property
    def is_table(self) -> bool:
        return self.kind == "table"

    @property
    def chips(self) -> tuple:
        return tuple(sorted(self.variants))

    @property
    def pairs(self) -> tuple:
        return tuple((c, v) for c in self.chips for v in range(self.variants[c]))

    @property
    def max_width(self) -> int:
        return max(m.width for m in self.meta.values())

    def field(self, name: str) -> Field:
        return next(f for f in self.fields if f.name == name)

    def field_count(self, pair) -> int:
        return sum(1 for f in self.fields if pair in f.placements)

    def all_fields_mask(self, pair) -> tuple:
        """The all-fields mask of a chip and variant as `width` 32-bit words."""
        bits = 0
        for f in self.fields:
            if pair in f.placements:
                off, w = f.placements[pair]
                bits |= ((1 << w) - 1) << off
        return tuple((bits >> (32 * i)) & 0xFFFFFFFF for i in range(self.meta[pair].width))


@dataclass(frozen=True)
class LayoutData:
    shared: Shared
    classes: tuple  # TableClass, sorted by name

    def files(self) -> list:
        return [self.shared.file] + sorted({c.file for c in self.classes})


# --------------------------------------------------------------------------------------------
# Grouping for emission


def rectangles(pairs) -> list:
    """Covers a set of (chip, variant) pairs with (chip mask, variant mask) rectangles: chips
    with the same variants share one."""
    by_chip = defaultdict(set)
    for c, v in pairs:
        by_chip[c].add(v)
    groups = defaultdict(set)
    for c, vs in by_chip.items():
        groups[frozenset(vs)].add(c)
    rects = [(mask_of(chips), mask_of(vs), min(chips)) for vs, chips in groups.items()]
    rects.sort(key=lambda r: (r[2], r[1]))
    return [(c, v) for c, v, _ in rects]


def group_pairs(pairs, key) -> list:
    """Groups pairs by key(pair), in order of their first pair; returns [(key, [pairs])]."""
    out = {}
    for p in pairs:
        out.setdefault(key(p), []).append(p)
    return list(out.items())
