#!/usr/bin/env python3
"""Generates the table classes from their layout data.

    generate.py [--root DIR] --out DIR [--check] [--list-outputs] [--classes-only]
                [--chip-list HEADER] [--docs FILE] [--stamp FILE] SHARED.toml BLOCK.toml...

The data is validated first; any fault stops with a message naming the file, the class and the
key, and exit status 1. With --chip-list, the data's chips are also checked against the library's
chip list (corvane/platform/ChipType.h), and ChipAgreement.cc is generated. --check stops there. Otherwise every output is written under --out, but
only when its text changed, so that unchanged classes are not recompiled.
"""

from __future__ import annotations

import argparse
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

import chiplist  # noqa: E402
import emit_cpp  # noqa: E402
import emit_markdown  # noqa: E402
from layoutdata import DataError, load  # noqa: E402


def write_if_changed(path: Path, text: str) -> bool:
    try:
        if path.read_text(encoding="utf-8") == text:
            return False
    except OSError:
        pass
    path.parent.mkdir(parents=True, exist_ok=True)
    tmp = path.with_name(path.name + ".tmp")
    tmp.write_text(text, encoding="utf-8")
    tmp.replace(path)
    return True


def main(argv=None) -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("shared", type=Path, help="the shared data file")
    parser.add_argument("blocks", type=Path, nargs="*", help="the block files")
    parser.add_argument("--out", type=Path, help="output directory (the generated include root)")
    parser.add_argument("--root", type=Path, help="paths in messages and banners are relative to it")
    parser.add_argument("--check", action="store_true", help="validate only")
    parser.add_argument("--list-outputs", action="store_true", help="print the files that would be generated")
    parser.add_argument("--classes-only", action="store_true",
                        help="only the class headers and sources (no umbrella header, no catalogue)")
    parser.add_argument("--chip-list", type=Path,
                        help="the C++ header with the library's chip list, checked against the data")
    parser.add_argument("--docs", type=Path, help="write the reference document (Markdown) there")
    parser.add_argument("--stamp", type=Path, help="touch this file after a successful run")
    args = parser.parse_args(argv)

    # The shared file among the block files (a glob of the data folder) is the shared file only.
    blocks = [b for b in args.blocks if b.resolve() != args.shared.resolve()]
    try:
        data = load(args.shared, blocks, root=args.root)
    except DataError as e:
        print(f"tablegen: error: {e}", file=sys.stderr)
        return 1
    if args.chip_list is not None:
        shown = args.chip_list.as_posix()
        if args.root is not None:
            try:
                shown = args.chip_list.resolve().relative_to(args.root.resolve()).as_posix()
            except ValueError:
                pass
        try:
            chiplist.check(chiplist.read(args.chip_list, shown), shown, data.shared, args.shared)
        except chiplist.ChipListError as e:
            print(f"tablegen: error: {e}", file=sys.stderr)
            return 1
    if args.check:
        return 0
    files = emit_cpp.outputs(data, classes_only=args.classes_only)
    if args.chip_list is not None and not args.classes_only:
        files[f"{emit_cpp.OUT_DIR}/ChipAgreement.cc"] = chiplist.agreement_source(
            emit_cpp.banner(data.shared.file), data.shared)
    if args.list_outputs:
        for rel in files:
            print(rel)
        return 0
    if args.out is None and args.docs is None:
        parser.error("--out or --docs is needed unless --check or --list-outputs")
    if args.out is not None:
        for rel, text in files.items():
            write_if_changed(args.out / rel, text)
    if args.docs is not None:
        write_if_changed(args.docs, emit_markdown.document(data))
    if args.stamp is not None:
        args.stamp.parent.mkdir(parents=True, exist_ok=True)
        args.stamp.touch()
    return 0


if __name__ == "__main__":
    sys.exit(main())
