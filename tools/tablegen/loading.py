"""Loading of the layout data into the model (model.py), with the checks of checks.py.

The data is TOML: one shared file (chip types, chip groups, instance schemes, conventions) and one
file per pipeline block holding its classes. Everything is checked before anything is emitted; a
failure raises DataError naming the file, the class (or section) and the key.

Per-chip values are written as a scalar (every chip of the class) or as a table from chip
selectors to values, applied in order so that a later selector overrides an earlier one:

    entries = { all = 256, c11_15_16 = 1024 }
    address = { "setA@0" = 0x20000, "setA@1" = 0x2610000 }

A selector is a comma-separated list of group names, chip names and chip numbers ("!" before an
item removes its chips), optionally followed by "@" and variants ("@1", "@0,1", "@2-5").

A class may take its fields and indexed arrays from another class (`fieldsOf = "Other"`): the same
layout at other addresses, written once. The copied placements are read against the chips and
variants of the class that takes them.

A class's instances (`scheme`) are, per chip and variant, the name of a shared scheme, a shared
scheme with its block numbers moved ({ scheme = "etpp1", blockDelta = -1 }), or rows of their own
({ count = 4, aux = 0, block = 64 }).
"""

from __future__ import annotations

import keyword
import re
import tomllib
from pathlib import Path

import checks
import sources
from model import *  # noqa: F401,F403
from model import (KINDS, MAX_CHIP, MAX_VARIANTS, MAX_WIDTH_WORDS, VALUE_TYPES, ArrayField, Chip,
                   DataError, Field, LayoutData, Meta, Shared, TableClass, hardware_name, mask_of)

# C++ keywords a field stem must not be (the generated getter carries the stem as its name).
CPP_KEYWORDS = frozenset(
    "alignas alignof and and_eq asm auto bitand bitor bool break case catch char char8_t char16_t "
    "char32_t class compl concept const consteval constexpr constinit const_cast continue "
    "co_await co_return co_yield decltype default delete do double dynamic_cast else enum "
    "explicit export extern false float for friend goto if inline int long mutable namespace new "
    "noexcept not not_eq nullptr operator or or_eq private protected public register "
    "reinterpret_cast requires return short signed sizeof static static_assert static_cast "
    "struct switch template this thread_local throw true try typedef typeid typename union "
    "unsigned using virtual void volatile wchar_t while xor xor_eq".split())

CLASS_KEYS = {"kind", "doc", "chips", "width", "entries", "variants", "address", "scheme",
              "arrayElements", "addrStride", "maxIdentifier", "storage", "fields", "arrays",
              "fieldsOf"}
FIELD_KEYS = {"name", "id", "type", "at", "hw", "overlay", "range", "doc"}
ARRAY_KEYS = {"name", "elements", "count"}
SCHEME_ROW_KEYS = {"aux", "block", "count", "blockStep"}
SHIFTED_SCHEME_KEYS = {"scheme", "blockDelta"}
SHARED_KEYS = {"chips", "groups", "schemes", "conventions"}
CONVENTION_KEYS = {"arrayIndexZeroCheck", "spanNameChip"}

IDENTIFIER = re.compile(r"[a-z][A-Za-z0-9]*\Z")
CLASS_NAME = re.compile(r"[A-Z][A-Za-z0-9]*\Z")
CHIP_NAME = re.compile(r"[A-Z][A-Z0-9_]*\Z")


# --------------------------------------------------------------------------------------------
# Loading


def _read(path: Path, shown: str) -> dict:
    try:
        text = Path(path).read_bytes().decode("utf-8")
    except OSError as e:
        raise DataError(shown, "file", "read", e.strerror or str(e)) from None
    except UnicodeDecodeError as e:
        raise DataError(shown, "file", "syntax", f"not UTF-8: {e}") from None
    sources.remember(shown, text)
    try:
        return tomllib.loads(text)
    except tomllib.TOMLDecodeError as e:
        m = re.search(r"\(at line (\d+)", str(e))
        raise DataError(shown, "file", "syntax", str(e), int(m.group(1)) if m else None) from None


