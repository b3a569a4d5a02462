"""Prints the folder, relative to an install prefix, where this interpreter looks for packages
under that prefix: one of its site folders (site.getsitepackages(), the user's site folder)
that lies in <prefix>/lib/A/B, or lib/pythonX.Y/site-packages when none does.

    python3 site_dir.py PREFIX X.Y

The install rules of the corvane package run it when installing, with the prefix of the install.
"""

import os
import site
import sys


def site_dir(prefix, version):
    prefix = os.path.abspath(os.path.expanduser(prefix))
    for folder in site.getsitepackages() + [site.getusersitepackages()]:
        relative = os.path.relpath(os.path.abspath(folder), prefix)
        parts = relative.split(os.sep)
        # The module's RPATH reaches the library four folders up, from <prefix>/lib/A/B/corvane.
        if len(parts) == 3 and parts[0] == "lib" and os.pardir not in parts:
            return relative
    return os.path.join("lib", f"python{version}", "site-packages")


if __name__ == "__main__":
    print(site_dir(sys.argv[1], sys.argv[2]))
