"""Shared by the Python tests: the command-line tool built from the same tree, whose JSON is the
C++ library's answer the bindings are checked against."""

import json
import os
import subprocess
import sys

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


def cli_refusal(*args):
    """Runs corvane-qos with --json on bad input; it must refuse with status 2 and one line.
    Returns the message without the program name."""
    cli = os.environ.get("CORVANE_QOS")
    if not cli:
        pytest.fail("CORVANE_QOS must name the corvane-qos binary (ctest sets it)")
    result = subprocess.run([cli, *args, "--json"], capture_output=True, text=True)
    assert result.returncode == 2 and not result.stdout, (args, result)
    assert result.stderr.startswith("corvane-qos: ") and result.stderr.count("\n") == 1
    return result.stderr.removeprefix("corvane-qos: ").rstrip("\n")


def pytest_terminal_summary(terminalreporter):
    """The guard's number of calls and its time, when it ran."""
    guard = sys.modules.get("test_guard")
    if guard is not None and guard.CALLS:
        calls = sum(c for c, _ in guard.CALLS.values())
        seconds = sum(s for _, s in guard.CALLS.values())
        terminalreporter.write_line(
            f"guard: {calls} calls in {len(guard.CALLS)} child processes, {seconds:.1f} s")