def _unknown_keys(table: dict, allowed: set, file: str, where: str):
    for key in table:
        if key not in allowed:
            raise DataError(file, where, key, f"unknown key (expected one of {', '.join(sorted(allowed))})")


def _int(value, file, where, key, low=0, high=0xFFFFFFFF) -> int:
    if not isinstance(value, int) or isinstance(value, bool) or not low <= value <= high:
        raise DataError(file, where, key, f"expected an integer from {low} to {high}, got {value!r}")
    return value


def load_shared(path: Path, shown: str) -> Shared:
    raw = _read(path, shown)
    _unknown_keys(raw, SHARED_KEYS, shown, "file")
    chips_raw = raw.get("chips")
    if not isinstance(chips_raw, dict) or not chips_raw:
        raise DataError(shown, "file", "chips", "expected a table of chip names to chip-type values")
    chips = []
    seen_values = {}
    for name, value in chips_raw.items():
        if not CHIP_NAME.match(name):
            raise DataError(shown, "chips", name, "a chip name is upper case, digits and '_'")
        _int(value, shown, "chips", name, 0, MAX_CHIP)
        if value in seen_values:
            raise DataError(shown, "chips", name, f"value {value} is also {seen_values[value]}")
        seen_values[value] = name
        chips.append(Chip(name, value))
    chips.sort(key=lambda c: c.value)
    by_name = {c.name: c.value for c in chips}

    groups: dict = {}
    groups_raw = raw.get("groups", {})
    if not isinstance(groups_raw, dict):
        raise DataError(shown, "file", "groups", "expected a table of chip groups")
    for gname, graw in groups_raw.items():
        where = f"groups.{gname}"
        if gname in by_name or not re.match(r"[A-Za-z][A-Za-z0-9_]*\Z", gname):
            raise DataError(shown, where, "name", "a group name is an identifier that is no chip name")
        if not isinstance(graw, dict):
            raise DataError(shown, where, "chips", "expected a table with 'chips' (and 'mask')")
        _unknown_keys(graw, {"chips", "mask"}, shown, where)
        items = graw.get("chips")
        if not isinstance(items, list) or not items:
            raise DataError(shown, where, "chips", "expected a list of chips and groups")
        chips_of = set()
        for item in items:
            if isinstance(item, int) and not isinstance(item, bool):
                if item not in seen_values:
                    raise DataError(shown, where, "chips", f"unknown chip type {item}")
                chips_of.add(item)
            elif isinstance(item, str) and item in by_name:
                chips_of.add(by_name[item])
            elif isinstance(item, str) and item in groups:
                chips_of |= groups[item]
            else:
                raise DataError(shown, where, "chips", f"unknown chip or group {item!r}")
        if "mask" in graw and _int(graw["mask"], shown, where, "mask") != mask_of(chips_of):
            raise DataError(shown, where, "mask",
                            f"mask {graw['mask']:#x} does not match the chips ({mask_of(chips_of):#x})")
        groups[gname] = frozenset(chips_of)

    shared_stub = Shared(shown, tuple(chips), groups, {}, frozenset(), None)
    schemes = {}
    schemes_raw = raw.get("schemes", {})
    if not isinstance(schemes_raw, dict):
        raise DataError(shown, "file", "schemes", "expected a table of instance schemes")
    for sname, sraw in schemes_raw.items():
        where = f"schemes.{sname}"
        if not isinstance(sraw, dict) or not sraw:
            raise DataError(shown, where, "rows", "expected a table from chip selectors to instances")
        rows = {}
        for selector, row in sraw.items():
            chip_set, variants = parse_selector(selector, shared_stub, shown, where)
            if variants is not None:
                raise DataError(shown, where, selector, "an instance scheme depends on the chip only")
            instances = parse_instances(row, shown, where, selector)
            for chip in chip_set:
                rows[chip] = instances
        schemes[sname] = rows

    conv = raw.get("conventions", {})
    if not isinstance(conv, dict):
        raise DataError(shown, "file", "conventions", "expected a table")
    _unknown_keys(conv, CONVENTION_KEYS, shown, "conventions")
    zero_chips = frozenset()
    if "arrayIndexZeroCheck" in conv:
        zero_chips, v = parse_selector(conv["arrayIndexZeroCheck"], shared_stub, shown, "conventions")
        if v is not None:
            raise DataError(shown, "conventions", "arrayIndexZeroCheck", "names chips only")
    span_chip = None
    if "spanNameChip" in conv:
        if conv["spanNameChip"] not in by_name:
            raise DataError(shown, "conventions", "spanNameChip", f"unknown chip {conv['spanNameChip']!r}")
        span_chip = by_name[conv["spanNameChip"]]
    return Shared(shown, tuple(chips), groups, schemes, zero_chips, span_chip)


