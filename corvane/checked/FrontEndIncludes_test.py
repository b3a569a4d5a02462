#!/usr/bin/env python3
"""The front ends stand on the checked layer alone.

The tool (tools/cli), the layout reference (tools/reference) and the Python module
(python/module) include, of the library, only the checked layer's headers and the few public
headers of values that its API takes and gives. Anything else would let a front end reach under
the layer's checks or keep knowledge of its own. Their tests are not front ends and may include
what they check against. Local includes (a front end's own headers) are fine; a front end's
header of another front end is not.

    FrontEndIncludes_test.py SOURCE_DIR
    FrontEndIncludes_test.py --planted    the check itself, on a tree with one planted include
"""

import pathlib
import re
import sys
import tempfile

FRONT_ENDS = ("tools/cli", "tools/reference", "python/module")
LAYER = "corvane/checked/"
# Public headers that are not the layer's but that its API passes through, and why.
ALLOWED = {
    "corvane/platform/ChipType.h": "chip identifiers, which every call of the layer takes",
    "corvane/platform/Types.h": "U8 ... U64, the integers of the layer's API",
    "corvane/Version.h": "the library's version, which --version and __version__ show",
}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)


def is_test(path):
    return path.stem.endswith("_test") or "tests" in path.parts


def refusals(top):
    """(file, include) pairs that break the rule."""
    bad = []
    for front in FRONT_ENDS:
        folder = top / front
        for path in sorted(folder.rglob("*")):
            if path.suffix not in (".cc", ".h") or is_test(path.relative_to(folder)):
                continue
            for name in INCLUDE.findall(path.read_text(encoding="utf-8")):
                if "/" not in name:
                    continue  # the front end's own header, beside it
                if name.startswith(LAYER) or name in ALLOWED:
                    continue
                bad.append((path.relative_to(top).as_posix(), name))
    return bad


def planted():
    """The check finds an include under the layer, and only that one, in a tree made for it."""
    with tempfile.TemporaryDirectory() as d:
        top = pathlib.Path(d)
        for front in FRONT_ENDS:
            (top / front).mkdir(parents=True)
        (top / "tools/cli/Good.cc").write_text(
            '#include "Command.h"\n#include "corvane/checked/Entry.h"\n'
            '#include "corvane/platform/Types.h"\n')
        (top / "python/module/Bad.cc").write_text(
            '#include <vector>\n  #  include "corvane/hardware/TableCatalogue.h"\n')
        (top / "tools/reference/tests").mkdir()
        (top / "tools/reference/tests/Agreement_test.cc").write_text(
            '#include "corvane/hardware/TableCatalogue.h"\n')
        found = refusals(top)
    expected = [("python/module/Bad.cc", "corvane/hardware/TableCatalogue.h")]
    if found != expected:
        sys.exit(f"planted include: found {found}, expected {expected}")


def main():
    if sys.argv[1:] == ["--planted"]:
        planted()
        return
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    top = pathlib.Path(sys.argv[1])
    seen = [top / front for front in FRONT_ENDS if (top / front).is_dir()]
    if len(seen) != len(FRONT_ENDS):
        sys.exit(f"front-end folders missing under {top}")
    bad = refusals(top)
    for path, name in bad:
        print(f'{path}: includes "{name}", which is under the checked layer; what the front end '
              f"needs belongs in {LAYER}", file=sys.stderr)
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
