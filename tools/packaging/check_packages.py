#!/usr/bin/env python3
"""Builds the Debian packages of a build tree and checks them without installing them.

    check_packages.py CPACK BUILD_DIR WORK_DIR VERSION LIBDIR OPTIMISED

Runs `cpack -G DEB` on BUILD_DIR into WORK_DIR/debs and lintian on every package (any error or
warning fails), checks each package's control fields and files (every file in one package only,
the library by its soname in LIBDIR, the multiarch folder, the development files apart, the
copyright and changelog of each), extracts them all with `dpkg-deb -x` into WORK_DIR/root, and
there runs the tool, its man page and its bash completion, reads the pkg-config file, imports the
Python module, and byte-compiles and cleans it as its maintainer scripts do. The consumer example
is then built against WORK_DIR/root/usr by the tests that need this one, and the reference's
browser test opens the pages of WORK_DIR/root.

What needs root and the system's dpkg database is not done: installing the packages with dpkg,
running their maintainer scripts and triggers there, and removing and purging them.
"""

import gzip
import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

cpack, version, libdir = sys.argv[1], sys.argv[4], sys.argv[5]
optimised = sys.argv[6] == "1"  # a build that optimises, whose binaries are fortified
build_dir, work = Path(sys.argv[2]).resolve(), Path(sys.argv[3]).resolve()
source_dir = Path(__file__).resolve().parents[2]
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
expected = {library, "libcorvane-dev", "corvane-qos", "corvane-doc"}
expected |= {"python3-corvane"} if has_python else set()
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
    if name not in (library, "corvane-doc"):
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

# Every package as Debian's own: no error or warning of lintian (which runs as root only when told).
lintian = shutil.which("lintian")
if lintian is None:
    failures.append("lintian is not installed (tools/install-deps --test installs it)")
else:
    command = [lintian, "--display-info", "--show-overrides", "--tag-display-limit", "0"]
    if os.geteuid() == 0:
        command.append("--allow-root")
    result = subprocess.run(command + [str(p["deb"]) for p in packages.values()],
                            capture_output=True, text=True)
    print(result.stdout, end="")
    found = [line for line in result.stdout.splitlines() if re.match(r"[EW]: ", line)]
    check(not found and result.returncode == 0,
          f"lintian ({result.returncode}): " + "; ".join(found) + result.stderr)

# The fields of every package: a maintainer with an address, descriptions under 80 columns, the
# library alone for every architecture at once, the reference for any.
for name, package in packages.items():
    fields = package["fields"]
    check(re.fullmatch(r"[^<>]+ <[^<>@\s]+@[^<>@\s]+>", fields.get("Maintainer", "")),
          f"{name}: Maintainer {fields.get('Maintainer')!r}")
    description = run("dpkg-deb", "-f", package["deb"], "Description").splitlines()
    check(len(description) > 1 and all(len(line) < 80 for line in description),
          f"{name}: description lines of {[len(line) for line in description]} columns")
    check(fields.get("Multi-Arch") == ("same" if name == library else None),
          f"{name}: Multi-Arch {fields.get('Multi-Arch')}")
    check(fields.get("Architecture") != "all" or name == "corvane-doc",
          f"{name}: Architecture {fields.get('Architecture')}")
check(packages["corvane-doc"]["fields"].get("Architecture") == "all", "corvane-doc: Architecture")

# Every package's copyright (machine-readable) and changelog (compressed without a name or time
# stamp, so that it is the same file on every architecture, and naming this very version).
for name in packages:
    doc = f"usr/share/doc/{name}"
    check(files(name, f"{doc}/copyright") and files(name, f"{doc}/changelog\\.Debian\\.gz"),
          f"{name} lacks its copyright or changelog")
    deb_tree = work / "doc" / name
    deb_tree.mkdir(parents=True)
    run("dpkg-deb", "-x", packages[name]["deb"], deb_tree)
    copyright_text = (deb_tree / doc / "copyright").read_text()
    check(copyright_text.startswith(
        "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"),
        f"{name}: copyright not machine-readable")
    raw = (deb_tree / doc / "changelog.Debian.gz").read_bytes()
    check(raw[3] & 0x08 == 0 and raw[4:8] == b"\0\0\0\0",
          f"{name}: changelog compressed with a name or time stamp")
    first = gzip.decompress(raw).decode().splitlines()[0]
    check(first.startswith(f"corvane ({deb_version}) "), f"{name}: changelog starts {first!r}")

