"""Loading and validation of layout data: the fixture's derived values and one negative case per
validation rule, each checked for the file, class and key its message names."""

import tempfile
import textwrap
import unittest
from pathlib import Path

import layoutdata
import sources
from layoutdata import DataError, hardware_name, load, rectangles

FIXTURE = Path(__file__).resolve().parent / "fixture"

SHARED = """
[chips]
BCM88690_B0 = 10
BCM88800_A0 = 11
BCM88860_A0 = 17
BCM88870_A0 = 26

[groups]
setA = { chips = [10, 11] }
setB = { chips = [17, 26] }
all = { chips = ["setA", "setB"] }

[conventions]
arrayIndexZeroCheck = "setA"

[schemes.one]
all = { aux = 0, block = 5 }
"""

GOOD_CLASS = """
[Tbl]
kind = "table"
chips = "all"
width = 1
entries = 16
address = 0x100
scheme = "one"

[[Tbl.fields]]
name = "alpha"
id = 1
type = "U8"
at = "0:4"
"""


class TempData:
    """Writes a shared file and block files into a temporary directory."""

    def __init__(self, shared=SHARED, **blocks):
        self.dir = tempfile.TemporaryDirectory()
        root = Path(self.dir.name)
        self.root = root
        self.shared = root / "shared.toml"
        self.shared.write_text(textwrap.dedent(shared))
        self.blocks = []
        for name, text in sorted(blocks.items()):
            path = root / f"{name}.toml"
            path.write_text(textwrap.dedent(text))
            self.blocks.append(path)

    def load(self):
        return load(self.shared, self.blocks, root=self.root)

    def cleanup(self):
        self.dir.cleanup()


def load_text(block, shared=SHARED):
    data = TempData(shared, block=block)
    try:
        return data.load()
    finally:
        data.cleanup()


class HardwareNameTest(unittest.TestCase):
    def test_rule(self):
        cases = {
            "remarkProfile": "REMARK_PROFILE",
            "ffcInstruction0": "FFC_INSTRUCTION_0",
            "cfgTc2NwkQosMappingVector": "CFG_TC_2_NWK_QOS_MAPPING_VECTOR",
            "fwdPlus1Type": "FWD_PLUS_1_TYPE",
            "wfqPg0Weight": "WFQ_PG_0_WEIGHT",
            "dp15": "DP_15",
            "tc": "TC",
        }
        for stem, hw in cases.items():
            self.assertEqual(hardware_name(stem), hw, stem)


class SelectorTest(unittest.TestCase):
    def setUp(self):
        self.data = TempData(block=GOOD_CLASS)
        self.shared = self.data.load().shared

    def tearDown(self):
        self.data.cleanup()

    def test_forms(self):
        parse = lambda s: layoutdata.parse_selector(s, self.shared, "f", "w")
        self.assertEqual(parse("setA"), (frozenset({10, 11}), None))
        self.assertEqual(parse("all,!BCM88800_A0,!26"), (frozenset({10, 17}), None))
        self.assertEqual(parse("17@2-4,0"), (frozenset({17}), frozenset({0, 2, 3, 4})))
        for bad in ("setC", "13", "setA,!setA", "setA@x", "setA@3-1", "setA@32", ""):
            with self.assertRaises(DataError, msg=bad):
                parse(bad)

    def test_rectangles_group_chips_with_equal_variants(self):
        pairs = {(10, 0), (11, 0), (17, 0), (17, 1), (26, 0), (26, 1)}
        self.assertEqual(rectangles(pairs), [(0xC00, 0x1), (0x4020000, 0x3)])


