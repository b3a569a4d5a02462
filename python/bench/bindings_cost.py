#!/usr/bin/env python3
"""The cost of crossing into Python, measured in one run.

A field write by attribute and by item against the same write done in pure Python (bit
arithmetic on a list of words), and, given table_bench, a field write and an address through the
bindings against the same operations in C++ (table_bench's subjects, on the same table and chip):

    PYTHONPATH=build/release/python /usr/bin/python3 python/bench/bindings_cost.py \\
        [build/release/bench/table_bench]

Reports nanoseconds per operation (the best of several repeats) and the ratios.
"""

import json
import subprocess
import sys
import timeit

import corvane


def python_ns(statement, setup_globals, number=200_000, repeat=7):
    times = timeit.repeat(statement, globals=setup_globals, number=number, repeat=repeat)
    return min(times) / number * 1e9


def cxx_ns(bench, name):
    out = subprocess.run([bench, f"--benchmark_filter=^{name}$", "--benchmark_format=json"],
                         capture_output=True, text=True, check=True).stdout
    run = json.loads(out)["benchmarks"][0]
    return run["subject_ns"], run["baseline_ns"]


# The same write as e.remarkProfile = v done by hand on a list of 32-bit words: the field's word,
# shift and mask looked up once, as a script that packs images itself would.
PURE_SETUP = """
offset, width = next((f.offset, f.width) for f in e.layout() if f.name == "remarkProfile")
word, shift = divmod(offset, 32)
mask = ((1 << width) - 1) << shift
words = [0] * e.width
"""
PURE_WRITE = "words[word] = (words[word] & ~mask) | (v << shift)"


def main():
    e = corvane.Entry("EgressEditingTable", "BCM88870_A0")
    g = {"e": e, "v": 21}
    exec(PURE_SETUP, g)  # pylint: disable=exec-used
    attribute = python_ns("e.remarkProfile = v", g)
    item = python_ns("e['remarkProfile'] = v", g)
    pure = python_ns(PURE_WRITE, g)
    print(f"{'field write':40} {'ns':>8}")
    for label, ns in (("e.remarkProfile = v", attribute), ("e['remarkProfile'] = v", item),
                      ("pure-Python bit arithmetic", pure)):
        print(f"{label:40} {ns:8.1f}")
    print(f"attribute / item: {attribute / item:.2f}   attribute / pure Python: "
          f"{attribute / pure:.2f}")

    if len(sys.argv) > 1:
        bench = sys.argv[1]
        rows = [
            ("field write e.remarkProfile = 21", python_ns("e.remarkProfile = 21", g),
             "stringFieldIs (by name)", *cxx_ns(bench, "BM_StringFieldIs")),
            ("field write e['REMARK_PROFILE'] = 21", python_ns("e['REMARK_PROFILE'] = 21", g),
             "stringFieldIs (by name)", *cxx_ns(bench, "BM_StringFieldIs")),
            ("e.address(instance=3, entry=255)", python_ns("e.address(instance=3, entry=255)", g),
             "getSchanAddress", *cxx_ns(bench, "BM_GetSchanAddress")),
        ]
        print(f"\n{'through Python':40} {'ns':>8}   {'C++':24} {'ns':>6} {'ratio':>7}"
              f"   (C++ accessor baseline ns)")
        for py_name, py, cxx_name, cxx, baseline in rows:
            print(f"{py_name:40} {py:8.1f}   {cxx_name:24} {cxx:6.1f} {py / cxx:6.0f}x"
                  f"   ({baseline:.1f})")


if __name__ == "__main__":
    main()