# The runtime package holds the library by its soname in the multiarch folder and nothing to
# build with; the development package has the link and the headers, the CMake and pkg-config
# files.
lib = re.escape(libdir)
check(re.fullmatch(r"lib/[a-z0-9_]+-[a-z0-9_]+-[a-z0-9_]+", libdir),
      f"the library folder {libdir} is not the multiarch folder lib/<triplet>")
check(files(library, rf"usr/{lib}/libcorvane\.so\.{soversion}") and
      files(library, rf"usr/{lib}/libcorvane\.so\.{re.escape(version)}"),
      f"{library}: {sorted(packages[library]['files'])[:10]}")
check(not files(library, r".*\.(h|cmake|pc)|usr/.*/libcorvane\.so"),
      f"{library} holds development files")
for pattern in (rf"usr/{lib}/libcorvane\.so", r"usr/include/corvane/corvane\.h",
                rf"usr/{lib}/cmake/Corvane/CorvaneConfig\.cmake",
                rf"usr/{lib}/cmake/Corvane/CorvaneTargets\.cmake",
                rf"usr/{lib}/pkgconfig/corvane\.pc"):
    check(files("libcorvane-dev", pattern), f"libcorvane-dev lacks {pattern}")
for pattern in (r"usr/bin/corvane-qos", r"usr/share/man/man1/corvane-qos\.1\.gz",
                r"usr/share/bash-completion/completions/corvane-qos"):
    check(files("corvane-qos", pattern), f"corvane-qos lacks {pattern}")
for pattern in (r"usr/share/doc/corvane/reference/index\.html",
                r"usr/share/doc/corvane/reference/EtppQosDpMap\.html",
                r"usr/share/doc/corvane/reference/reference\.(js|css)"):
    check(files("corvane-doc", pattern), f"corvane-doc lacks {pattern}")

# The headers: those of the explicit list (cmake/PublicHeaders.txt), every one there, and the
# generated table headers; nothing else under include (no internal header, no __pycache__).
listed = [line.strip() for line in (source_dir / "cmake" / "PublicHeaders.txt").read_text()
          .splitlines() if line.strip() and not line.startswith("#")]
for header in listed:
    check((source_dir / "corvane" / header).is_file(), f"PublicHeaders.txt: no corvane/{header}")
    check(files("libcorvane-dev", re.escape(f"usr/include/corvane/{header}")),
          f"libcorvane-dev lacks the listed header {header}")
headers = files("libcorvane-dev", r"usr/include/.*")
stray = [h for h in headers if not re.fullmatch(r"usr/include/corvane/[A-Za-z0-9_/]+\.h", h)
         or "/internal/" in h or "/testing/" in h or "_test" in h]
check(headers and not stray, f"libcorvane-dev: not public headers: {stray}")
unlisted = [h for h in headers if h.removeprefix("usr/include/corvane/") not in listed
            and not h.startswith("usr/include/corvane/hardware/tables/")]
check(not unlisted, f"libcorvane-dev: headers not in cmake/PublicHeaders.txt: {unlisted}")
if has_python:
    for pattern in (r"usr/lib/python3/dist-packages/corvane/__init__\.py",
                    r"usr/lib/python3/dist-packages/corvane/_corvane\..*\.so"):
        check(files("python3-corvane", pattern), f"python3-corvane lacks {pattern}")
    check(not files("python3-corvane", r".*site-packages.*|.*__pycache__.*"),
          "python3-corvane holds files outside dist-packages")

