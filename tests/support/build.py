"""The source tree, and the build under test, which VESSORA_BUILD names:
CMake sets it for every test, and the scripts export it for what they run
outside ctest.  Every program's path comes from it; where it is not set,
each path says so."""
import os

# The clone the tests belong to: two folders up from here.
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

BUILD = os.environ.get("VESSORA_BUILD") or "(VESSORA_BUILD names no build)"


def program(*path):
    """A program of the build, by its path inside it."""
    return os.path.join(BUILD, *path)


VESSORA = program("vessora")
EXPORTER = program("vessora-export")
CLOSE_WINDOW = program("tests", "close_window")
POINTER = program("tests", "pointer")
SPACEBALL_PEER = program("tests", "spaceball_peer")
# Preloaded into every viewer started directly, where built: a record of
# what the viewer asks of GLUT, the frames it shows among it.
GLUT_RECORD = program("tests", "libglut_record.so")