def parse_instances(row, file, where, key) -> tuple:
    """{aux = [30, 12], block = [2, 10]} or {count = 4, aux = 0, block = 33} (block + 256 i)."""
    if not isinstance(row, dict):
        raise DataError(file, where, key, "expected {aux = ..., block = ...}")
    _unknown_keys(row, SCHEME_ROW_KEYS, file, f"{where}.{key}")
    if "aux" not in row or "block" not in row:
        raise DataError(file, where, key, "an instance row needs 'aux' and 'block'")
    lists = [v for v in (row["aux"], row["block"]) if isinstance(v, list)]
    count = row.get("count", len(lists[0]) if lists else 1)
    _int(count, file, where, f"{key}.count", 1, 0xFFFF)
    step = _int(row.get("blockStep", 256), file, where, f"{key}.blockStep")

    def column(name, stride):
        v = row[name]
        if isinstance(v, list):
            if len(v) != count:
                raise DataError(file, where, f"{key}.{name}", f"expected {count} values, got {len(v)}")
            return [_int(x, file, where, f"{key}.{name}") for x in v]
        base = _int(v, file, where, f"{key}.{name}")
        return [base + stride * i for i in range(count)]

    aux = column("aux", 0)
    block = column("block", step)
    return tuple(zip(aux, block))


def parse_selector(text, shared: Shared, file, where):
    """Returns (chips, variants or None)."""
    if not isinstance(text, str) or not text.strip():
        raise DataError(file, where, repr(text), "expected a chip selector")
    chips_part, at, variant_part = text.partition("@")
    by_name = {c.name: c.value for c in shared.chips}
    known = set(by_name.values())
    include, exclude = set(), set()
    for item in chips_part.split(","):
        item = item.strip()
        target = include
        if item.startswith("!"):
            item, target = item[1:].strip(), exclude
        if item in shared.groups:
            target |= shared.groups[item]
        elif item in by_name:
            target.add(by_name[item])
        elif item.isdigit() and int(item) in known:
            target.add(int(item))
        else:
            raise DataError(file, where, text, f"unknown chip or group {item!r}")
    chips = frozenset(include - exclude)
    if not chips:
        raise DataError(file, where, text, "the selector names no chip")
    if not at:
        return chips, None
    variants = set()
    for item in variant_part.split(","):
        m = re.fullmatch(r"\s*(\d+)\s*(?:-\s*(\d+)\s*)?", item)
        if not m:
            raise DataError(file, where, text, f"bad variant list {variant_part!r}")
        lo, hi = int(m.group(1)), int(m.group(2) or m.group(1))
        if lo > hi or hi >= MAX_VARIANTS:
            raise DataError(file, where, text, f"bad variant range {item.strip()!r}")
        variants.update(range(lo, hi + 1))
    return chips, frozenset(variants)


