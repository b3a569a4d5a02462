"""Corvane QoS driver library from Python: chips, tables and their entries, value types and the
finished results of the computations, all reached by name.

    import corvane
    e = corvane.Entry("EgressEditingTable", "BCM88690_B0", remarkProfile=21)
    print(dict(e), e.words, e.addresses(entry=7))

An entry is a mutable mapping of field name to int; every enumeration of the reflection is an
IntEnum of this module (corvane.QosVarType); attributes of values come back as bool, int, str,
enumeration member or nested Value.

Bad input never stops the interpreter: an unknown name is an UnknownNameError (a KeyError that is
also an AttributeError), a bad value a ValueError, a wrong type or a misuse (missing or unknown
arguments, an entity type's value) a TypeError and a write to an attribute that is not settable an
AttributeError, each with the library's message.

The finished results (egress_remarking, ffc, propagation), program, verify, diff, whereis and
whereis_log are the objects that the tool's --json prints for the same command, key for key.
"""

from collections.abc import MutableMapping as _MutableMapping
from enum import IntEnum as _IntEnum


def _refuse_sub_interpreter() -> None:
    """The package patches its classes and the extension keeps one state per process, so it runs
    in the main interpreter only: a sub-interpreter's import is an ImportError, before anything is
    touched (a sub-interpreter that is gone would leave the classes holding its objects)."""
    import importlib
    for name in ("_interpreters", "_xxsubinterpreters"):  # the name since 3.13, and before
        try:
            interpreters = importlib.import_module(name)
        except ImportError:
            continue
        if interpreters.get_current() != interpreters.get_main():
            raise ImportError("corvane cannot be imported in a sub-interpreter: import it in the "
                              "main interpreter")
        return


_refuse_sub_interpreter()

from ._types import (Address, Chip, Field, LogError, LogWrite, Place, PlaceField, Shape,
                     TableInfo, TypeEntry, UnknownNameError, Whereis, WhereisLog, Words)
from ._corvane import (Entry, Value, __version__, call, chip, chips, diff, enumeration, program,
                       tables, types, value, verify, whereis, whereis_log)
from ._corvane import *  # noqa: F401,F403  (the enumerations, each an IntEnum)
from ._bulk import addresses, pack, unpack
from . import _corvane

# An entry is a mutable mapping of field name to int: the extension gives the item access, len,
# iter, in and copy, and refuses pop, popitem and clear (its keys are fixed); the mapping's other
# methods are the standard ones over them.
for _name in ("keys", "items", "values", "get", "update", "setdefault"):
    setattr(Entry, _name, getattr(_MutableMapping, _name))
del _name
_MutableMapping.register(Entry)

# The finished results' typed dicts and the argument aliases, for annotations.
from ._results import (CheckedWrite, ChipArg, DiffSide, Discrepancy,  # noqa: E402
                       EgressRemarking, EgressRemarkingKey, Ffc, FfcSelector, FfcShiftBits,
                       FfcSlotWord, FieldChange, FieldPlace, Program, ProgramGroup, ProgramWrite,
                       Propagation, PropagationProfile, RegisterImage, RegisterInstance,
                       Selection, ShapeChange, TableDiff, Toggle, Typed, Verification,
                       VerifyError, WordFound)

__all__ = [
    "Address", "Chip", "Entry", "Field", "Place", "Shape", "TableInfo", "TypeEntry",
    "UnknownNameError", "Value", "addresses", "call", "chip", "chips", "diff", "enumeration",
    "pack", "program", "tables", "types", "unpack", "value", "verify", "whereis", "whereis_log",
]
# The functions of the library's list of computations (egress_remarking, ffc, propagation, ...),
# each made by the extension from its registration.
__all__ += sorted(_name for _name, _result in _corvane._computations)
# And every enumeration of the reflection, as the extension made them.
__all__ += sorted(_name for _name, _value in vars(_corvane).items()
                  if isinstance(_value, type) and issubclass(_value, _IntEnum))
