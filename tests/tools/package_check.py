"""Checks the Debian packages that dpkg-buildpackage made (scripts/debian's
build_package, in the directory given, the tree it built beside them):
lintian, down to its pedantic and informational tags, says nothing of the
source and the binary packages (a fixture shows first that each kind of
complaint is caught); installed, the package puts the menu's entry, icon
and metainfo in place, /usr/bin/vessora is hardened as Debian builds its
packages (hardening-check), ends at the end of its input with status 1 and
its one line, and draws its first frame on a private X server, and
/usr/bin/vessora-export, hardened too, writes a whole STL; then the
package is removed again.  Needs root, and a machine made for the check
(scripts/fresh's root, as CI's is): it installs the package.
Usage: package_check.py DIRECTORY"""
import glob
import gzip
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

from support.children import run
from support.texts import APP_ID, END_OF_INPUT, SHOWN
from support.viewer import Viewer
from support.xserver import XServer

INSTALLED = "/usr/bin/vessora"
EXPORTER = "/usr/bin/vessora-export"
MENU_FILES = ("applications/%s.desktop" % APP_ID, "icons/hicolor/256x256/apps/%s.png" % APP_ID,
              "metainfo/%s.metainfo.xml" % APP_ID)
# apt waits for a lock that another apt or dpkg holds (dpkg alone would fail).
APT = ["apt-get", "-o", "DPkg::Lock::Timeout=300", "-y", "-q"]
# Debian's compile flags that harden the program, which every source of
# ours must have been compiled with.
HARDENING_FLAGS = ("-fstack-protector-strong", "-fstack-clash-protection", "-fcf-protection",
                   "-D_FORTIFY_SOURCE=2")
# hardening-check's verdicts that are not "yes" and still say nothing is
# missing, given those flags: no stack frame large enough to be probed,
# and bookworm's C library start files (Scrt1.o, crti.o, crtn.o), which
# carry no control-flow note, so the linker marks no program of this
# release (every object of ours has it).
NOT_YES_BUT_SOUND = {
    "Stack clash protection": "unknown, no -fstack-clash-protection instructions found",
    "Control flow integrity": "no, not found!",
}


def assert_hardened(programs, build):
    commands = json.load(open(os.path.join(build, "compile_commands.json")))
    for unit in commands:
        words = unit["command"].split()
        missing = [flag for flag in HARDENING_FLAGS if flag not in words]
        assert not missing, "%s compiled without %s" % (unit["file"], missing)
        output = words[words.index("-o") + 1]
        notes = run("readelf", "-n", os.path.join(unit["directory"], output)).stdout
        assert "x86 feature: IBT, SHSTK" in notes, output + " has no control-flow note"
    for program in programs:
        report = run("hardening-check", program, check=False).stdout
        verdicts = [[part.strip() for part in line.split(":", 1)] for line in report.splitlines()[1:]]
        weak = [name for name, verdict in verdicts
                if not verdict.startswith("yes") and NOT_YES_BUT_SOUND.get(name) != verdict]
        assert len(verdicts) == 7 and not weak, "hardening-check:\n" + report


def lintian_complaints(path):
    """What lintian, down to its pedantic and informational tags, says of
    a package (or of a .changes and all it names): every tag it prints."""
    lint = run("lintian", "--pedantic", "-I", "--allow-root", path, check=False, timeout=300)
    return [line for line in lint.stdout.splitlines() if re.match(r"[A-Z]: ", line)]


# A small package, clean to lintian's pedantic checks, and the complaints
# planted in it, each of which the verdict above must report: a warning, a
# pedantic tag.
FIXTURE_CONTROL = """Package: fixture
Version: 1.0
Architecture: all
Maintainer: Vessora developers <dev@vessora.invalid>
Installed-Size: 8
Section: misc
Priority: optional
Description: planted complaints for the check of lintian verdicts
 This package holds one small text file and nothing else. It is made by
 the check of the viewer's packages, with one complaint planted, to show
 that its reading of lintian rejects each kind of complaint it must.
"""
FIXTURE_COPYRIGHT = """Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/

Files: *
Copyright: 2026 Vessora developers
License: MIT
 Permission is hereby granted, free of charge, to any person obtaining a
 copy of this software, to deal in it without restriction.
"""
FIXTURE_CHANGELOG = """fixture (1.0) unstable; urgency=medium

  * A fixture.

 -- Vessora developers <dev@vessora.invalid>  Tue, 22 Dec 2026 00:00:00 +0000
"""
PLANTED = {"nothing": ("", ""),
           "a warning (description-synopsis-starts-with-article)": ("Description: planted", "Description: A planted"),
           "a pedantic tag (odd-mark-in-description)": ("nothing else.", "nothing,else.")}


