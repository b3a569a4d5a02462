#!/usr/bin/env python3
"""Builds the Debian packages of a build tree and checks them without installing them.

    check_packages.py CPACK BUILD_DIR WORK_DIR VERSION

Runs `cpack -G DEB` on BUILD_DIR into WORK_DIR/debs, checks each package's control fields and
files (every file in one package only, the library by its soname, the development files apart),
extracts them all with `dpkg-deb -x` into WORK_DIR/root, and there runs the tool, its man page and
its bash completion, and imports the Python module. The consumer example is then built against
WORK_DIR/root/usr by the tests that need this one (examples/CMakeLists.txt).
"""

import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

cpack, version = sys.argv[1], sys.argv[4]
build_dir, work = Path(sys.argv[2]).resolve(), Path(sys.argv[3]).resolve()
deb_version = f"{version}-1"
soversion = version.split(".")[0]
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def run(*command, **kwargs):
    result = subprocess.run(command, capture_output=True, text=True, **kwargs)
    if result.returncode != 0:
        sys.exit(f"failed ({result.returncode}): {' '.join(map(str, command))}\n"
                 f"{result.stdout}\n{result.stderr}")
    return result.stdout


# The packages, from scratch each time.
shutil.rmtree(work, ignore_errors=True)
debs = work / "debs"
root = work / "root"
debs.mkdir(parents=True)
run(cpack, "-G", "DEB", "--config", build_dir / "CPackConfig.cmake", "-B", debs)

packages = {}
for deb in sorted(debs.glob("*.deb")):
    name = run("dpkg-deb", "-f", deb, "Package").strip()
    fields = {}
    for line in run("dpkg-deb", "-f", deb).splitlines():
        if ":" in line and not line.startswith(" "):
            key, value = line.split(":", 1)
            fields[key] = value.strip()
    files = set()
    for line in run("dpkg-deb", "-c", deb).splitlines():
        path = line.split(None, 5)[5].split(" -> ")[0]
        if not path.endswith("/"):
            files.add(path.removeprefix("./"))
    packages[name] = {"deb": deb, "fields": fields, "files": files}
    print(f"{deb.name}: {deb.stat().st_size} bytes, {len(files)} files")

library = f"libcorvane{soversion}"
has_python = (build_dir / "python").is_dir()
expected = {library, "libcorvane-dev", "corvane-qos"} | ({"python3-corvane"} if has_python else set())
if set(packages) != expected:
    sys.exit(f"packages {sorted(packages)}, expected {sorted(expected)}")


def depends(name):
    return packages[name]["fields"].get("Depends", "")


def files(name, pattern):
    return [f for f in packages[name]["files"] if re.fullmatch(pattern, f)]


# Versions and dependencies: everything on the library of the very same version, and the
# binaries on Debian's C and C++ runtime libraries.
same_library = f"{library} (= {deb_version})"
for name, package in packages.items():
    check(package["fields"].get("Version") == deb_version,
          f"{name}: version {package['fields'].get('Version')}")
    if name != library:
        check(same_library in depends(name), f"{name} does not depend on {same_library}: "
                                             f"{depends(name)}")
for name in [library, "corvane-qos"] + (["python3-corvane"] if has_python else []):
    for needed in ("libc6", "libstdc++6"):
        check(re.search(rf"(^|, ){re.escape(needed)} ", depends(name)),
              f"{name} lacks {needed}: {depends(name)}")
if has_python:
    check(re.search(r"\bpython3 \(>= 3\.\d+\), python3 \(<< 3\.\d+\)", depends("python3-corvane")),
          f"python3-corvane: {depends('python3-corvane')}")

# No file in two packages: dpkg would refuse to install the second.
owners = {}
for name, package in packages.items():
    for f in package["files"]:
        owners.setdefault(f, []).append(name)
shared = {f: names for f, names in owners.items() if len(names) > 1}
check(not shared, f"files in more than one package: {shared}")

# The runtime package holds the library by its soname and nothing to build with; the development
# package has the link and the headers, the CMake and pkg-config files.
check(files(library, rf"usr/lib/libcorvane\.so\.{soversion}") and
      files(library, rf"usr/lib/libcorvane\.so\.{re.escape(version)}"),
      f"{library}: {sorted(packages[library]['files'])[:10]}")
check(not files(library, r".*\.(h|cmake|pc)|usr/lib/libcorvane\.so"),
      f"{library} holds development files")
