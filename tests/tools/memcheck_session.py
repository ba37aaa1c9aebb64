"""One session of the viewer under valgrind memcheck (scripts/memcheck):
errors that happen in the viewer's own sources fail it."""
import os
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

from support.build import SOURCE, VESSORA, program
from support.sessions import whole_session
from support.texts import SHOWN
from support.viewer import Viewer
from support.xserver import XServer

OUR_SOURCES = tuple(os.path.join(SOURCE, folder) + "/" for folder in ("app", "input", "model"))


CANARY_SOURCE = os.path.join(SOURCE, "tests", "canaries", "uninitialised.cpp")


def in_our_code(error, sources=OUR_SOURCES):
    """Whether the error happens in our code: the first frame of its stack
    below valgrind's own (the access, or the call of the allocator that a
    leak was allocated by) is in one of our sources.  Without debugging
    information no frame names a source, and nothing is ours."""
    for frame in error.find("stack").iter("frame"):
        if "vgpreload" in (frame.findtext("obj") or ""):
            continue
        path = os.path.join(frame.findtext("dir") or "", frame.findtext("file") or "")
        return path.startswith(sources)
    return False


def check_canary(canary, log):
    """memcheck must report the canary's uninitialised read in its source:
    otherwise it could not tell an error of ours either."""
    subprocess.run(["valgrind", "--tool=memcheck", "--xml=yes", "--xml-file=" + log, canary],
                   stdout=subprocess.DEVNULL, check=True, timeout=120)
    errors = ElementTree.parse(log).getroot().findall("error")
    if not any(in_our_code(e, (CANARY_SOURCE,)) for e in errors):
        sys.exit("memcheck: the canary's uninitialised read was not reported in %s (%d errors in all): "
                 "is the build without debugging information?" % (CANARY_SOURCE, len(errors)))
    print("memcheck: the canary's uninitialised read is reported in its source")


def main(log):
    check_canary(program("tests", "uninitialised_canary"), log + ".canary")
    with XServer():
        command = ["valgrind", "--tool=memcheck", "--xml=yes", "--xml-file=" + log, "--num-callers=30",
                   VESSORA]
        with Viewer(SHOWN, command=command, traced=False, startup_seconds=300) as viewer:
            status = whole_session(viewer, timeout=120)
    errors = ElementTree.parse(log).getroot().findall("error")
    ours = [e for e in errors if in_our_code(e)]
    print("memcheck: exit status %d, %d errors in all, %d in our code (log: %s)"
          % (status, len(errors), len(ours), log))
    for error in ours:
        print(" ", error.findtext("kind"), error.findtext("what") or error.findtext("xwhat/text"))
    return 1 if ours or status != 0 else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
