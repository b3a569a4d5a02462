#!/usr/bin/env python3
"""The tool and the reference draw the same bit map: EtppcFwdPlus1RemarkingTable on BCM88870_A0.

    bitmap_golden.py CLI REFERENCE_DIR GOLDEN

The bit map that `corvane-qos layout` prints must be the golden text, line for line; the rows the
reference's page holds for the chip (and draws as its grid) must be the same rows, word by word,
lane by lane; and each key must name the same field in both.
"""

import json
import re
import subprocess
import sys
from pathlib import Path

TABLE = "EtppcFwdPlus1RemarkingTable"
CHIP = "BCM88870_A0"
RULER = "31    24 23    16 15     8 7      0"
ROW = re.compile(r"^(?:word (\d+))? +([^ ]{8}) ([^ ]{8}) ([^ ]{8}) ([^ ]{8})(?:  \d+\.\.\d+)?$")


def cli(tool, *args):
    result = subprocess.run([tool, *args], capture_output=True, text=True)
    if result.returncode != 0 or result.stderr:
        sys.exit(f"corvane-qos {' '.join(args)}: status {result.returncode}, {result.stderr!r}")
    return result.stdout


def bit_map_block(text):
    """The bit map the tool drew: from its ruler to the next blank line."""
    lines = text.splitlines()
    start = next(i for i, line in enumerate(lines) if line.strip() == RULER)
    end = next((i for i in range(start, len(lines)) if not lines[i].strip()), len(lines))
    return lines[start:end]


def rows_of_block(block):
    """(word, first row of the word, 32 cells) per drawn row."""
    rows, word = [], None
    for line in block[1:]:
        match = ROW.match(line)
        if not match:
            sys.exit(f"not a bit-map row: {line!r}")
        first = match.group(1) is not None
        word = int(match.group(1)) if first else word
        rows.append((word, first, "".join(match.group(i) for i in range(2, 6))))
    return rows


def reference_view(reference_dir, table, chip, variant=0):
    html = (Path(reference_dir) / f"{table}.html").read_text(encoding="utf-8")
    data = re.search(r'<script type="application/json" id="reference-data">(.*?)</script>', html, re.S)
    page = json.loads(data.group(1))
    group = next(g for g in page["groups"] if chip in g["chips"])
    return next(v for v in group["variants"] if v["variant"] == variant)


def main():
    tool, reference_dir, golden = sys.argv[1:]
    drawn = bit_map_block(cli(tool, "layout", TABLE, "--chip", CHIP))
    expected = Path(golden).read_text(encoding="utf-8").splitlines()
    if drawn != expected:
        sys.exit("corvane-qos layout draws\n" + "\n".join(drawn) + "\nexpected\n" + "\n".join(expected))

    view = reference_view(reference_dir, TABLE, CHIP)
    reference_rows = [(r["word"], r["first"], r["cells"]) for r in view["rows"]]
    if reference_rows != rows_of_block(expected):
        sys.exit(f"the reference's rows {reference_rows} differ from the golden {rows_of_block(expected)}")

    cli_keys = {f["key"]: f["name"] for f in json.loads(cli(tool, "layout", TABLE, "--chip", CHIP, "--json"))["fields"]}
    reference_keys = {f["key"]: f["name"] for f in view["fields"]}
    if cli_keys != reference_keys:
        sys.exit(f"keys differ: the tool {cli_keys}, the reference {reference_keys}")
    print(f"{TABLE} on {CHIP}: the tool and the reference draw the same {len(reference_rows)} row(s)")


if __name__ == "__main__":
    main()