class FixtureTest(unittest.TestCase):
    """Values the generator derives from the fixture, typed from the fixture's layout."""

    @classmethod
    def setUpClass(cls):
        cls.data = load(FIXTURE / "shared.toml", [FIXTURE / "fixture.toml"])
        cls.classes = {c.name: c for c in cls.data.classes}

    def test_classes_and_kinds(self):
        self.assertEqual(list(self.classes),
                         ["FxArrayed", "FxCam", "FxCamCopy", "FxMulti", "FxPacking", "FxRegister"])
        self.assertFalse(self.classes["FxRegister"].is_table)
        self.assertEqual(self.classes["FxRegister"].storage, 24)

    def test_field_runs_expand(self):
        cam = self.classes["FxCam"]
        tc7 = cam.field("tc7")
        self.assertEqual(tc7.id, 160)
        self.assertEqual(tc7.hw, "TC_7")
        self.assertEqual(tc7.placements[(26, 1)], (53, 3))
        self.assertNotIn((10, 0), tc7.placements)
        self.assertEqual(cam.arrays[0].elements[3], "tc3")

    def test_counts_masks_and_variants(self):
        cam = self.classes["FxCam"]
        self.assertEqual(cam.field_count((26, 0)), 19)
        self.assertEqual(cam.field_count((26, 1)), 20)
        self.assertEqual(cam.all_fields_mask((10, 0)), (0xFF, 0x7, 0, 0))
        multi = self.classes["FxMulti"]
        self.assertEqual(multi.variants[10], 2)
        self.assertEqual(multi.variants[26], 6)
        self.assertEqual(multi.meta[(26, 2)].instances[3], (0, 800))
        self.assertEqual(multi.meta[(26, 0)].instances[3], (0, 801))
        arrayed = self.classes["FxArrayed"]
        self.assertEqual(arrayed.meta[(11, 0)].array_elements, 32)
        self.assertEqual(arrayed.meta[(12, 0)].address, 0x144)
        self.assertFalse(arrayed.meta[(10, 0)].array_index_zero)  # registers say "< n"
        self.assertTrue(cam.meta[(10, 0)].array_index_zero)
        self.assertFalse(cam.meta[(26, 0)].array_index_zero)


    def test_fields_of_another_class(self):
        cam, copy = self.classes["FxCam"], self.classes["FxCamCopy"]
        self.assertEqual([f.name for f in copy.fields], [f.name for f in cam.fields])
        self.assertEqual([a.elements for a in copy.arrays], [a.elements for a in cam.arrays])
        # FxCam's placements, on the copy's own chips and variants only.
        self.assertEqual(copy.field("onlyVariant1").placements, {(27, 1): (8, 23), (28, 1): (8, 23)})
        self.assertEqual(copy.field("tc7").placements[(28, 0)], (53, 3))
        self.assertNotIn((11, 0), copy.field("tc7").placements)
        self.assertEqual(copy.field_count((27, 1)), 20)
        self.assertEqual(copy.meta[(27, 0)].address, 0x410000)


