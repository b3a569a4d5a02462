"""Shared by the Python tests: the command-line tool built from the same tree, whose JSON is the
C++ library's answer the bindings are checked against."""

import json
import os
import subprocess

import pytest

SOURCE_DIR = os.environ.get("CORVANE_SOURCE_DIR",
                            os.path.join(os.path.dirname(__file__), "..", ".."))


def cli_json(*args):
    """Runs corvane-qos with --json; it must succeed silently."""
    cli = os.environ.get("CORVANE_QOS")
    if not cli:
        pytest.fail("CORVANE_QOS must name the corvane-qos binary (ctest sets it)")
    result = subprocess.run([cli, *args, "--json"], capture_output=True, text=True)
    assert result.returncode == 0 and not result.stderr, (args, result.stderr)
    return json.loads(result.stdout)
