"""The one model of the members every generated class has: the generic operations and the six
accessors of each field.

Three readers share it:
  - the validator (checks.check_names): a field accessor may not clash with a member or hide
    a base-class member;
  - the C++ emitter: the declarations of the class, and the definitions of the generic members
    from each member's `call` (its one call into the frame);
  - the frame: the signature texts of the traced and asserting operations (the generated
    GenericOps.cc, numbered as the frame's Op enumeration, which it asserts), from which
    assertion and trace messages are composed.

A signature text is `<before>Hardware::<Class>::<after>`. In the texts, {T} is the field's (or
indexed accessor's) type, {P} its parameter spelling, {stem} the field or array name, {Stem} the
same capitalised, {class} the class name and {A} the getAllFields type.
"""

from __future__ import annotations

from dataclasses import dataclass


@dataclass(frozen=True)
class Param:
    type: str  # as declared
    name: str
    text: str = ""  # as the signature text spells it, where it differs from `type`

    @property
    def shown(self) -> str:
        return self.text or self.type


@dataclass(frozen=True)
class Member:
    name: str
    ret: str
    params: tuple = ()
    kinds: tuple = ("table", "register")
    static: bool = False
    const: bool = False
    override: bool = False  # the member form of a virtual operation of the base
    op: str | None = None  # the frame's operation, for the signature text and traces
    body: str | None = None  # an inline body, where the class defines the member in place
    # The definition's body in the class's source: the call into the frame ({class}, {A} and
    # {isTable} filled in), or the name of an emitter method (`@name`) for a body per field.
    call: str | None = None
    gap_after: bool = False  # a blank line after the definition

    @property
    def qual(self) -> str:
        """'static', 'const' or '' for the clash rules."""
        return "static" if self.static else "const" if self.const else ""

    def declaration(self) -> str:
        params = ", ".join(f"{p.type} {p.name}".rstrip() for p in self.params)
        text = f"{'static ' if self.static else ''}{self.ret} {self.name}({params})"
        text += " const" if self.const else ""
        text += " override" if self.override else ""
        return text + (f" {self.body}" if self.body else ";")

    def definition(self, cls: str, **values) -> list:
        """The lines of the out-of-class definition, with its call."""
        params = ", ".join(f"{p.type} {p.name}".rstrip() for p in self.params)
        head = f"{self.ret} {cls}::{self.name}({params})" + (" const" if self.const else "")
        lines = f"{head} {expand(self.call, **values)}".split("\n")
        return [expand(line, A=values.get("A", "{A}")) for line in lines]

    def signature(self) -> tuple:
        """(before, after) of the signature text, with the placeholders of the module."""
        before = "static " if self.static else "virtual " if self.override else ""
        before += f"{self.ret} " if self.ret else ""
        after = f"{self.name}({', '.join(p.shown for p in self.params)})"
        return before, after + (" const" if self.const else "")


CHIP = Param("U32", "chipType")
VARIANT = Param("U8", "variant")
STATIC = (CHIP, VARIANT)


def _layout(op: str, expr: str, traced: bool = False, member: bool = False) -> str:
    """The call that reads a value of the chip's layout, after the frame's checks (and trace)."""
    fn = "tracedLayoutOf" if traced else "layoutOf"
    args = "chipType_, variant_" if member else "chipType, variant"
    return f"{{ return detail::{fn}(kTable, detail::Op::{op}, {args}).{expr}; }}"


def _first_index(name: str, op: str) -> tuple:
    """The calls of a `*_min` pair: the checks of the layout, then 0."""
    return (f"{{\n  detail::layoutOf(kTable, detail::Op::{op}, chipType, variant);\n  return 0;\n}}",
            f"{{ return {name}(chipType_, variant_); }}")


def _pair(name, ret, op, kinds=("table", "register"), override=True, calls=None, traced=False):
    """The static form by chip type and variant, and the member form for the object. Their calls
    read the value `name` of the layout unless given."""
    static_call, member_call = calls or (_layout(op, name, traced), _layout(op, name, traced, True))
    return [Member(name, ret, STATIC, kinds, static=True, op=op, call=static_call),
            Member(name, ret, (), kinds, const=True, override=override, call=member_call)]


TABLE, REGISTER = ("table",), ("register",)