# The library declares its soname to dpkg-shlibdeps and has ldconfig run by dpkg's trigger, with
# no maintainer script: nothing is left of it after `dpkg -r`.
control = work / "control"
run("dpkg-deb", "-e", packages[library]["deb"], control)
shlibs = (control / "shlibs").read_text() if (control / "shlibs").exists() else ""
check(f"libcorvane {soversion} {same_library}" in shlibs, f"{library} shlibs: {shlibs!r}")
triggers = (control / "triggers").read_text() if (control / "triggers").exists() else ""
check("activate-noawait ldconfig\n" in triggers, f"{library} triggers: {triggers!r}")
scripts = [p.name for p in control.iterdir() if p.name in ("preinst", "postinst", "prerm", "postrm")]
check(not scripts, f"{library} has maintainer scripts: {scripts}")

# All of them extracted into one tree, as dpkg would install them under /.
for package in packages.values():
    run("dpkg-deb", "-x", package["deb"], root)
usr = root / "usr"
readelf = run("readelf", "-d", usr / libdir / f"libcorvane.so.{version}")
check(f"[libcorvane.so.{soversion}]" in readelf, "the library's soname")
# Built hardened: relocations read-only and bound at load time (BIND_NOW), strong stack
# protection and fortified functions where the code has any to fortify.
for binary in [usr / libdir / f"libcorvane.so.{version}", usr / "bin" / "corvane-qos"]:
    dynamic = run("readelf", "-d", "-l", binary)
    check("GNU_RELRO" in dynamic and re.search(r"\(FLAGS\)\s+BIND_NOW|Flags: NOW", dynamic),
          f"{binary.name}: not linked with -z relro -z now")
symbols = run("readelf", "--dyn-syms", "-W", usr / libdir / f"libcorvane.so.{version}")
check("__stack_chk_fail" in symbols, "libcorvane: no stack protector")
# Fortification needs an optimising build (not Debug).
check(not optimised or re.search(r"__\w+_chk@", symbols), "libcorvane: no fortified function")

# The tool runs on the extracted library (its RUNPATH is relative to its own folder).
environment = {k: v for k, v in os.environ.items()
               if k not in ("LD_LIBRARY_PATH", "PYTHONPATH", "CORVANE_TRACE", "CORVANE_TOGGLE_DIR")}
tool = usr / "bin" / "corvane-qos"
check(run(tool, "--version", env=environment) == f"corvane-qos {version}\n", "--version")
check("BCM88690_B0" in run(tool, "chips", "--chip", "10", env=environment), "chips")
loaded = run("ldd", tool, env=environment)
found = re.search(r"libcorvane\.so\.\d+ => (\S+)", loaded)
check(found and Path(found[1]).resolve() == (usr / libdir / f"libcorvane.so.{version}").resolve(),
      f"the tool loads another library:\n{loaded}")

# The man page: its commands, examples from the README's tour, and where the Python module and
# the reference are documented; rendered for an 80-column terminal, no line is wider.
man_file = usr / "share" / "man" / "man1" / "corvane-qos.1.gz"
man = gzip.decompress(man_file.read_bytes()).decode()
check(re.search(r'^\.TH CORVANE-QOS "1"', man, re.M) and f"corvane-qos {version}" in man and
      re.search(r"^\.SS layout$", man, re.M), "the man page")
sections = [s.strip('"') for s in re.findall(r"^\.SH (.*)$", man, re.M)]
check(sections.index("OPTIONS") + 1 == sections.index("COMMANDS") and "EXAMPLES" in sections and
      "SEE ALSO" in sections, f"man page sections {sections}")
options = man[man.index(".SH OPTIONS"):man.index(".SH COMMANDS")]
check("Subcommands" not in options and "egress" not in options, "commands under OPTIONS")
check(re.search(r"corvane\\-qos encode EtppcFwdPlus1RemarkingTable", man), "no tour example")
check("import corvane; help(corvane)" in man and "/usr/share/doc/corvane/reference/index.html" in
      man, "SEE ALSO names neither the Python module nor the reference")
if shutil.which("man"):
    rendered = run("man", "-l", man_file, env={**environment, "MANWIDTH": "80", "MAN_KEEP_FORMATTING": ""})
    wide = [line for line in rendered.splitlines() if len(line) > 80]
    check(not wide, f"man page lines over 80 columns: {wide[:3]}")
else:
    print("not checked: the man page's width as man shows it (man is not installed)")

