#!/usr/bin/env python3
"""Whole tables from Python, measured in one run: corvane.pack and corvane.unpack against NumPy's
own shift-and-or over the same arrays, for a one-word table of 65,536 entries and a three-word
table of 2,048 entries:

    PYTHONPATH=build/release/python /usr/bin/python3 python/bench/bulk.py

Reports the best of several repeats per call, entries per second and the ratios.
"""

import timeit

import numpy

import corvane

CASES = [
    # table, chip, {field: (offset, width)} as the layout gives them
    ("IppbRemarkResultMem", "BCM88690_B0", ["networkQos", "reserved"]),
    ("IppbRemarkMapIndexExplicitValueMem", "BCM88870_A0", [f"mapIndex{i}" for i in range(8)]),
]


def best(function, number=20, repeat=7):
    return min(timeit.repeat(function, number=number, repeat=repeat)) / number


def main():
    rng = numpy.random.default_rng(1)
    for table, chip, names in CASES:
        entry = corvane.Entry(table, chip)
        layout = {f.name: f for f in entry.layout()}
        n, width = entry.entries, entry.width
        columns = {name: rng.integers(0, 2**layout[name].width, n, dtype=numpy.uint64)
                   for name in names}

        def by_numpy():
            words = numpy.zeros((n, width), dtype=numpy.uint64)
            for name in names:
                f = layout[name]
                words[:, f.offset // 32] |= columns[name] << numpy.uint64(f.offset % 32)
            return words.astype(numpy.uint32)

        def unpack_by_numpy(words):
            return {name: (words[:, layout[name].offset // 32].astype(numpy.uint64)
                           >> numpy.uint64(layout[name].offset % 32))
                    & numpy.uint64(2**layout[name].width - 1) for name in names}

        packed = corvane.pack(table, chip, **columns)
        assert (packed == by_numpy()).all()
        t_pack = best(lambda: corvane.pack(table, chip, **columns))
        t_numpy = best(by_numpy)
        t_unpack = best(lambda: corvane.unpack(table, chip, packed))
        t_unpack_numpy = best(lambda: unpack_by_numpy(packed))
        print(f"{table} on {chip}: {n} entries x {width} words")
        print(f"  pack    {t_pack * 1e6:9.1f} us  {n / t_pack / 1e6:7.1f} M entries/s   "
              f"numpy {t_numpy * 1e6:9.1f} us   ratio {t_pack / t_numpy:.2f}")
        print(f"  unpack  {t_unpack * 1e6:9.1f} us  {n / t_unpack / 1e6:7.1f} M entries/s   "
              f"numpy {t_unpack_numpy * 1e6:9.1f} us   ratio {t_unpack / t_unpack_numpy:.2f}")


if __name__ == "__main__":
    main()