# The operations of a class beyond its fields, in declaration order.
GENERIC = [
    Member("handleBuf", "void", (Param("ChipType", ""), Param("U8*", ""), Param("U16", ""),
                                 Param("bool", ""), Param("U8", "")), body="{}"),
    *_pair("entries", "U32", "Entries", TABLE),
    *_pair("width", "U16", "Width"),
    Member("tableWidth", "U16", STATIC, TABLE, static=True, op="TableWidth",
           call=_layout("TableWidth", "width")),
    *_pair("index_min", "U32", "IndexMin", TABLE, override=False,
           calls=_first_index("index_min", "IndexMin")),
    Member("regWidth", "U16", STATIC, REGISTER, static=True, op="RegWidth",
           call=_layout("RegWidth", "width")),
    *_pair("arrayElements", "U32", "ArrayElements"),
    *_pair("arrayIndex_min", "U32", "ArrayIndexMin", TABLE, override=False,
           calls=_first_index("arrayIndex_min", "ArrayIndexMin")),
    *_pair("addrStride", "U32", "AddrStride", REGISTER, override=False),
    *_pair("maxIdentifier", "U32", "MaxIdentifier", REGISTER),
    *_pair("fieldCount", "U16", "FieldCount", traced=True),
    *_pair("instanceCount", "U16", "InstanceCount", traced=True),
    *_pair("entrySpans", "AsicUtils::EntrySpans", "EntrySpans", TABLE,
           calls=("{ return detail::entrySpans(kTable, chipType, variant); }",
                  "{ return detail::entrySpans(kTable, chipType_, variant_); }")),
    Member("hasIdentifier", "bool", (CHIP, VARIANT, Param("U32", "identifier")), static=True,
           op="HasIdentifier",
           call="{ return detail::hasIdentifier(kTable, chipType, variant, identifier); }"),
    Member("hasIdentifier", "bool", (Param("U32", "identifier"),), const=True, override=True,
           call="{ return detail::hasIdentifier(kTable, chipType_, variant_, identifier); }"),
    *_pair("allFieldsMask", "Raw8192", "AllFieldsMask",
           calls=("{ return detail::allFieldsMask(kTable, chipType, variant); }",
                  "{ return allFieldsMask(chipType_, variant_); }")),
    Member("tableVariantCount", "U32", (CHIP,), TABLE, static=True,
           call="{ return detail::variantCount(kTable, chipType); }"),
    Member("tableVariantCount", "U32", (), TABLE, const=True, override=True,
           call="{ return tableVariantCount(chipType_); }"),
    Member("chipTypeVariantValid", "bool", (Param("ChipType", "chipType"), VARIANT), static=True,
           call="{ return detail::findLayout(kTable, chipType, variant) != nullptr; }"),
    Member("isPrimary", "bool", (), TABLE, const=True, body="{ return true; }"),
    Member("isTable", "bool", (), const=True, override=True, call="{ return {isTable}; }",
           gap_after=True),
    Member("getSchanAddress", "bool",
           (CHIP, VARIANT, Param("U32&", "address"), Param("U32&", "aux"), Param("U32&", "block"),
            Param("U16", "identifier"), Param("U32", "tableEntry"), Param("U16", "arrayIndex")),
           static=True, op="GetSchanAddress",
           call="{ return detail::getSchanAddress<kTable>(chipType, variant, address, aux, block, "
                "identifier, tableEntry, arrayIndex); }"),
    Member("getSchanAddress", "bool",
           (Param("U32&", "address"), Param("U32&", "aux"), Param("U32&", "block"),
            Param("U16", "identifier"), Param("U32", "tableEntry"), Param("U16", "arrayIndex")),
           const=True, override=True,
           call="{ return detail::getSchanAddress<kTable>(*this, address, aux, block, "
                "identifier, tableEntry, arrayIndex); }"),
    Member("getAllFields", "{A}", (), const=True, op="GetAllFields",
           call="{ return detail::getAllFields<{A}>(*this, kTable); }", gap_after=True),
    # Field access by number and by name.
    Member("setField64", "void", (Param("U32", "fieldId"), Param("U64", "value")), override=True,
           op="SetField64", call="@set_field64"),
    Member("stringField", "U64", (Param("const Pelago::String&", "name", "const String&"),
                                  Param("U16", "index")), const=True, override=True,
           op="StringField",
           call="{\n  return detail::stringField(*this, kTable, name, index);\n}"),
    Member("stringFieldIs", "void", (Param("const Pelago::String&", "name", "const String&"),
                                     Param("const U64&", "value")), override=True,
           op="StringFieldIs", call="@string_field_is"),
    Member("fieldWidth", "U16", (Param("U32", "fieldId"),), const=True, override=True,
           op="FieldWidth", call="{ return detail::fieldWidth(*this, kTable, fieldId); }"),
    Member("fieldOffset", "U16", (Param("U32", "fieldId"),), const=True, override=True,
           op="FieldOffset", call="{ return detail::fieldOffset(*this, kTable, fieldId); }"),
    Member("isFieldValid", "bool", (Param("U32", "fieldId"),), const=True, override=True,
           op="IsFieldValid", call="{ return detail::isFieldValid(*this, kTable, fieldId); }",
           gap_after=True),
]

