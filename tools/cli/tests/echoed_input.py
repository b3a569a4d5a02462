#!/usr/bin/env python3
"""Bad input that carries control bytes, bytes that are not UTF-8 or a great length: corvane-qos
must report it on one line of printable text (control and non-UTF-8 bytes as \\xHH, quoted input
cut to 80 characters with "..."), with exit status 2 and nothing on standard output.

Each case gives the arguments (bytes, as the shell would pass them) and the exact error line.
"""

import os
import subprocess
import sys

LONG = b"T" * 10_000
CASES = [
    ([b"layout", b"EtppQosDpMap", b"--chip", b"\x1b[2J"],
     b"--chip: unknown chip '\\x1b[2J': give a name or number listed by 'corvane-qos chips'"),
    ([b"layout", b"Egress\tTable\n", b"--chip", b"10"],
     b"unknown table 'Egress\\x09Table\\x0a': 'corvane-qos tables' lists them"),
    ([b"tables", LONG],
     b"unknown table '" + b"T" * 80 + b"...': 'corvane-qos tables' lists them"),
    ([b"encode", b"EgressEditingTable", b"--chip", b"10", b"remarkProfile=\xff\x7f"],
     b"bad value '\\xff\\x7f' for remarkProfile: expected a decimal or 0x-prefixed hexadecimal"
     b" number"),
    ([b"encode", b"EgressEditingTable", b"--chip", b"10", b"r\xc3\xa9mark\x1b=1"],
     b"unknown field 'r\xc3\xa9mark\\x1b' of EgressEditingTable: 'corvane-qos layout"
     b" EgressEditingTable' lists them"),
    ([b"decode", b"EgressEditingTable", b"--chip", b"10", b"0\r", b"0"],
     b"bad image word '0\\x0d': expected 1 to 8 hexadecimal digits, word 0 first"),
    ([b"value", b"Corvane::QosIntMapId", b"\x1b]0;owned\x07"],
     None),
    ([b"frob\x1bnicate"], None),
    ([b"chips", b"--bogus\x1b[2J"], None),
    # CLI11's own message quotes the argument whole: escaped, and the line bounded.
    ([b"chips", b"--" + LONG], None),
]


def main():
    cli = sys.argv[1]
    env = {k: v for k, v in os.environ.items() if k not in ("CORVANE_TRACE", "CORVANE_TOGGLE_DIR")}
    failures = 0
    for args, expected in CASES:
        result = subprocess.run([cli.encode(), *args], capture_output=True, env=env)
        err = result.stderr
        problems = []
        if result.returncode != 2:
            problems.append(f"status {result.returncode}")
        if result.stdout:
            problems.append("output on standard output")
        if not err.startswith(b"corvane-qos: ") or not err.endswith(b"\n"):
            problems.append("not one corvane-qos line")
        line = err[len(b"corvane-qos: "):-1]
        if any(b < 0x20 or b == 0x7F for b in line):
            problems.append("control bytes in the line")
        try:
            line.decode("utf-8")
        except UnicodeDecodeError:
            problems.append("bytes that are not UTF-8 in the line")
        if len(line) > 1100:
            problems.append(f"a line of {len(line)} bytes")
        if expected is not None and line != expected:
            problems.append(f"expected {expected!r}")
        if problems:
            failures += 1
            print(f"corvane-qos {args!r}: {', '.join(problems)}; standard error {err[:500]!r}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
