"""Writes corvane-VERSION.dist-info beside the installed corvane package, so that
importlib.metadata and pip see the package: METADATA (name, version, summary), INSTALLER and a
RECORD of every installed file of the package with its SHA-256 and size. It runs at install time,
after the package's files are in place, because installing rewrites the extension (its run path)
and the RECORD must hash the files as installed.

Usage: write_dist_info.py SITE_DIR VERSION
"""

import base64
import hashlib
import os
import sys

SUMMARY = "Corvane QoS driver library from Python: chips, tables, value types and computations"


def digest(path):
    with open(path, "rb") as f:
        data = f.read()
    encoded = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
    return f"sha256={encoded}", len(data)


def main(site, version):
    package = os.path.join(site, "corvane")
    if not os.path.isdir(package):
        raise SystemExit(f"write_dist_info.py: no package at {package}")
    info_name = f"corvane-{version}.dist-info"
    info = os.path.join(site, info_name)
    os.makedirs(info, exist_ok=True)
    # Another version's record would make two distributions of one package.
    for entry in os.listdir(site):
        if entry.startswith("corvane-") and entry.endswith(".dist-info") and entry != info_name:
            raise SystemExit(f"write_dist_info.py: {os.path.join(site, entry)} is another "
                             "version's record: remove it first")
    files = {
        "METADATA": (f"Metadata-Version: 2.1\nName: corvane\nVersion: {version}\n"
                     f"Summary: {SUMMARY}\n"),
        "INSTALLER": "cmake\n",
    }
    for name, text in files.items():
        with open(os.path.join(info, name), "w", encoding="utf-8") as f:
            f.write(text)
    rows = []
    for folder, _dirs, names in os.walk(package):
        for name in sorted(names):
            if name.endswith(".pyc"):
                continue  # written later by the interpreter, not installed
            path = os.path.join(folder, name)
            rows.append((os.path.relpath(path, site), *digest(path)))
    for name in files:
        rows.append((f"{info_name}/{name}", *digest(os.path.join(info, name))))
    with open(os.path.join(info, "RECORD"), "w", encoding="utf-8") as f:
        for path, hashed, size in sorted(rows):
            f.write(f"{path},{hashed},{size}\n")
        f.write(f"{info_name}/RECORD,,\n")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    main(sys.argv[1], sys.argv[2])
