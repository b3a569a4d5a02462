"""A user's script, annotated as `mypy --strict` wants it: python.typed_script checks it with
Debian's mypy and python.typed_script_runs runs it. It uses the module as a script would (entries
as mappings, enumerations by member, values by type name, a computation's result) so that the stub
is held to real use."""

import json
from collections.abc import Mapping
from typing import Dict, List

import corvane

CHIP = "BCM88690_B0"


def nonzero(fields: Mapping[str, int]) -> Dict[str, int]:
    """The fields set, from any mapping of field name to int: an entry is one."""
    return {name: value for name, value in fields.items() if value}


def remark_entries(profiles: List[int]) -> List[corvane.Entry]:
    entries: List[corvane.Entry] = []
    for profile in profiles:
        e = corvane.Entry("EgressEditingTable", CHIP, remarkProfile=profile)
        e["remarkProfile"] = e.remarkProfile + 1
        entries.append(e)
    return entries


def key_of(kind: corvane.QosVarType) -> corvane.Value:
    key = corvane.value("Corvane::InitialNwkQosSelectKey")
    key.fwdLyrQosVarType = kind
    return key


def main() -> None:
    entries = remark_entries([1, 2, 3])
    assert [nonzero(e) for e in entries] == [{"remarkProfile": n} for n in (2, 3, 4)]
    words: List[int] = list(entries[0].words)
    again = corvane.Entry.from_words("EgressEditingTable", CHIP, words)
    assert again == entries[0] and bytes(again) == again.to_bytes()
    addresses: List[corvane.Address] = again.addresses(entry=7)
    assert all(a.address > 0 for a in addresses)

    kind: corvane.QosVarType = corvane.QosVarType.qosVarTypeMplsTc
    key = key_of(kind)
    same: corvane.QosVarType = key.fwdLyrQosVarType
    assert same is kind and corvane.value("Corvane::QosVarType", 3) == kind
    pcp_dei = corvane.value("Corvane::PcpDeiMap", "Corvane::PcpDeiMap(pcp=3, dei=1)")
    pcp: int = pcp_dei.pcp
    assert pcp == 3
    text: str = json.dumps(key.to_dict())
    assert "qosVarTypeMplsTc" in text

    result: corvane.Ffc = corvane.ffc(CHIP, 1)
    assert isinstance(result, dict)
    tables: List[corvane.TableInfo] = corvane.tables(CHIP)
    assert any(t.name == "EgressEditingTable" for t in tables)
    print("ok")


if __name__ == "__main__":
    main()
