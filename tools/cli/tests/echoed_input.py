#!/usr/bin/env python3
"""Bad input that carries control bytes, bytes that are not UTF-8, characters that break or reorder
a line, or a great length: corvane-qos must report it on one line of printable text (control and
non-UTF-8 bytes as \\xHH, line separators and bidirectional controls as \\u{hhhh}, quoted input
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
    # CLI11's own messages quote arguments raw and whole: they get the same escaping and cut.
    ([b"chips", b"--" + LONG],
     b"The following argument was not expected: --" + b"T" * 78 + b"..."),
    ([b"chips", b"--" + b"T" * 198],
     b"The following argument was not expected: --" + b"T" * 78 + b"..."),
    ([b"chips", b"--json=a\\b'"], b"Could not convert: --json = a\\\\b\\'"),
    ([b"chips", b"'", b"a\\b"], b"The following arguments were not expected: a\\\\b \\'"),
    ([b"chips", b"x\xe2\x80\xaey"], b"The following argument was not expected: x\\u{202e}y"),
    # The --chip check's message is ours, its echo made already: not escaped a second time.
    ([b"chips", b"--chip", b"'\\"],
     b"--chip: unknown chip '\\'\\\\': give a name or number listed by 'corvane-qos chips'"),
    # An empty argument is input like any other: an empty callable name is unknown.
    ([b"value", b"Corvane::PcpDeiMap", b"--call", b""],
     b"unknown attribute '' of Corvane::PcpDeiMap: 'corvane-qos value Corvane::PcpDeiMap' lists"
     b" them"),
    # Characters that break a line or reorder text on a terminal.
    ([b"layout", b"Egress\xe2\x80\xa8Table\xe2\x81\xa6", b"--chip", b"10"],
     b"unknown table 'Egress\\u{2028}Table\\u{2066}': 'corvane-qos tables' lists them"),
]

# Valid UTF-8 that a terminal acts on instead of showing: line and paragraph separators, and the
# bidirectional embeddings, overrides and isolates.
MOVES_OR_BREAKS_TEXT = {0x2028, 0x2029, *range(0x202A, 0x202F), *range(0x2066, 0x206A)}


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
            if any(ord(c) in MOVES_OR_BREAKS_TEXT for c in line.decode("utf-8")):
                problems.append("line or paragraph separators or bidirectional controls in the line")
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