def fixture(folder, old, new):
    """The fixture package built in folder, with old replaced by new in its
    control file; returns its path."""
    tree = os.path.join(folder, "tree")
    shutil.rmtree(tree, ignore_errors=True)
    files = {"usr/share/fixture/data": "data\n", "usr/share/doc/fixture/copyright": FIXTURE_COPYRIGHT}
    for path, text in files.items():
        os.makedirs(os.path.join(tree, os.path.dirname(path)), exist_ok=True)
        with open(os.path.join(tree, path), "w") as out:
            out.write(text)
    with gzip.GzipFile(os.path.join(tree, "usr/share/doc/fixture/changelog.gz"), "wb", mtime=0) as out:
        out.write(FIXTURE_CHANGELOG.encode())
    os.makedirs(os.path.join(tree, "DEBIAN"))
    with open(os.path.join(tree, "DEBIAN", "control"), "w") as out:
        out.write(FIXTURE_CONTROL.replace(old, new))
    sums = run("sh", "-c", 'cd "$0" && find usr -type f -exec md5sum {} +', tree).stdout
    with open(os.path.join(tree, "DEBIAN", "md5sums"), "w") as out:
        out.write(sums)
    package = os.path.join(folder, "fixture_1.0_all.deb")
    run("dpkg-deb", "--root-owner-group", "-Zgzip", "--build", tree, package)
    return package


def assert_lintian_verdict_bites():
    """The reading of lintian passes the clean fixture and reports each
    planted complaint: else a package with such a complaint would pass."""
    with tempfile.TemporaryDirectory(prefix="vessora-lintian-") as folder:
        for planted, (old, new) in PLANTED.items():
            complaints = lintian_complaints(fixture(folder, old, new))
            assert bool(complaints) == (planted != "nothing"), "with %s planted, lintian's verdict: %s" % (
                planted, complaints)


def check(changes, package, build):
    assert_lintian_verdict_bites()
    complaints = lintian_complaints(changes)
    assert not complaints, "lintian: " + "\n".join(complaints)
    if os.path.exists(INSTALLED):
        sys.exit("package: %s is installed already; remove it (apt-get remove vessora) and run the check again"
                 % INSTALLED)
    run(*APT, "install", "--no-install-recommends", os.path.abspath(package), timeout=360)
    try:
        assert_hardened([INSTALLED, EXPORTER], build)
        for path in ["/usr/share/man/man1/vessora.1.gz", "/usr/share/man/man1/vessora-export.1.gz"] + [
                "/usr/share/doc/vessora/" + doc for doc in ("copyright", "changelog.gz", "README.md.gz")] + [
                "/usr/share/" + menu for menu in MENU_FILES]:
            assert os.path.isfile(path), path + " is not installed"
        assert "MIT" in open("/usr/share/doc/vessora/copyright").read()
        with tempfile.TemporaryDirectory(prefix="vessora-export-") as folder:
            stl = os.path.join(folder, "mug.stl")
            run(EXPORTER, "2", "8", "20", stl)
            data = open(stl, "rb").read()
            assert len(data) == 84 + 50 * int.from_bytes(data[80:84], "little") > 84, "the STL is not whole"
        no_display = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
        ended = subprocess.run([INSTALLED], input="2\n10\n", capture_output=True, text=True,
                               env=no_display, timeout=10)
        assert (ended.returncode, ended.stderr) == (1, END_OF_INPUT), ended
        with XServer():
            with Viewer(SHOWN, command=[INSTALLED], traced=False) as viewer:
                assert viewer.first.box(), "the installed viewer drew nothing"
                assert viewer.close() == 0
                viewer.stop()
            assert viewer.stderr == "", viewer.stderr
    finally:
        run(*APT, "remove", "vessora", timeout=360)
    assert not os.path.exists(INSTALLED)
    print("package: %s is lintian-clean (pedantic), installs hardened, runs, exports and removes"
          % os.path.basename(package))


def one(pattern):
    found = glob.glob(pattern)
    assert len(found) == 1, "expected one %s, found %s" % (pattern, found)
    return found[0]


if __name__ == "__main__":
    directory = sys.argv[1]
    check(one(os.path.join(directory, "vessora_*.changes")), one(os.path.join(directory, "vessora_*.deb")),
          one(os.path.join(directory, "vessora", "obj-*")))
