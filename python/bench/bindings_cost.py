#!/usr/bin/env python3
"""The cost of crossing into Python, measured in one run: a field write and an address through the
bindings against the same operations in C++ (table_bench's subjects, on the same table and chip).

    PYTHONPATH=build/release/python /usr/bin/python3 python/bench/bindings_cost.py \\
        build/release/bench/table_bench

Reports nanoseconds per operation (the best of several repeats) and the ratio to C++.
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


def main():
    bench = sys.argv[1]
    e = corvane.Entry("EgressEditingTable", "BCM88870_A0")
    g = {"e": e}
    rows = [
        ("field write e.remarkProfile = 21", python_ns("e.remarkProfile = 21", g),
         "stringFieldIs (by name)", *cxx_ns(bench, "BM_StringFieldIs")),
        ("field write e['REMARK_PROFILE'] = 21", python_ns("e['REMARK_PROFILE'] = 21", g),
         "stringFieldIs (by name)", *cxx_ns(bench, "BM_StringFieldIs")),
        ("e.address(instance=3, entry=255)", python_ns("e.address(instance=3, entry=255)", g),
         "getSchanAddress", *cxx_ns(bench, "BM_GetSchanAddress")),
    ]
    print(f"{'through Python':40} {'ns':>8}   {'C++':24} {'ns':>6} {'ratio':>7}"
          f"   (C++ accessor baseline ns)")
    for py_name, py, cxx_name, cxx, baseline in rows:
        print(f"{py_name:40} {py:8.1f}   {cxx_name:24} {cxx:6.1f} {py / cxx:6.0f}x"
              f"   ({baseline:.1f})")


if __name__ == "__main__":
    main()