class ValidationTest(unittest.TestCase):
    """One case per rule: the message names the file, the class or section, and the key."""

    def check(self, block, where, key, fragment, shared=SHARED):
        with self.assertRaises(DataError) as caught:
            load_text(block, shared)
        e = caught.exception
        self.assertEqual(e.file, "block.toml" if where != "shared" else "shared.toml", str(e))
        if where != "shared":
            self.assertEqual(e.where, where, str(e))
        self.assertEqual(e.key, key, str(e))
        self.assertIn(fragment, e.message, str(e))
        self.assertTrue(str(e).startswith(f"{e.file}:{e.line}: {e.where}: {e.key}: "), str(e))
        # The line is where the key (or, for a rule over the whole section, the section) is
        # written.
        text = sources.line_text(e.file, e.line)
        mentions = {e.key.split(".")[-1].split("@")[0], e.key.split(".")[0], e.where.split(".")[-1]}
        if e.where != "file":
            self.assertTrue(any(m in text for m in mentions), f"{e}: line {e.line} is {text!r}")

    def field(self, **keys):
        lines = [f"{k} = {v}" for k, v in keys.items()]
        return GOOD_CLASS + "\n[[Tbl.fields]]\n" + "\n".join(lines) + "\n"

    def test_good_data_loads(self):
        data = load_text(GOOD_CLASS)
        self.assertEqual(data.classes[0].field("alpha").placements[(10, 0)], (0, 4))

    def test_overlap(self):
        self.check(self.field(name='"beta"', id=2, type='"U8"', at='"3:2"'), "Tbl", "fields.beta.at",
                   "overlaps alpha on BCM88690_B0 variant 0")

    def test_overlay_may_overlap(self):
        data = load_text(self.field(name='"beta"', id=2, type='"U8"', at='"3:2"', overlay="true"))
        self.assertTrue(data.classes[0].field("beta").overlay)

    def test_past_the_entry_width(self):
        self.check(self.field(name='"beta"', id=2, type='"U8"', at='{ setA = "30:3" }'), "Tbl",
                   "fields.beta.at", "pass the entry width (32 bits)")

    def test_width_must_fit_the_type(self):
        self.check(self.field(name='"beta"', id=2, type='"U8"', at='"8:9"'), "Tbl", "fields.beta.at",
                   "does not fit U8")

    def test_one_id_per_name_across_classes(self):
        other = GOOD_CLASS.replace("[Tbl]", "[Other]").replace("Tbl.fields", "Other.fields").replace(
            '"alpha"', '"gamma"')
        # Classes are checked in name order, so the later class, Tbl, is the one reported.
        self.check(GOOD_CLASS + other, "Tbl", "fields.alpha.id", "id 1 is already gamma in Other")
        other = other.replace('"gamma"', '"alpha"').replace("id = 1", "id = 7")
        self.check(GOOD_CLASS + other, "Tbl", "fields.alpha.id", "alpha is id 7 in Other")

    def test_unknown_group_and_scheme(self):
        self.check(GOOD_CLASS.replace('chips = "all"', 'chips = "setC"'), "Tbl", "setC",
                   "unknown chip or group 'setC'")
        self.check(GOOD_CLASS.replace('scheme = "one"', 'scheme = "two"'), "Tbl", "scheme",
                   "unknown scheme 'two'")

    def test_scheme_must_cover_the_chips(self):
        shared = SHARED.replace('all = { aux = 0, block = 5 }', 'setA = { aux = 0, block = 5 }')
        self.check(GOOD_CLASS, "Tbl", "scheme", "has no instances for BCM88860_A0 variant 0", shared)

    def test_scheme_with_moved_blocks(self):
        # Variant 1 on set B: the shared scheme one block lower; chip 26 has rows of its own.
        block = GOOD_CLASS.replace("width = 1", 'variants = { setA = 1, setB = 2 }\nwidth = 1').replace(
            'scheme = "one"', 'scheme = { all = "one", "setB@1" = { scheme = "one", blockDelta = -1 }, '
                              '"26@1" = { count = 2, aux = 3, block = 40 } }')
        cls = load_text(block).classes[0]
        self.assertEqual(cls.meta[(10, 0)].instances, ((0, 5),))
        self.assertEqual(cls.meta[(17, 0)].instances, ((0, 5),))
        self.assertEqual(cls.meta[(17, 1)].instances, ((0, 4),))
        self.assertEqual(cls.meta[(26, 1)].instances, ((3, 40), (3, 296)))

        def moved(text):
            return GOOD_CLASS.replace('scheme = "one"', f"scheme = {text}")

        self.check(moved('{ all = { scheme = "one", blockDelta = -6 } }'), "Tbl", "scheme.blockDelta",
                   "moves a block of BCM88690_B0 variant 0 out of 0..0xffffffff")
        self.check(moved('{ all = { scheme = "two" } }'), "Tbl", "scheme", "unknown scheme 'two'")
        self.check(moved('{ all = { scheme = "one", blockDelta = "x" } }'), "Tbl", "scheme.blockDelta",
                   "expected an integer")
        self.check(moved('{ all = { scheme = "one", aux = 1 } }'), "Tbl.scheme", "aux", "unknown key")

    def test_duplicate_names(self):
        self.check(self.field(name='"alpha"', id=1, type='"U8"', at='"8:4"'), "Tbl",
                   "fields.alpha.name", "duplicate field name")
        with self.assertRaises(DataError) as caught:
            data = TempData(a=GOOD_CLASS, b=GOOD_CLASS)
            try:
                data.load()
            finally:
                data.cleanup()
        self.assertEqual((caught.exception.file, caught.exception.where), ("b.toml", "Tbl"))
        self.assertIn("already defined in a.toml", caught.exception.message)

    def test_storage_is_four_times_the_largest_width(self):
        self.check(GOOD_CLASS.replace("width = 1", "width = { setA = 1, setB = 3 }\nstorage = 8"),
                   "Tbl", "storage", "not 4 x the largest width (12)")

    def test_missing_value_for_a_chip(self):
        self.check(GOOD_CLASS.replace("entries = 16", "entries = { setA = 16 }"), "Tbl", "entries",
                   "no value for BCM88860_A0 variant 0")

    def test_selector_naming_no_chip_of_the_class(self):
        block = GOOD_CLASS.replace('chips = "all"', 'chips = "setA"').replace(
            "entries = 16", "entries = { setA = 16, setB = 32 }")
        self.check(block, "Tbl", "entries.setB", "names no chip and variant of the class")

    def test_variant_the_chip_lacks(self):
        self.check(GOOD_CLASS.replace("address = 0x100", 'address = { all = 0x100, "setB@1" = 0x200 }'),
                   "Tbl", "address.setB@1", "has no variant 1")

    def test_accessor_names_must_not_clash(self):
        self.check(self.field(name='"width"', id=2, type='"U8"', at='"8:4"'), "Tbl", "fields.width",
                   "clashes with width()")
        self.check(self.field(name='"alphaLen"', id=2, type='"U8"', at='"8:4"'), "Tbl",
                   "fields.alphaLen", "clashes with the width accessor of fields.alpha")
        self.check(self.field(name='"variant"', id=2, type='"U8"', at='"8:4"'), "Tbl",
                   "fields.variant", "would hide a member of the base class")
        self.check(self.field(name='"int"', id=2, type='"U8"', at='"8:4"'), "Tbl",
                   "fields.int.name", "no C++ keyword")

    def test_hardware_name_only_where_the_rule_fails(self):
        self.check(self.field(name='"beta"', id=2, type='"U8"', at='"8:4"', hw='"BETA"'), "Tbl",
                   "fields.beta.hw", "follows the naming rule")

    def test_unknown_keys_and_kinds(self):
        self.check(GOOD_CLASS.replace("width = 1", "widht = 1"), "Tbl", "widht", "unknown key")
        self.check(GOOD_CLASS.replace('kind = "table"', 'kind = "tabel"'), "Tbl", "kind",
                   "expected one of table, register")

    def test_kind_rules(self):
        self.check(GOOD_CLASS.replace('kind = "table"', 'kind = "register"'), "Tbl", "entries",
                   "a register has no entries")
        block = GOOD_CLASS.replace("entries = 16", "entries = 16\narrayElements = 2")
        self.check(block, "Tbl", "arrayElements", "a memory table has one array element")

    def test_arrays(self):
        block = self.field(name='"beta"', id=2, type='"U16"', at='"8:4"') + (
            '\n[[Tbl.arrays]]\nname = "x"\nelements = ["alpha", "beta"]\n')
        self.check(block, "Tbl", "arrays.x.elements", "differ in value type")
        block = GOOD_CLASS + '\n[[Tbl.arrays]]\nname = "x"\nelements = ["alpha", "nope"]\n'
        self.check(block, "Tbl", "arrays.x.elements", "no field 'nope'")

    def test_fields_of_another_class(self):
        copy = '\n[Copy]\nkind = "register"\nchips = "setB"\nwidth = 1\naddress = 0x10\nscheme = "one"\n'
        data = load_text(GOOD_CLASS + copy + 'fieldsOf = "Tbl"\n')
        self.assertEqual(data.classes[0].field("alpha").placements, {(17, 0): (0, 4), (26, 0): (0, 4)})
        self.check(GOOD_CLASS + copy + 'fieldsOf = "Nope"\n', "Copy", "fieldsOf", "unknown class 'Nope'")
        self.check(GOOD_CLASS + copy + 'fieldsOf = "Tbl"\n[[Copy.fields]]\nname = "b"\nid = 2\ntype = "U8"\nat = "0:1"\n',
                   "Copy", "fieldsOf", "not both")
        chained = copy + 'fieldsOf = "Tbl"\n' + copy.replace("[Copy]", "[Copy2]") + 'fieldsOf = "Copy"\n'
        self.check(GOOD_CLASS + chained, "Copy2", "fieldsOf", "Copy takes its fields from another class")
        # A fault of the copied fields on this class's chips names both classes.
        self.check(GOOD_CLASS.replace('at = "0:4"', 'at = { setA = "0:4" }') + copy + 'fieldsOf = "Tbl"\n',
                   "Copy", "fields.alpha.at.setA (fieldsOf Tbl)", "names no chip and variant of the class")

    def test_shared_file_rules(self):
        self.check(GOOD_CLASS, "shared", "mask", "does not match the chips (0xc00)",
                   SHARED.replace("setA = { chips = [10, 11] }", "setA = { chips = [10, 11], mask = 0x400 }"))
        self.check(GOOD_CLASS, "shared", "all.block", "expected 2 values, got 1",
                   SHARED.replace("all = { aux = 0, block = 5 }", "all = { aux = [0, 1], block = [5] }"))

    def test_syntax_error_names_the_file(self):
        self.check("[Tbl\nkind = 1", "file", "syntax", "line")


if __name__ == "__main__":
    unittest.main()
