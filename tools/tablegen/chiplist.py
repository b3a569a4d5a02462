"""The library's chip list (corvane/platform/ChipType.h) against the layout data's chips.

The C++ header holds the one hand-written list of chips: name, chip-type value and chip set, as
rows `X(NAME, VALUE, SET)` of the CORVANE_CHIP_TYPES macro. The layout data names the same chips
in its shared file ([chips], and the groups setA and setB). Both must agree: a chip in one place
only, a value or a chip set that differs, stops the generator with a message naming the chip and
the line of each place. The generated ChipAgreement.cc repeats the facts as static assertions, so
that a header the reader here misunderstands still cannot build against other data.
"""

from __future__ import annotations

import re
from dataclasses import dataclass
from pathlib import Path

LIST_START = re.compile(r"\s*#define CORVANE_CHIP_TYPES\(X\)")
ROW = re.compile(r"\s*X\((\w+),\s*(\d+),\s*([AB])\)\s*\\?\s*\Z")
SETS = {"A": "setA", "B": "setB"}


class ChipListError(Exception):
    """A disagreement between the chip list and the data, or a list that cannot be read."""


@dataclass(frozen=True)
class ListedChip:
    name: str
    value: int
    chip_set: str  # "A" or "B"
    line: int


def read(path: Path, shown: str) -> list:
    """The rows of the chip list, in order."""
    try:
        lines = Path(path).read_text(encoding="utf-8").splitlines()
    except OSError as e:
        raise ChipListError(f"{shown}: cannot read the chip list: {e.strerror}") from None
    rows = []
    inside = False
    for number, text in enumerate(lines, start=1):
        if not inside:
            inside = bool(LIST_START.match(text))
            continue
        m = ROW.match(text)
        if not m:
            raise ChipListError(f"{shown}:{number}: expected a chip row X(NAME, VALUE, A or B)")
        rows.append(ListedChip(m.group(1), int(m.group(2)), m.group(3), number))
        if not text.rstrip().endswith("\\"):
            break
    if not rows:
        raise ChipListError(f"{shown}: no CORVANE_CHIP_TYPES(X) list found")
    return rows


def _line_of(path: Path, key: str) -> int | None:
    """The line of `key = ...` in a TOML file, for messages."""
    pattern = re.compile(rf"\s*{re.escape(key)}\s*=")
    try:
        for number, text in enumerate(Path(path).read_text(encoding="utf-8").splitlines(), 1):
            if pattern.match(text):
                return number
    except OSError:
        pass
    return None


def check(listed: list, header: str, shared, shared_path: Path) -> None:
    """Raises ChipListError for the first chip on which the list and the data disagree."""

    def at_data(key: str) -> str:
        line = _line_of(shared_path, key)
        return f"{shared.file}:{line}" if line else shared.file

    data = {c.name: c.value for c in shared.chips}
    by_name = {c.name: c for c in listed}
    for c in listed:
        if c.name not in data:
            raise ChipListError(
                f"{header}:{c.line}: chip {c.name} ({c.value}) is not in the layout data's "
                f"[chips] ({shared.file})")
        if data[c.name] != c.value:
            raise ChipListError(
                f"{header}:{c.line}: chip {c.name} is {c.value} here but {data[c.name]} in "
                f"{at_data(c.name)}")
    for name, value in data.items():
        if name not in by_name:
            raise ChipListError(
                f"{at_data(name)}: chip {name} ({value}) is not in the chip list of {header}")
    for letter, group in SETS.items():
        members = shared.groups.get(group)
        if members is None:
            raise ChipListError(f"{shared.file}: the chip group {group} (chip set {letter}) is missing")
        for c in listed:
            if (c.value in members) != (c.chip_set == letter):
                where = "in" if c.value in members else "not in"
                raise ChipListError(
                    f"{header}:{c.line}: chip {c.name} is in chip set {c.chip_set} here but "
                    f"{where} the group {group} of {at_data(group)}")


def agreement_source(banner: str, shared) -> str:
    """The static assertions that tie the compiled chip list to the data."""
    lines = [banner.rstrip("\n"), "",
             "// The library's chip list (corvane/platform/ChipType.h) against the layout data.",
             "", '#include "corvane/platform/ChipType.h"', ""]
    for c in shared.chips:
        lines.append(f"static_assert(Hardware::{c.name} == {c.value},")
        lines.append(f'              "chip {c.name} is {c.value} in the layout data");')
    n = len(shared.chips)
    mask_a = sum(1 << v for v in shared.groups["setA"])
    mask_b = sum(1 << v for v in shared.groups["setB"])
    top = max(c.value for c in shared.chips)
    lines += [
        f"static_assert(Hardware::kSupportedChipTypes.size() == {n},",
        f'              "the layout data has {n} chips");',
        f"static_assert(Hardware::kChipSetAMask == {mask_a:#x}, \"chip set A as in the layout data\");",
        f"static_assert(Hardware::kChipSetBMask == {mask_b:#x}, \"chip set B as in the layout data\");",
        f"static_assert(Hardware::kMaxKnownChipType == {top}, \"the largest chip of the layout data\");",
        "",
    ]
    return "\n".join(lines)
