"""The build under test, which VESSORA_BUILD names: CMake sets it for every
test, and the scripts export it for what they run outside ctest.  Every
program's path comes from it."""
import os

BUILD = os.environ.get("VESSORA_BUILD", "")


def program(*path):
    """A program of the build, by its path inside it."""
    assert BUILD, "VESSORA_BUILD names no build: run the tests through ctest, or through the scripts"
    return os.path.join(BUILD, *path)


VESSORA = program("vessora") if BUILD else ""
CLOSE_WINDOW = program("tests", "close_window") if BUILD else ""
POINTER = program("tests", "pointer") if BUILD else ""
SPACEBALL_PEER = program("tests", "spaceball_peer") if BUILD else ""
# Preloaded into every viewer started directly, where built: a record of
# what the viewer asks of GLUT, the frames it shows among it.
GLUT_RECORD = program("tests", "libglut_record.so") if BUILD else ""
