"""This folder holds the C++ sources of the Corvane library, not its Python package.

Python imports this folder as `corvane` when it runs from the top of the repository, where the
current folder comes first on sys.path. So that such an import is never a silently empty module,
this file hands over to the built or installed package found further along sys.path (the one
PYTHONPATH=build/release/python or `cmake --install` provides), or says how to get one.
"""

import importlib.util
import os
import sys

_SOURCES = os.path.dirname(os.path.abspath(__file__))


def _package_folder():
    for entry in sys.path:
        folder = os.path.join(os.path.abspath(entry or os.curdir), "corvane")
        if folder != _SOURCES and os.path.isfile(os.path.join(folder, "_types.py")):
            return folder
    return None


_folder = _package_folder()
if _folder is None:
    raise ImportError(
        f"'corvane' here is the folder of the library's C++ sources ({_SOURCES}), not the Python "
        "package, and no package was found further along sys.path: build it (cmake --build "
        "build/release --target corvane_python) and set PYTHONPATH=build/release/python, or "
        "install it (cmake --install build/release); or run Python from another folder",
        name="corvane", path=__file__)

_spec = importlib.util.spec_from_file_location(
    "corvane", os.path.join(_folder, "__init__.py"), submodule_search_locations=[_folder])
_module = importlib.util.module_from_spec(_spec)
sys.modules["corvane"] = _module
_spec.loader.exec_module(_module)
