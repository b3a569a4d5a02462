#!/usr/bin/env python3
"""The library names no folder of the machine that built it.

Trace records and fatal assertions name module-style source paths ("Corvane/QosBasicTypes"), so
what the library prints does not depend on where it was built. This check reads every section
that the loader maps (the bytes the library can print from) and fails when one holds any of the
given folders. Debug information is not loaded and is not checked.

    NoBuildPaths_test.py LIBRARY FOLDER...
"""

import struct
import sys

SHF_ALLOC = 0x2
SHT_NOBITS = 8
# Every trace record or assertion of these modules names one of them: finding them shows that
# the sections read are the ones the messages come from.
MODULE_PATHS = (b"Corvane/CorvaneMetaInfo", b"Corvane/QosBasicTypes",
                b"Corvane/QosEgressRemarkingDriver")


def loaded_sections(image):
    """(name, bytes) of every allocated section with contents, from an ELF image."""
    if image[:4] != b"\x7fELF":
        raise ValueError("not an ELF file")
    is64 = image[4] == 2
    order = "<" if image[5] == 1 else ">"
    if is64:
        shoff, = struct.unpack_from(order + "Q", image, 0x28)
        shentsize, shnum, shstrndx = struct.unpack_from(order + "HHH", image, 0x3A)
        header = order + "IIQQQQIIQQ"
    else:
        shoff, = struct.unpack_from(order + "I", image, 0x20)
        shentsize, shnum, shstrndx = struct.unpack_from(order + "HHH", image, 0x2E)
        header = order + "IIIIIIIIII"
    headers = [struct.unpack_from(header, image, shoff + i * shentsize) for i in range(shnum)]
    names = headers[shstrndx]
    names_data = image[names[4]:names[4] + names[5]]
    for name, kind, flags, _, offset, size, *_ in headers:
        if flags & SHF_ALLOC and kind != SHT_NOBITS:
            label = names_data[name:names_data.index(b"\0", name)].decode()
            yield label, image[offset:offset + size]


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    library, folders = argv[1], [f.rstrip("/") for f in argv[2:]]
    with open(library, "rb") as f:
        sections = list(loaded_sections(f.read()))
    loaded = b"".join(data for _, data in sections)
    missing = [p.decode() for p in MODULE_PATHS if p not in loaded]
    if missing:
        print(f"{library}: the module paths {missing} are not in its loaded sections: "
              "the check reads the wrong bytes", file=sys.stderr)
        return 1
    failed = False
    for folder in folders:
        needle = folder.encode()
        if not needle:
            continue
        for label, data in sections:
            at = data.find(needle)
            if at >= 0:
                end = data.find(b"\0", at)
                text = data[at:end if end >= 0 else at + 200].decode(errors="replace")
                print(f"{library}: section {label} names the build machine's folder: {text}",
                      file=sys.stderr)
                failed = True
    if not failed:
        print(f"{library}: no trace of {', '.join(folders)} in {len(loaded)} loaded bytes")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
