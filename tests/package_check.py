"""Checks the Debian package that cpack made in the build directory given:
lintian finds no error in it; installed with dpkg, /usr/bin/vessora ends
at the end of its input with status 1 and its one line, and draws its
first frame on a private X server; then the package is removed again.
Needs root (scripts/test runs it only then)."""
import glob
import os
import subprocess
import sys

import harness
from harness import Viewer, run
from test_startup import END_OF_INPUT
from xserver import XServer

INSTALLED = "/usr/bin/vessora"


def check(package):
    lint = run("lintian", "--allow-root", package, check=False, timeout=300)
    errors = [line for line in lint.stdout.splitlines() if line.startswith("E:")]
    assert not errors, "lintian: " + "\n".join(errors)
    assert not os.path.exists(INSTALLED), INSTALLED + " exists already: not ours to replace"
    run("dpkg", "-i", package, timeout=120)
    try:
        for path in ["/usr/share/man/man1/vessora.1.gz"] + [
                "/usr/share/doc/vessora/" + doc for doc in ("copyright", "changelog.gz", "README.md", "LICENSE")]:
            assert os.path.isfile(path), path + " is not installed"
        assert "MIT" in open("/usr/share/doc/vessora/copyright").read()
        no_display = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
        ended = subprocess.run([INSTALLED], input="2\n10\n", capture_output=True, text=True,
                               env=no_display, timeout=10)
        assert (ended.returncode, ended.stderr) == (1, END_OF_INPUT), ended
        with XServer() as server:
            os.environ["DISPLAY"] = server.display
            harness.VESSORA = INSTALLED
            with Viewer("2\n8\n20\n", traced=False) as viewer:
                assert viewer.first.box(), "the installed viewer drew nothing"
                assert viewer.close() == 0
                viewer.stop()
            assert viewer.stderr == "", viewer.stderr
    finally:
        run("dpkg", "-r", "vessora", timeout=120)
    assert not os.path.exists(INSTALLED)
    print("package: %s is lintian-clean, installs, runs and removes" % os.path.basename(package))


if __name__ == "__main__":
    packages = glob.glob(os.path.join(sys.argv[1], "vessora_*.deb"))
    assert len(packages) == 1, "expected one vessora_*.deb in %s, found %s" % (sys.argv[1], packages)
    check(packages[0])
