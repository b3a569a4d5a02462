#!/usr/bin/env python3
"""Writes the dictionary of the command-line fuzz target from the catalogue, through corvane-qos
itself: commands, options, chip names and numbers, every table name, and every field's accessor
and hardware name as "FIELD=" (a field name alone is a dictionary word too).

    fuzz/make_cli_dict.py CORVANE-QOS OUTPUT

The fuzz build runs it after building the tool, into <build>/fuzz/cli_args.dict.
"""

import json
import subprocess
import sys


def run(cli, *args):
    return json.loads(subprocess.run([cli, *args, "--json"], check=True, capture_output=True,
                                     text=True).stdout)


def main():
    cli = sys.argv[1]
    words = ["chips", "tables", "layout", "encode", "decode", "egress-remarking", "ffc",
             "propagation", "value", "--chip", "--variant", "--json", "--instance", "--entry",
             "--array-index", "--app", "--dei", "--named-fwd-plus1-rewrite", "--set", "--list",
             "--call", "--arg", "handleInitialized", "getQosTypeFwdPlus1HwValue", "fapRev=",
             "qosTypeFwdPlus1=", "qosTypeFwdPlus1Count", "Corvane::QosTypeFwdPlus1HwValue",
             "--help", "=", ",", "0x", "0x_", "_", "0xffffffff", "4294967296",
             "18446744073709551616", "Corvane::", "Corvane::InitialNwkQosSelectKey",
             "Corvane::FfcInstructions", "Corvane::QosIntMapId"]
    for chip in run(cli, "chips")["chips"]:
        words.append(chip["name"])
        words.append(str(chip["value"]))
    for table in run(cli, "tables")["tables"]:
        words.append(table["name"])
        layout = run(cli, "layout", table["name"], "--chip", table["chips"][0])
        for field in layout["fields"]:
            words += [field["name"] + "=", field["hwName"] + "="]
    seen = set()
    lines = ["# Words of corvane-qos command lines, from fuzz/make_cli_dict.py: commands, options,",
             "# chips, and every table and field of the catalogue. Arguments are separated by "
             "newlines."]
    for word in words:
        if word and word not in seen:
            seen.add(word)
            lines.append(json.dumps(word))
    with open(sys.argv[2], "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