for pattern in (r"usr/lib/libcorvane\.so", r"usr/include/corvane/corvane\.h",
                r"usr/lib/cmake/Corvane/CorvaneConfig\.cmake",
                r"usr/lib/cmake/Corvane/CorvaneTargets\.cmake",
                r"usr/lib/pkgconfig/corvane\.pc"):
    check(files("libcorvane-dev", pattern), f"libcorvane-dev lacks {pattern}")
for pattern in (r"usr/bin/corvane-qos", r"usr/share/man/man1/corvane-qos\.1",
                r"usr/share/bash-completion/completions/corvane-qos"):
    check(files("corvane-qos", pattern), f"corvane-qos lacks {pattern}")
if has_python:
    for pattern in (r"usr/lib/python3/dist-packages/corvane/__init__\.py",
                    r"usr/lib/python3/dist-packages/corvane/_corvane\..*\.so"):
        check(files("python3-corvane", pattern), f"python3-corvane lacks {pattern}")
    check(not files("python3-corvane", r".*site-packages.*|.*__pycache__.*"),
          "python3-corvane holds files outside dist-packages")

# The library declares its soname to dpkg-shlibdeps and runs ldconfig.
control = work / "control"
run("dpkg-deb", "-e", packages[library]["deb"], control)
shlibs = (control / "shlibs").read_text() if (control / "shlibs").exists() else ""
check(f"libcorvane {soversion} {same_library}" in shlibs, f"{library} shlibs: {shlibs!r}")
check("ldconfig" in ((control / "triggers").read_text() if (control / "triggers").exists() else "")
      + ((control / "postinst").read_text() if (control / "postinst").exists() else ""),
      f"{library} does not run ldconfig")

# All of them extracted into one tree, as dpkg would install them under /.
for package in packages.values():
    run("dpkg-deb", "-x", package["deb"], root)
usr = root / "usr"
readelf = run("readelf", "-d", usr / "lib" / f"libcorvane.so.{version}")
check(f"[libcorvane.so.{soversion}]" in readelf, "the library's soname")

# The tool runs on the extracted library (its RUNPATH is relative to its own folder).
environment = {k: v for k, v in os.environ.items()
               if k not in ("LD_LIBRARY_PATH", "PYTHONPATH", "CORVANE_TRACE", "CORVANE_TOGGLE_DIR")}
tool = usr / "bin" / "corvane-qos"
check(run(tool, "--version", env=environment) == f"corvane-qos {version}\n", "--version")
check("BCM88690_B0" in run(tool, "chips", "--chip", "10", env=environment), "chips")
loaded = run("ldd", tool, env=environment)
found = re.search(r"libcorvane\.so\.\d+ => (\S+)", loaded)
check(found and Path(found[1]).resolve() == (usr / "lib" / f"libcorvane.so.{version}").resolve(),
      f"the tool loads another library:\n{loaded}")

man = (usr / "share" / "man" / "man1" / "corvane-qos.1").read_text()
check(re.search(r'^\.TH CORVANE-QOS "1"', man, re.M) and f"corvane-qos {version}" in man and
      re.search(r"^\.SS layout$", man, re.M), "the man page")

# The installed completion script, asking the installed tool.
completion = usr / "share" / "bash-completion" / "completions" / "corvane-qos"
script = ('source "$1"; COMP_WORDS=("$2" layout --chip = bcm8869); COMP_CWORD=4; '
          'COMP_LINE="$2 layout --chip=bcm8869"; '
          'COMP_POINT=${#COMP_LINE}; _corvane_qos; printf "%s\\n" "${COMPREPLY[@]}"')
check(run("bash", "-c", script, "bash", completion, tool, env=environment) == "BCM88690_B0\n",
      "the installed completion")

if has_python:
    dist_packages = usr / "lib" / "python3" / "dist-packages"
    python = {**environment, "PYTHONPATH": str(dist_packages), "PYTHONDONTWRITEBYTECODE": "1"}
    out = run("/usr/bin/python3", "-c",
              "import corvane; print(corvane.__file__); print(len(corvane.chips())); "
              "e = corvane.Entry('EgressEditingTable', 'BCM88690_B0'); e.remarkProfile = 21; "
              "print(hex(e.address(instance=1, entry=7).address))", env=python)
    lines = out.splitlines()
    check(lines[0].startswith(str(dist_packages)), f"imported {lines[0]}")
    check(lines[1] == "15", f"{lines[1]} chips")
    check(re.fullmatch(r"0x[0-9a-f]+", lines[2]), f"address {lines[2]}")

for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)
