"""The text of every data file the loader read, so that an error can name the line of its key.

Python's TOML reader keeps no positions. A key is found where it is written: in the section of
its class or shared table (`[Tbl]`, `[[Tbl.fields]]`, `[groups]` then `setA = ...`), for a field
or array key (`fields.alpha.at`) below the line that names the field, else at the section itself.
"""

from __future__ import annotations

import re

_TEXTS: dict = {}
_HEADER = re.compile(r"\s*\[\[?\s*([^\]]+?)\s*\]\]?\s*(#.*)?\Z")


def remember(file: str, text: str) -> None:
    _TEXTS[file] = text.splitlines()


def _assigns(line: str, key: str) -> bool:
    return re.match(rf'\s*"?{re.escape(key)}"?\s*=', line) is not None


def line_of(file: str, where: str, key: str) -> int | None:
    lines = _TEXTS.get(file)
    if lines is None:
        return None
    # The lines of the section: under a header that is `where` or below it; for `groups.setA`,
    # the line `setA = ...` under [groups].
    region, header = [], None
    head, _, inline = where.partition(".")
    for number, text in enumerate(lines, 1):
        m = _HEADER.match(text)
        if m:
            header = m.group(1)
            if header == where or header.startswith(where + "."):
                region.append(number)
            continue
        if where == "file" or header == where or (header or "").startswith(where + "."):
            region.append(number)
        elif inline and header == head and _assigns(text, inline):
            region.append(number)
    if not region:
        return None
    parts = key.split(".")
    start = region
    if len(parts) >= 2 and parts[0] in ("fields", "arrays"):
        # The entry named parts[1], then its key below it within the same entry.
        named = [n for n in region if re.match(rf'\s*name\s*=\s*"{re.escape(parts[1])}"',
                                               lines[n - 1])]
        if named:
            start = [n for n in region if n >= named[0]]
            end = next((n for n in start[1:] if _HEADER.match(lines[n - 1])
                        or n != start[start.index(n) - 1] + 1), None)
            entry = [n for n in start if end is None or n < end]
            for n in entry:
                if len(parts) > 2 and _assigns(lines[n - 1], parts[2]):
                    return n
            return named[0]
    for n in start:
        if _assigns(lines[n - 1], parts[0]) or (parts[0] != key and _assigns(lines[n - 1], key)):
            return n
    for n in start:
        if re.search(rf"\b{re.escape(parts[-1])}\b", lines[n - 1]):
            return n
    return region[0]


def line_text(file: str, line: int | None) -> str:
    """The text of a line of a file read, or an empty string."""
    lines = _TEXTS.get(file, [])
    return lines[line - 1] if line is not None and 0 < line <= len(lines) else ""
