#!/usr/bin/env python3
"""Runs corvane-qos over every table of the catalogue, so that each table the layout data adds is
checked without a change here.

For each table, on a few chips of different layout groups and in every variant of each:
  - layout --json gives the fields;
  - encode --json sets fields that share no bits to distinct patterns (where fields overlap, once
    the widest and once the narrowest), at the last instance and entry; its image must hold
    exactly those values at their offsets;
  - decode --json of that image must give, for every field, the bits of the image at its place,
    and no bits outside the fields.
Every run must exit with status 0 and print nothing on standard error.
"""

import json
import subprocess
import sys

# One chip of each recurring chip group: set A (10; 11 of 11, 15, 16; 14), set B (25; 26; 27).
CHIPS = ["BCM88690_B0", "BCM88800_A0", "BCM88859_A2", "BCM88490_A0", "BCM88870_A0", "BCM99450_A0"]


def run(cli, *args):
    result = subprocess.run([cli, *args, "--json"], capture_output=True, text=True)
    if result.returncode != 0 or result.stderr:
        raise AssertionError(f"corvane-qos {' '.join(args)}: status {result.returncode}, "
                             f"standard error {result.stderr!r}")
    return json.loads(result.stdout)


def pattern(seed, width):
    """A value of `width` bits whose bits differ from field to field."""
    value = 0
    state = (seed * 0x9E3779B97F4A7C15 + 0x632BE59BD9B4E019) & ((1 << 64) - 1)
    for shift in range(0, width, 64):
        state = (state * 6364136223846793005 + 1442695040888963407) & ((1 << 64) - 1)
        value |= state << shift
    value &= (1 << width) - 1
    return value or 1


def image_int(words):
    return sum(int(word, 16) << (32 * i) for i, word in enumerate(words))


def disjoint(fields):
    """The fields that share no bits with one chosen before them, in the order given."""
    chosen, end = [], 0
    for field in sorted(fields, key=lambda f: f["offset"]):
        if field["offset"] >= end:
            chosen.append(field)
            end = field["offset"] + field["width"]
    return chosen


def encode_and_decode(cli, layout, table, chip, variant, chosen):
    values = {f["name"]: pattern(i + 1, f["width"]) for i, f in enumerate(chosen)}
    where = ["--instance", str(layout["instances"] - 1)]
    if layout["entries"] is not None:
        where += ["--entry", str(layout["entries"] - 1)]
    if layout["arrayElements"] > 1:
        where += ["--array-index", str(layout["arrayElements"] - 1)]
    encoded = run(cli, "encode", table, "--chip", chip, "--variant", str(variant), *where,
                  *[f"{name}={value:#x}" for name, value in values.items()])
    expected = 0
    for f in chosen:
        expected |= values[f["name"]] << f["offset"]
    got = image_int(encoded["image"])
    if got != expected or len(encoded["image"]) != layout["width"] or "address" not in encoded:
        raise AssertionError(f"encode {table} on {chip} variant {variant}: image {got:#x}, "
                             f"expected {expected:#x}")

    decoded = run(cli, "decode", table, "--chip", chip, "--variant", str(variant),
                  *encoded["image"])
    for f in decoded["fields"]:
        want = (got >> f["offset"]) & ((1 << f["width"]) - 1)
        if int(f["value"], 16) != want:
            raise AssertionError(f"decode {table} on {chip} variant {variant}: {f['name']} is "
                                 f"{f['value']}, expected {want:#x}")
    if any(int(word, 16) for word in decoded["bitsOutsideFields"]):
        raise AssertionError(f"decode {table} on {chip}: bits outside the fields of its own image")


def check(cli, table, chip, variant, checked):
    layout = run(cli, "layout", table, "--chip", chip, "--variant", str(variant))
    # Where fields share bits, once with the widest of them and once with the narrowest, so that
    # both a whole vector and its parts are written by name.
    widest = disjoint(sorted(layout["fields"], key=lambda f: -f["width"]))
    narrowest = disjoint(sorted(layout["fields"], key=lambda f: f["width"]))
    encode_and_decode(cli, layout, table, chip, variant, widest)
    if narrowest != widest:
        encode_and_decode(cli, layout, table, chip, variant, narrowest)
    checked.append((table, chip, variant))


def main():
    cli = sys.argv[1]
    checked = []
    tables = run(cli, "tables")["tables"]
    if not tables:
        raise AssertionError("the catalogue lists no tables")
    for chip in CHIPS:
        for table in run(cli, "tables", "--chip", chip)["tables"]:
            for variant in table["variants"]:
                check(cli, table["name"], chip, variant["variant"], checked)
    for table in tables:
        if not any(name == table["name"] for name, _, _ in checked):
            # A table on none of the chips above: its first chip.
            chip = table["chips"][0]
            for variant in run(cli, "tables", "--chip", chip, table["name"])["tables"][0]["variants"]:
                check(cli, table["name"], chip, variant["variant"], checked)
    print(f"{len(tables)} tables, {len(checked)} layouts checked")


if __name__ == "__main__":
    main()
