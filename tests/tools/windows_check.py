"""Checks the Windows build under Wine against the Linux build, on a private
X server under openbox (scripts/windows):
- over a table of answer streams that end before the dialogue does, the
  same prompts, the same message and the same exit status;
- the first frames of the reference pictures, and the drag among them;
- the window manager's close ends it with status 0, with nothing on
  standard error.
Usage: windows_check.py VESSORA.EXE   (the Linux build: the one VESSORA_BUILD names)
Under Wine, freeglut for Windows takes DISPLAY (which Wine needs for its
X connection) for the name of a Windows display device and warns that it
cannot open it; every start here names Windows' first display device
instead, as a start on Windows itself would use."""
import os
import subprocess
import sys

from support.build import SOURCE, VESSORA
from support.children import run
from support.pictures import EDGE_PIXELS, REFERENCES, reference
from support.sessions import picture
from support.viewer import Viewer
from support.xserver import XServer

WINE = "/usr/lib/wine/wine64"
WINESERVER = "/usr/lib/wine/wineserver"
FIRST_DISPLAY_DEVICE = ["-display", r"\\.\DISPLAY1"]
# A prefix of its own, kept between runs (preparing one takes seconds).
PREFIX = os.path.join(SOURCE, "build", "windows-deps", "wineprefix")
WINE_ENV = {"WINEPREFIX": PREFIX, "WINEDEBUG": "-all", "WINEDLLOVERRIDES": "mscoree,mshtml="}

# Streams that end before all three answers are accepted: junk, numbers
# out of range, numbers the two C libraries might read differently, and
# the end of the input in every row.
STREAMS = [
    "", "\n\n", "2", "2\n10\n", "2\n10\n40\n", "0\n-2\n0.99\n3\n15.5\n7\n32.5\n",
    "4.0000001\n5\n32.5\n", "4.000001\n2\n", "1.5\n0.6e1\n", "\n\n   2\n \t\n 10\n", "2 10\n",
    "2.5mm\n10\n", "abc 3\n2\nx\n10\n", "nan\ninf\n2\n-inf\n10\nNAN\ninfinity\n", "1e400\n-1e400\n4e-400\n",
    "0x2\n0x1p3\n", "+3\n-0\n4\n", "abc", ".5\n1.\n4e0\n12e-1\n",
]


# Long enough for Wine to start a program, and no more: a dialogue that
# should have ended and goes on (into a window, say) fails in seconds.
DIALOGUE_SECONDS = 15


def converse(command, answers):
    try:
        done = subprocess.run(command, input=answers.encode(), capture_output=True, timeout=DIALOGUE_SECONDS)
    except subprocess.TimeoutExpired:
        return "still running after %d s" % DIALOGUE_SECONDS
    # Windows' C library writes a line break as CR LF.
    return done.stdout, done.stderr.replace(b"\r\n", b"\n").decode(), done.returncode


def check_dialogue(exe, linux):
    for answers in STREAMS:
        windows, native = converse(through_wine(exe), answers), converse([linux], answers)
        assert windows == native, "the dialogue differs for %r:\n windows %r\n linux   %r" % (answers, windows, native)
    print("windows: the dialogue as on Linux over %d streams" % len(STREAMS))


def through_wine(exe):
    """The command line that starts the Windows build."""
    return [WINE, exe, *FIRST_DISPLAY_DEVICE]


def check_pictures(exe, linux):
    for name, answers, drag_up in REFERENCES:
        shown = picture(answers, drag_up, command=through_wine(exe), traced=False)
        differing = shown.differing(reference(name))
        assert differing <= EDGE_PIXELS, "%s: %d pixels differ from the reference" % (name, differing)
        if drag_up:  # the same drag on Linux, on the same screen
            on_linux = picture(answers, drag_up, command=[linux], traced=False)
            assert shown.differing(on_linux) <= EDGE_PIXELS, name + ": the drag differs from Linux's"
    print("windows: %d pictures as the references and as on Linux" % len(REFERENCES))


def check_close(exe):
    with Viewer(command=through_wine(exe), traced=False) as viewer:
        status = viewer.close(timeout=5, managed=True)
        viewer.stop()
    assert (status, viewer.stderr) == (0, ""), (status, viewer.stderr)
    print("windows: the window manager's close ends it with status 0")


def main(exe, linux=os.path.abspath(VESSORA)):
    os.environ.update(WINE_ENV)
    with XServer(managed=True):
        try:
            if not os.path.isdir(PREFIX):
                run(WINE, "wineboot", "-i", timeout=300)
            check_dialogue(exe, linux)
            check_pictures(exe, linux)
            check_close(exe)
        finally:
            run(WINESERVER, "-k", check=False)
            run(WINESERVER, "-w", check=False, timeout=60)


if __name__ == "__main__":
    main(sys.argv[1])