# The six accessors of a field and the two of an indexed run, with their stems.
FIELD = [
    Member("{stem}Is", "void", (Param("{P}", "value"),), op="Set"),
    Member("{stem}", "{T}", (), const=True, op="Get"),
    Member("{stem}Mask", "void", (), op="Mask"),
    Member("is{Stem}Valid", "bool", (), const=True, op="IsValid"),
    Member("{stem}Len", "U16", (), const=True, op="Len"),
    Member("{stem}Offset", "U16", (), const=True, op="Offset"),
]
ARRAY = [
    Member("{stem}", "{T}", (Param("U32", "index"),), const=True, op="ArrayGet"),
    Member("{stem}Is", "void", (Param("U32", "index"), Param("{P}", "value")), op="ArraySet"),
]
# What each accessor is called in the validator's messages.
ROLE = {"Set": "the setter", "Get": "the getter", "Mask": "the mask setter",
        "IsValid": "the validity predicate", "Len": "the width accessor",
        "Offset": "the offset accessor", "ArrayGet": "the indexed getter",
        "ArraySet": "the indexed setter"}

# The constructor: traced and asserted as an operation of its own.
CONSTRUCT = Member("{class}", "", (Param("ChipType", "chipType", "Hardware::ChipType"),
                                   Param("U8*", "buf"), Param("U16", "len"), Param("bool", "flag"),
                                   VARIANT), op="Construct")

# The frame's operations, in the order of its enumeration.
OPERATIONS = [m for m in FIELD + ARRAY + [CONSTRUCT] + GENERIC if m.op is not None]

# Names of the base classes that a generated class does not redeclare: a field accessor of that
# name would hide them, so none may take it.
BASE_ONLY = {
    "table": {"maxIdentifier"},
    "register": {"entries", "entrySpans", "tableVariantCount"},
}
BASE_ONLY_COMMON = {"sdkDefinedId", "hasInstance", "compareTo", "hasMultipleMem", "groupId",
                    "numGroups", "groupInfo", "memInfo", "buf", "chipType", "variant", "len",
                    "kTable", "kStorageBytes", "WithStorage"}


def generic(kind: str) -> list:
    """The generic members of a class of `kind` ("table" or "register"), in declaration order."""
    return [m for m in GENERIC if kind in m.kinds]


def expand(text: str, **values) -> str:
    for key, value in values.items():
        text = text.replace("{" + key + "}", value)
    return text


def generic_ops_source(banner: str) -> str:
    """The signature texts of the frame's operations (GenericOps.cc). The frame declares the
    operations (Op in TableFrame.h); each is asserted here to have the number of its text."""
    out = [banner.rstrip("\n"),
           "// The signature texts of the operations of a generated class that trace or assert,",
           "// around \"Hardware::<Class>::\". Placeholders: {T} the field type, {P} its parameter",
           "// spelling, {stem} and {Stem} the field or array name, {class} the class, {A} the",
           "// getAllFields type (the values are in each class's descriptor).", "",
           '#include "corvane/hardware/TableFrame.h"', "",
           "namespace Hardware::detail {", ""]
    for i, m in enumerate(OPERATIONS):
        out.append(f"static_assert(static_cast<unsigned>(Op::{m.op}) == {i});")
    out.append(f"static_assert(static_cast<unsigned>(Op::Count) == {len(OPERATIONS)});")
    out += ["", "const OpText kOpTexts[] = {"]
    for m in OPERATIONS:
        before, after = m.signature()
        line = f'    {{"{before}", "{after}"}},'
        out.append(line if len(line) + len(m.op) + 5 > 100 else f"{line}  // {m.op}")
    out += ["};", "", "}  // namespace Hardware::detail"]
    return "\n".join(out) + "\n"