# The pkg-config file names the packages' prefix, so that pkg-config leaves the system folders
# out of the flags.
pc = (usr / libdir / "pkgconfig" / "corvane.pc").read_text()
check(pc.startswith(f"prefix=/usr\nexec_prefix=${{prefix}}\nlibdir=${{exec_prefix}}/{libdir}\n"
                    "includedir=${prefix}/include\n"), f"corvane.pc:\n{pc}")
flags = run("pkg-config", "--cflags", "--libs", "corvane",
            env={**environment, "PKG_CONFIG_PATH": str(usr / libdir / "pkgconfig")}).split()
check(flags == ["-std=c++20", "-lcorvane"], f"pkg-config --cflags --libs corvane: {flags}")

# The installed completion script, asking the installed tool.
completion = usr / "share" / "bash-completion" / "completions" / "corvane-qos"
script = ('source "$1"; COMP_WORDS=("$2" layout --chip = bcm8869); COMP_CWORD=4; '
          'COMP_LINE="$2 layout --chip=bcm8869"; '
          'COMP_POINT=${#COMP_LINE}; _corvane_qos; printf "%s\\n" "${COMPREPLY[@]}"')
check(run("bash", "-c", script, "bash", completion, tool, env=environment) == "BCM88690_B0\n",
      "the installed completion")

if has_python:
    dist_packages = usr / "lib" / "python3" / "dist-packages"
    module_files = {f for f in packages["python3-corvane"]["files"]}
    python = {**environment, "PYTHONPATH": str(dist_packages), "PYTHONDONTWRITEBYTECODE": "1"}
    out = run("/usr/bin/python3", "-c",
              "import corvane; print(corvane.__file__); print(len(corvane.chips())); "
              "e = corvane.Entry('EgressEditingTable', 'BCM88690_B0'); e.remarkProfile = 21; "
              "print(hex(e.address(instance=1, entry=7).address))", env=python)
    lines = out.splitlines()
    check(lines[0].startswith(str(dist_packages)), f"imported {lines[0]}")
    check(lines[1] == "15", f"{lines[1]} chips")
    check(re.fullmatch(r"0x[0-9a-f]+", lines[2]), f"address {lines[2]}")

    # Byte-compiled at installation and cleaned at removal, as Debian's Python packages are: the
    # maintainer scripts call py3compile and py3clean on the package's files, which is done here
    # on the extracted tree; then an import (as root would, writing byte code) and the cleaning
    # leave exactly the package's files.
    run("dpkg-deb", "-e", packages["python3-corvane"]["deb"], work / "python-control")
    postinst = (work / "python-control" / "postinst").read_text()
    prerm = (work / "python-control" / "prerm").read_text()
    check("py3compile -p python3-corvane" in postinst and "py3clean -p python3-corvane" in prerm,
          "python3-corvane: no py3compile in its postinst or py3clean in its prerm")
    for script in ("postinst", "prerm"):
        run("sh", "-n", work / "python-control" / script)
    package_dir = dist_packages / "corvane"
    if shutil.which("py3compile") and shutil.which("py3clean"):
        run("py3compile", package_dir, env=environment)
        compiled = list(package_dir.glob("__pycache__/*.pyc"))
        check(compiled, "py3compile wrote no byte code")
        run("/usr/bin/python3", "-c", "import corvane, corvane._results, corvane._types",
            env={**environment, "PYTHONPATH": str(dist_packages)})
        run("py3clean", package_dir, env=environment)
        left = {str(p.relative_to(root)) for p in package_dir.rglob("*") if not p.is_dir()}
        left |= {str(p.relative_to(root)) + "/" for p in package_dir.rglob("__pycache__")}
        owned = {f for f in module_files if f.startswith("usr/lib/python3/dist-packages/corvane/")}
        check(left == owned, f"left after py3clean: {sorted(left - owned)}")
    else:
        print("not checked: byte-compiling and cleaning (py3compile or py3clean missing)")

print("not checked here (needs root and the system's dpkg database): dpkg -i, the ldconfig "
      "trigger and maintainer scripts run by dpkg, dpkg -r and --purge")

for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)
