"""The rules a loaded class or the set of classes must keep: fields within their type and
entry, no overlaps, accessor names that clash with no member, one id per field name."""

from __future__ import annotations

from collections import defaultdict

import members
from model import VALUE_TYPES, DataError, Shared, TableClass, capitalised


def check_fields(cls: TableClass, shared: Shared, error) -> None:
    """Every field fits its value type and the entry; no two fields share a bit unless one is an
    overlay."""
    names = shared.chip_name
    for f in cls.fields:
        bits = VALUE_TYPES[f.type]
        for p, (off, w) in f.placements.items():
            where = f"fields.{f.name}.at"
            if w < 1 or w > bits:
                raise error(where, f"width {w} on {names(p[0])} does not fit {f.type} (1..{bits})")
            if off + w > 32 * cls.meta[p].width:
                raise error(where, f"bits {off}..{off + w - 1} on {names(p[0])} variant {p[1]} "
                                        f"pass the entry width ({32 * cls.meta[p].width} bits)")
    for p in cls.pairs:
        present = [f for f in cls.fields if p in f.placements and not f.overlay]
        for a_i, a in enumerate(present):
            ao, aw = a.placements[p]
            for b in present[a_i + 1:]:
                bo, bw = b.placements[p]
                if ao < bo + bw and bo < ao + aw:
                    raise error(f"fields.{b.name}.at",
                                     f"overlaps {a.name} on {names(p[0])} variant {p[1]} "
                                     "(mark one of them 'overlay = true' if it is another view of the bits)")

def check_names(cls: TableClass, error) -> None:
    """Every accessor name is a member of the class: none may clash with another member or
    hide a member of the base classes. Two members of one name and parameter count may
    coexist only as a const and a non-const one (the CAM rule: profileMask() sets the bits of
    profile, profileMask() const reads the field profileMask)."""
    declared = defaultdict(list)
    for m in members.generic(cls.kind):
        declared[(m.name, len(m.params))].append(
            (m.qual, f"{m.name}(), a member of every {cls.kind} class"))
    base_only = members.BASE_ONLY_COMMON | members.BASE_ONLY[cls.kind] | {cls.name}

    def add(m: members.Member, stem: str, label: str):
        name = members.expand(m.name, stem=stem, Stem=capitalised(stem))
        arity, what = len(m.params), members.ROLE[m.op]
        if name in base_only:
            raise error(label, f"{what} {name}() would hide a member of the base class")
        for other_qual, other in declared[(name, arity)]:
            if {m.qual, other_qual} != {"const", ""}:
                raise error(label, f"{what} {name}() clashes with {other}")
        declared[(name, arity)].append((m.qual, f"{what} of {label}"))

    for f in cls.fields:
        for m in members.FIELD:
            add(m, f.name, f"fields.{f.name}")
    for a in cls.arrays:
        for m in members.ARRAY:
            add(m, a.name, f"arrays.{a.name}")


def check_ids(classes: dict) -> None:
    """One number per field name and one name per number, across every class."""
    by_id, by_name, hw_by_name = {}, {}, {}
    for cname in sorted(classes):
        cls = classes[cname]
        for f in cls.fields:
            where = f"{cls.name}"
            if f.id in by_id and by_id[f.id][0] != f.name:
                name, other = by_id[f.id]
                raise DataError(cls.file, where, f"fields.{f.name}.id",
                                f"id {f.id} is already {name} in {other}")
            if f.name in by_name and by_name[f.name][0] != f.id:
                fid, other = by_name[f.name]
                raise DataError(cls.file, where, f"fields.{f.name}.id",
                                f"{f.name} is id {fid} in {other}")
            if f.name in hw_by_name and hw_by_name[f.name][0] != f.hw:
                hw, other = hw_by_name[f.name]
                raise DataError(cls.file, where, f"fields.{f.name}.hw",
                                f"{f.name} is {hw} in {other}")
            by_id.setdefault(f.id, (f.name, cls.name))
            by_name.setdefault(f.name, (f.id, cls.name))
            hw_by_name.setdefault(f.name, (f.hw, cls.name))
