"""The README's Python session runs as written and prints what the library computes."""

import contextlib
import io
import os
import re

import corvane
from conftest import SOURCE_DIR


def test_readme_example():
    with open(os.path.join(SOURCE_DIR, "README.md"), encoding="utf-8") as f:
        readme = f.read()
    section = readme.split("## From Python", 1)[1]
    code = re.search(r"```python\n(.*?)```", section, re.S).group(1)
    assert len(code.strip().splitlines()) == 10
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        exec(compile(code, "README.md", "exec"), {})
    lines = out.getvalue().splitlines()
    e = corvane.Entry("EgressEditingTable", 10)
    e.remarkProfile = 21
    where = e.address(instance=1, entry=7)
    assert lines[0] == str([hex(w) for w in e.words]) + " " + bytes(e).hex()
    assert lines[2] == f"{hex(where.address)} {where.aux} {where.block}"
    assert lines[3] == str(corvane.egress_remarking(10)["registers"][0]["image"])
