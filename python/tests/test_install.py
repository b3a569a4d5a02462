"""`cmake --install` leaves a package that Debian's python3 imports with no PYTHONPATH: with
--prefix ~/.local (the user's site folder, here under a temporary HOME) and with the default
prefix /usr/local (staged with DESTDIR into the folder the interpreter lists for it). And Python
started in the top of the repository, where the C++ sources' folder is also named corvane,
imports the package or says what to do, never an empty module."""

import base64
import hashlib
import os
import subprocess
import sys

import pytest

from conftest import SOURCE_DIR

BUILD_DIR = os.environ.get("CORVANE_BUILD_DIR")
CMAKE = os.environ.get("CMAKE_COMMAND", "cmake")
PYTHON = os.environ.get("CORVANE_PYTHON", sys.executable)

pytestmark = pytest.mark.skipif(not BUILD_DIR, reason="CORVANE_BUILD_DIR names the build tree "
                                                      "(ctest sets it)")

CHECK = ("import corvane, os; print(os.path.dirname(corvane.__file__)); "
         "print(corvane.__version__, len(corvane.chips()), corvane.QosVarType.__name__)")


def clean_environment(home):
    env = {k: v for k, v in os.environ.items() if not k.startswith("PYTHON")}
    env["HOME"] = str(home)
    return env


def install(prefix, env):
    result = subprocess.run([CMAKE, "--install", BUILD_DIR, "--prefix", str(prefix)], env=env,
                            capture_output=True, text=True)
    assert result.returncode == 0, result.stdout + result.stderr


def site_folders(env):
    out = subprocess.run([PYTHON, "-c", "import site; print(*site.getsitepackages(), "
                          "site.getusersitepackages(), sep='\\n')"],
                         env=env, capture_output=True, text=True, check=True).stdout
    return out.split()


def check_dist_info(site, env, cwd):
    """The package's record beside it: importlib.metadata gives the library's version, and the
    RECORD lists every installed file of the package with its hash and size."""
    version = subprocess.run([PYTHON, "-c", "import importlib.metadata as m; "
                              "print(m.version('corvane'))"], cwd=cwd, env=env,
                             capture_output=True, text=True)
    assert version.returncode == 0, version.stderr
    expected = subprocess.run([PYTHON, "-c", "import corvane; print(corvane.__version__)"],
                              cwd=cwd, env=env, capture_output=True, text=True, check=True).stdout
    assert version.stdout == expected
    info = os.path.join(site, f"corvane-{expected.strip()}.dist-info")
    assert sorted(os.listdir(info)) == ["INSTALLER", "METADATA", "RECORD"]
    with open(os.path.join(info, "RECORD"), encoding="utf-8") as f:
        rows = [line.rsplit(",", 2) for line in f.read().splitlines()]
    listed = {path for path, _, _ in rows}
    installed = {os.path.relpath(os.path.join(folder, name), site)
                 for folder, _, names in os.walk(os.path.join(site, "corvane")) for name in names
                 if not name.endswith(".pyc")}
    assert installed and installed <= listed
    for path, hashed, size in rows:
        if path.endswith("/RECORD"):
            assert (hashed, size) == ("", "")
            continue
        with open(os.path.join(site, path), "rb") as f:
            data = f.read()
        digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
        assert (hashed, size) == (f"sha256={digest}", str(len(data))), path


def test_user_prefix(tmp_path):
    """--prefix ~/.local: imported from the user's site folder with no PYTHONPATH."""
    home = tmp_path / "home"
    home.mkdir()
    env = clean_environment(home)
    install(home / ".local", env)
    user_site = site_folders(env)[-1]
    assert user_site.startswith(str(home / ".local" / "lib"))
    assert os.path.isfile(os.path.join(user_site, "corvane", "__init__.py"))
    result = subprocess.run([PYTHON, "-c", CHECK], cwd=tmp_path, env=env, capture_output=True,
                            text=True)
    assert result.returncode == 0, result.stderr
    folder, summary = result.stdout.splitlines()
    assert folder == os.path.join(user_site, "corvane")
    assert summary.split()[1:] == ["15", "QosVarType"]
    check_dist_info(user_site, env, tmp_path)


def test_default_prefix(tmp_path):
    """The default prefix /usr/local: the package lands in the site folder that the interpreter
    lists under it (Debian's /usr/local/lib/python3.X/dist-packages), and the module there finds
    the library installed beside it."""
    env = clean_environment(tmp_path)
    env["DESTDIR"] = str(tmp_path / "stage")
    install("/usr/local", env)
    listed = [f for f in site_folders(env) if f.startswith("/usr/local/")]
    assert listed, "the interpreter lists no site folder under /usr/local"
    staged = str(tmp_path / "stage") + listed[0]
    assert os.path.isfile(os.path.join(staged, "corvane", "__init__.py")), (listed, staged)
    # Import it from the staged folder, as the interpreter would from the real one.
    del env["DESTDIR"]
    result = subprocess.run([PYTHON, "-c", f"import sys; sys.path.insert(0, {staged!r}); " + CHECK],
                            cwd=tmp_path, env=env, capture_output=True, text=True)
    assert result.returncode == 0, result.stderr
    assert result.stdout.splitlines()[0] == os.path.join(staged, "corvane")
    assert os.path.isdir(os.path.join(staged, f"corvane-{result.stdout.split()[1]}.dist-info"))


def test_sources_folder_does_not_shadow(tmp_path):
    """From the top of the repository: with a package further along sys.path, that package;
    with none, an ImportError that says what to do."""
    env = clean_environment(tmp_path)
    result = subprocess.run([PYTHON, "-c", "import corvane"], cwd=SOURCE_DIR, env=env,
                            capture_output=True, text=True)
    assert result.returncode != 0
    assert "ImportError: 'corvane' here is the folder of the library's C++ sources" in result.stderr
    assert "PYTHONPATH=build/release/python" in result.stderr

    env["PYTHONPATH"] = os.path.join(BUILD_DIR, "python")
    result = subprocess.run([PYTHON, "-c", CHECK], cwd=SOURCE_DIR, env=env, capture_output=True,
                            text=True)
    assert result.returncode == 0, result.stderr
    assert result.stdout.splitlines()[0] == os.path.join(BUILD_DIR, "python", "corvane")
