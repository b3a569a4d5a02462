"""The chip list of corvane/platform/ChipType.h against the data's chips: agreement, and every way
they can disagree stopping with the chip named and the line of the place."""

import tempfile
import unittest
from pathlib import Path

import chiplist
from layoutdata import load_shared
from tests.test_generate import run

HERE = Path(__file__).resolve().parent
REPO = HERE.parents[2]
HEADER = REPO / "corvane/platform/ChipType.h"
LIBRARY_SHARED = REPO / "corvane/hardware/tables/shared.toml"
FIXTURE_SHARED = HERE / "fixture/shared.toml"


class ChipListTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = Path(self.tmp.name)
        self.header_text = HEADER.read_text(encoding="utf-8")
        self.shared_text = FIXTURE_SHARED.read_text(encoding="utf-8")

    def tearDown(self):
        self.tmp.cleanup()

    def check(self, header_text=None, shared_text=None):
        header = self.dir / "ChipType.h"
        header.write_text(header_text or self.header_text, encoding="utf-8")
        shared_path = self.dir / "shared.toml"
        shared_path.write_text(shared_text or self.shared_text, encoding="utf-8")
        shared = load_shared(shared_path, "shared.toml")
        chiplist.check(chiplist.read(header, "ChipType.h"), "ChipType.h", shared, shared_path)

    def line_of(self, text, needle):
        return next(i for i, line in enumerate(text.splitlines(), 1) if needle in line)

    def test_the_library_list_agrees_with_its_data(self):
        listed = chiplist.read(HEADER, "ChipType.h")
        self.assertEqual([c.name for c in listed][:2], ["BCM88690_B0", "BCM88800_A0"])
        chiplist.check(listed, "ChipType.h", load_shared(LIBRARY_SHARED, "shared.toml"),
                       LIBRARY_SHARED)

    def test_disagreements_name_the_chip_and_the_line(self):
        row = "  X(BCM99430_A0, 28, B)"
        header_extra = self.header_text.replace(row, row + " \\\n  X(BCM99999_A0, 30, B)")
        shared_extra = self.shared_text.replace("BCM99430_A0 = 28\n",
                                                "BCM99430_A0 = 28\nBCM99999_A0 = 30\n")
        data_line = self.line_of(shared_extra, "BCM99999_A0")
        cases = [
            ("only in the header", header_extra, None,
             f"ChipType.h:{self.line_of(header_extra, 'BCM99999_A0')}: chip BCM99999_A0 (30) is "
             "not in the layout data's [chips]"),
            ("only in the data", None, shared_extra,
             f"shared.toml:{data_line}: chip BCM99999_A0 (30) is not in the chip list"),
            ("another value", self.header_text.replace("X(BCM88870_A0, 26, B)",
                                                       "X(BCM88870_A0, 22, B)"), None,
             "chip BCM88870_A0 is 22 here but 26 in shared.toml:"),
            ("another chip set", self.header_text.replace("X(BCM88860_A0, 17, B)",
                                                          "X(BCM88860_A0, 17, A)"), None,
             "chip BCM88860_A0 is in chip set A here but not in the group setA of shared.toml:"),
        ]
        for what, header, shared, message in cases:
            with self.subTest(what):
                with self.assertRaises(chiplist.ChipListError) as caught:
                    self.check(header, shared)
                self.assertIn(message, str(caught.exception))

    def test_an_unreadable_row_is_reported_with_its_line(self):
        bad = self.header_text.replace("X(BCM88850_A0, 12, A)", "X(BCM88850_A0, twelve, A)")
        with self.assertRaises(chiplist.ChipListError) as caught:
            self.check(bad)
        self.assertIn(f"ChipType.h:{self.line_of(bad, 'twelve')}: expected a chip row",
                      str(caught.exception))

    def test_the_command_stops_and_emits_the_assertions(self):
        header = self.dir / "ChipType.h"
        header.write_text(self.header_text.replace("  X(BCM88690_B0, 10, A)       \\\n", ""),
                          encoding="utf-8")
        status, _, err = run("--check", "--chip-list", str(header), str(FIXTURE_SHARED))
        self.assertEqual(status, 1)
        self.assertIn("chip BCM88690_B0 (10) is not in the chip list", err)

        out = self.dir / "out"
        status, _, err = run("--out", str(out), "--chip-list", str(HEADER), str(FIXTURE_SHARED),
                             str(HERE / "fixture/fixture.toml"))
        self.assertEqual((status, err), (0, ""))
        text = (out / "corvane/hardware/tables/ChipAgreement.cc").read_text(encoding="utf-8")
        self.assertIn("static_assert(Hardware::BCM99430_A0 == 28,", text)
        self.assertIn("static_assert(Hardware::kChipSetAMask == 0x1dc00,", text)


if __name__ == "__main__":
    unittest.main()