def _linear(expr, i, file, where, key) -> int:
    """An integer, or a sum of terms N, Ni and i ("10i+8")."""
    if isinstance(expr, int) and not isinstance(expr, bool):
        return expr
    if not isinstance(expr, str):
        raise DataError(file, where, key, f"expected a number, got {expr!r}")
    total = 0
    for term in expr.replace(" ", "").split("+"):
        m = re.fullmatch(r"(0x[0-9a-fA-F]+|\d+)?(i)?", term)
        if not term or not m:
            raise DataError(file, where, key, f"bad expression {expr!r} (terms N, Ni, i joined by +)")
        n = int(m.group(1), 0) if m.group(1) else 1
        if m.group(2):
            if i is None:
                raise DataError(file, where, key, f"{expr!r} uses i outside a field run")
            n *= i
        total += n
    return total


class _ClassLoader:
    def __init__(self, shared: Shared, file: str, name: str, raw: dict, all_raw: dict | None = None):
        """`all_raw`: every class's raw table by name, where `fieldsOf` finds the class it names."""
        self.shared, self.file, self.name, self.raw = shared, file, name, raw
        self.all_raw = all_raw or {}
        self.fields_of = None  # the class whose fields this one takes

    def error(self, key, message):
        if self.fields_of is not None and key.startswith(("fields", "arrays")):
            key = f"{key} (fieldsOf {self.fields_of})"
        return DataError(self.file, self.name, key, message)

    def field_source(self) -> dict:
        """The raw table that holds the class's fields and arrays: its own, or with `fieldsOf`
        that of the named class, which must list its fields itself."""
        if "fieldsOf" not in self.raw:
            return self.raw
        other = self.raw["fieldsOf"]
        if "fields" in self.raw or "arrays" in self.raw:
            raise self.error("fieldsOf", "a class lists its fields or takes them from another class, not both")
        if not isinstance(other, str) or other not in self.all_raw:
            raise self.error("fieldsOf", f"unknown class {other!r}")
        source = self.all_raw[other]
        if not isinstance(source, dict) or "fieldsOf" in source:
            raise self.error("fieldsOf", f"{other} takes its fields from another class; name the class that lists them")
        self.fields_of = other
        return source

    def per_chip(self, key, chips, default=None):
        """Value per chip (no variant selectors)."""
        raw = self.raw.get(key, default)
        if raw is None:
            raise self.error(key, "missing")
        if not isinstance(raw, dict):
            return {c: raw for c in chips}
        out = {}
        for selector, value in raw.items():
            sel_chips, variants = parse_selector(selector, self.shared, self.file, self.name)
            if variants is not None:
                raise self.error(f"{key}.{selector}", "this value depends on the chip only")
            hit = sel_chips & set(chips)
            if not hit:
                raise self.error(f"{key}.{selector}", "the selector names no chip of the class")
            for c in hit:
                out[c] = value
        for c in chips:
            if c not in out:
                raise self.error(key, f"no value for {self.shared.chip_name(c)}")
        return out

    def per_pair(self, key, pairs, default=None, raw=None, absent_ok=False):
        """Value per (chip, variant); later selectors override earlier ones."""
        raw = self.raw.get(key, default) if raw is None else raw
        if raw is None:
            raise self.error(key, "missing")
        if not isinstance(raw, dict):
            return {p: raw for p in pairs}
        out = {}
        pair_set = set(pairs)
        for selector, value in raw.items():
            sel_chips, variants = parse_selector(selector, self.shared, self.file, self.name)
            if variants is not None:
                for c in sorted(sel_chips):
                    for v in sorted(variants):
                        if (c, v) not in pair_set and any(p[0] == c for p in pairs):
                            raise self.error(f"{key}.{selector}",
                                             f"{self.shared.chip_name(c)} has no variant {v}")
            hit = [p for p in pairs if p[0] in sel_chips and (variants is None or p[1] in variants)]
            if not hit:
                raise self.error(f"{key}.{selector}", "the selector names no chip and variant of the class")
            for p in hit:
                out[p] = value
        if not absent_ok:
            for p in pairs:
                if p not in out:
                    raise self.error(key, f"no value for {self.shared.chip_name(p[0])} variant {p[1]}")
        return out

    def load(self) -> TableClass:
        raw, shared = self.raw, self.shared
        if not isinstance(raw, dict):
            raise DataError(self.file, self.name, "class", "expected a table describing the class")
        if not CLASS_NAME.match(self.name):
            raise self.error("name", "a class name is UpperCamelCase letters and digits")
        _unknown_keys(raw, CLASS_KEYS, self.file, self.name)
        kind = raw.get("kind")
        if kind not in KINDS:
            raise self.error("kind", f"expected one of {', '.join(KINDS)}, got {kind!r}")
        if "chips" not in raw:
            raise self.error("chips", "missing")
        chip_set, v = parse_selector(raw["chips"], shared, self.file, self.name)
        if v is not None:
            raise self.error("chips", "names chips only; variants are given by 'variants'")
        chips = sorted(chip_set)
        variants = self.per_chip("variants", chips, default=1)
        for c, n in variants.items():
            _int(n, self.file, self.name, "variants", 1, MAX_VARIANTS)
        pairs = [(c, v) for c in chips for v in range(variants[c])]

        if kind == "register":
            for key in ("entries",):
                if key in raw:
                    raise self.error(key, "a register has no entries")
        else:
            for key in ("addrStride", "maxIdentifier"):
                if key in raw:
                    raise self.error(key, "only registers have this value")

        width = self.per_pair("width", pairs)
        entries = self.per_pair("entries", pairs) if kind == "table" else {p: 0 for p in pairs}
        address = self.per_pair("address", pairs)
        scheme = self.per_pair("scheme", pairs)
        array_elements = self.per_pair("arrayElements", pairs, default=1)
        addr_stride = self.per_pair("addrStride", pairs, default=1 if kind == "register" else 0)
        max_identifier = self.per_pair("maxIdentifier", pairs, default=0)

        meta = {}
        for p in pairs:
            c, var = p
            where = f"{shared.chip_name(c)} variant {var}"
            w = _int(width[p], self.file, self.name, "width", 1, MAX_WIDTH_WORDS)
            e = _int(entries[p], self.file, self.name, "entries", 1 if kind == "table" else 0)
            a = _int(address[p], self.file, self.name, "address")
            n = _int(array_elements[p], self.file, self.name, "arrayElements", 1, 0xFFFF)
            if kind == "table" and n != 1:
                raise self.error("arrayElements", "a memory table has one array element")
            s = _int(addr_stride[p], self.file, self.name, "addrStride")
            m = _int(max_identifier[p], self.file, self.name, "maxIdentifier")
            sch = scheme[p]
            if isinstance(sch, str):
                instances = self.scheme_instances(sch, c, where)
            elif isinstance(sch, dict) and "scheme" in sch:
                instances = self.shifted_instances(sch, c, where)
            else:
                instances = parse_instances(sch, self.file, self.name, "scheme")
            zero = kind == "table" and c in shared.array_zero_chips
            meta[p] = Meta(e, w, a, instances, n, s, m, zero)

        source = self.field_source()
        fields = self.load_fields(source, pairs, meta)
        arrays = self.load_arrays(source, fields)
        storage = 4 * max(m.width for m in meta.values())
        if "storage" in raw and _int(raw["storage"], self.file, self.name, "storage") != storage:
            raise self.error("storage", f"storage {raw['storage']} is not 4 x the largest width ({storage})")
        doc = raw.get("doc", "")
        if not isinstance(doc, str):
            raise self.error("doc", "expected a text")
        cls = TableClass(self.name, kind, self.file, doc, variants, meta, tuple(fields), tuple(arrays), storage)
        checks.check_fields(cls, self.shared, self.error)
        checks.check_names(cls, self.error)
        return cls

    def scheme_instances(self, name, chip, where) -> tuple:
        if not isinstance(name, str) or name not in self.shared.schemes:
            raise self.error("scheme", f"unknown scheme {name!r}")
        if chip not in self.shared.schemes[name]:
            raise self.error("scheme", f"scheme {name!r} has no instances for {where}")
        return self.shared.schemes[name][chip]

    def shifted_instances(self, raw, chip, where) -> tuple:
        """{scheme = "etpp1", blockDelta = -1}: the instances of a shared scheme with every block
        number moved by blockDelta (aux unchanged)."""
        _unknown_keys(raw, SHIFTED_SCHEME_KEYS, self.file, f"{self.name}.scheme")
        delta = raw.get("blockDelta", 0)
        if not isinstance(delta, int) or isinstance(delta, bool):
            raise self.error("scheme.blockDelta", f"expected an integer, got {delta!r}")
        instances = self.scheme_instances(raw["scheme"], chip, where)
        shifted = tuple((aux, block + delta) for aux, block in instances)
        if any(block < 0 or block > 0xFFFFFFFF for _, block in shifted):
            raise self.error("scheme.blockDelta", f"moves a block of {where} out of 0..0xffffffff")
        return shifted

    def load_fields(self, source, pairs, meta) -> list:
        raw_fields = source.get("fields", [])
        if not isinstance(raw_fields, list):
            raise self.error("fields", "expected an array of tables ([[Class.fields]])")
        fields = []
        seen = {}
        for n, fraw in enumerate(raw_fields):
            if not isinstance(fraw, dict):
                raise self.error(f"fields[{n}]", "expected a table")
            label = f"fields.{fraw.get('name', n)}"
            _unknown_keys(fraw, FIELD_KEYS, self.file, f"{self.name}.{label}")
            name = fraw.get("name")
            if not isinstance(name, str):
                raise self.error(f"{label}.name", "missing")
            ftype = fraw.get("type")
            if ftype not in VALUE_TYPES:
                raise self.error(f"{label}.type", f"expected one of {', '.join(VALUE_TYPES)}, got {ftype!r}")
            if "id" not in fraw:
                raise self.error(f"{label}.id", "missing")
            if "at" not in fraw:
                raise self.error(f"{label}.at", "missing")
            overlay = fraw.get("overlay", False)
            if not isinstance(overlay, bool):
                raise self.error(f"{label}.overlay", "expected true or false")
            doc = fraw.get("doc", "")
            if "range" in fraw:
                r = fraw["range"]
                if (not isinstance(r, list) or len(r) != 2 or not all(isinstance(x, int) for x in r)
                        or r[0] < 0 or r[1] < r[0]):
                    raise self.error(f"{label}.range", "expected [first, last]")
                if "{i}" not in name:
                    raise self.error(f"{label}.name", "a field run's name holds {i}")
                indices = list(range(r[0], r[1] + 1))
            else:
                if "{i}" in name:
                    raise self.error(f"{label}.name", "{i} needs a range")
                indices = [None]
            for i in indices:
                fname = name.replace("{i}", str(i)) if i is not None else name
                flabel = f"fields.{fname}"
                if not IDENTIFIER.match(fname) or fname in CPP_KEYWORDS:
                    raise self.error(f"{flabel}.name", "a field name is a lowerCamelCase identifier, no C++ keyword")
                if fname in seen:
                    raise self.error(f"{flabel}.name", "duplicate field name")
                fid = _int(_linear(fraw["id"], i, self.file, self.name, f"{flabel}.id"),
                           self.file, self.name, f"{flabel}.id")
                rule = hardware_name(fname)
                hw = fraw.get("hw")
                if hw is not None:
                    if not isinstance(hw, str) or not CHIP_NAME.match(hw.replace("{i}", "0")):
                        raise self.error(f"{flabel}.hw", "expected an upper-case hardware name")
                    hw = hw.replace("{i}", str(i)) if i is not None else hw
                    if hw == rule:
                        raise self.error(f"{flabel}.hw", f"{hw} follows the naming rule; leave it out")
                else:
                    hw = rule
                placements = self.placements(fraw["at"], pairs, meta, flabel, i)
                if not placements:
                    raise self.error(f"{flabel}.at", "the field lies on no chip of the class")
                seen[fname] = True
                fields.append(Field(fname, hw, fid, ftype, overlay, doc, placements))
        return fields

    def placements(self, at, pairs, meta, label, i) -> dict:
        if isinstance(at, dict):
            values = self.per_pair(f"{label}.at", pairs, raw=at, absent_ok=True)
        else:
            values = {p: at for p in pairs}
        out = {}
        for p, text in values.items():
            if text == "-":
                continue
            m = re.fullmatch(r"\s*([^:]+?)\s*:\s*([^:]+?)\s*", text) if isinstance(text, str) else None
            if not m:
                raise self.error(f"{label}.at", f"expected 'offset:width' or '-', got {text!r}")
            off = _linear(m.group(1), i, self.file, self.name, f"{label}.at")
            w = _linear(m.group(2), i, self.file, self.name, f"{label}.at")
            out[p] = (off, w)
        return out

    def load_arrays(self, source, fields) -> list:
        raw_arrays = source.get("arrays", [])
        if not isinstance(raw_arrays, list):
            raise self.error("arrays", "expected an array of tables ([[Class.arrays]])")
        by_name = {f.name: f for f in fields}
        arrays = []
        for n, araw in enumerate(raw_arrays):
            if not isinstance(araw, dict):
                raise self.error(f"arrays[{n}]", "expected a table")
            label = f"arrays.{araw.get('name', n)}"
            _unknown_keys(araw, ARRAY_KEYS, self.file, f"{self.name}.{label}")
            name = araw.get("name")
            if not isinstance(name, str) or not IDENTIFIER.match(name) or name in CPP_KEYWORDS:
                raise self.error(f"{label}.name", "a lowerCamelCase identifier is needed")
            if any(a.name == name for a in arrays):
                raise self.error(f"{label}.name", "duplicate array name")
            elements = araw.get("elements")
            if isinstance(elements, str):
                if "{i}" not in elements or "count" not in araw:
                    raise self.error(f"{label}.elements", "a pattern holds {i} and needs 'count'")
                count = _int(araw["count"], self.file, self.name, f"{label}.count", 1, 0xFFFF)
                elements = [elements.replace("{i}", str(k)) for k in range(count)]
            elif isinstance(elements, list) and elements:
                if "count" in araw:
                    raise self.error(f"{label}.count", "only with an elements pattern")
            else:
                raise self.error(f"{label}.elements", "expected a pattern with {i} or a list of field names")
            types = set()
            for e in elements:
                if e not in by_name:
                    raise self.error(f"{label}.elements", f"no field {e!r}")
                types.add(by_name[e].type)
            if len(types) != 1:
                raise self.error(f"{label}.elements", "the elements differ in value type")
            arrays.append(ArrayField(name, types.pop(), tuple(elements)))
        return arrays


def load(shared_path: Path, block_paths, root: Path | None = None) -> LayoutData:
    """Loads and validates the shared file and the block files."""

    def shown(p: Path) -> str:
        p = Path(p)
        if root is not None:
            try:
                return p.resolve().relative_to(Path(root).resolve()).as_posix()
            except ValueError:
                pass
        return p.as_posix()

    shared = load_shared(Path(shared_path), shown(shared_path))
    # Every file is read before any class is loaded: a class may take its fields from a class of
    # another file.
    raw_classes, file_of = {}, {}
    # The shared file among the block files (as a glob of the folder gives it) is read once.
    shared_file = Path(shared_path).resolve()
    for path in (p for p in block_paths if Path(p).resolve() != shared_file):
        file = shown(path)
        raw = _read(Path(path), file)
        for name, craw in raw.items():
            if name in raw_classes:
                raise DataError(file, name, "name", f"class already defined in {file_of[name]}")
            raw_classes[name], file_of[name] = craw, file
    classes = {}
    for name, craw in raw_classes.items():
        classes[name] = _ClassLoader(shared, file_of[name], name, craw, raw_classes).load()

    checks.check_ids(classes)
    return LayoutData(shared, tuple(classes[n] for n in sorted(classes, key=lambda s: s.encode())))
