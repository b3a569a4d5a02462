"""Corvane QoS driver library from Python: chips, tables and their entries, value types and the
finished results of the computations, all reached by name.

    import corvane
    e = corvane.Entry("EgressEditingTable", "BCM88690_B0")
    e.remarkProfile = 21
    print(e.words, e.address(instance=1, entry=7))

Bad input never stops the interpreter: an unknown name is an UnknownNameError (a KeyError that is
also an AttributeError), a bad value a ValueError, a misuse (missing or unknown arguments, an
entity type's value) a TypeError and a write to an attribute that is not settable an
AttributeError, each with the library's message.

The finished results (egress_remarking, ffc, propagation) are the objects that the tool's --json
prints for the same command, key for key.
"""

from ._types import Address, Chip, Field, Shape, TableInfo, TypeEntry
from ._corvane import (Entry, UnknownNameError, Value, call, chip, chips, egress_remarking, ffc,
                       propagation, tables, types, value)

__all__ = [
    "Address", "Chip", "Entry", "Field", "Shape", "TableInfo", "TypeEntry", "UnknownNameError",
    "Value", "call", "chip", "chips", "egress_remarking", "ffc", "propagation", "tables", "types",
    "value",
]
