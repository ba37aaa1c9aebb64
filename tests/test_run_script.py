"""The README's first command: scripts/run builds the viewer and starts it
on the display it is given (by DISPLAY, or by GLUT's -display), with the
GLUT options it is given, answered on standard input; the close ends it
with status 0.  It runs in a copy of the clone, so that the build it makes
goes with the test, not into the clone."""
import os
import shutil
import tempfile
import unittest

from support import runner
from support.build import SOURCE
from support.children import run
from support.texts import SHOWN
from support.viewer import Viewer

# Long enough for scripts/run to build the viewer first.
BUILD_SECONDS = 240


def copy_of_the_tree(into):
    """The clone's files (committed or not, as git lists them) copied into
    a folder, where scripts/run may make its build/ without touching the
    clone's own."""
    listed = run("git", "-C", SOURCE, "ls-files", "-z", "--cached", "--others", "--exclude-standard").stdout
    for path in filter(None, listed.split("\0")):
        if os.path.isfile(os.path.join(SOURCE, path)):
            os.makedirs(os.path.join(into, os.path.dirname(path)), exist_ok=True)
            shutil.copy2(os.path.join(SOURCE, path), os.path.join(into, path))


class ScriptsRun(unittest.TestCase):
    def test_it_opens_the_viewer_on_the_display_given_with_the_options_given(self):
        tree = tempfile.TemporaryDirectory(prefix="vessora-run-")
        self.addCleanup(tree.cleanup)
        copy_of_the_tree(tree.name)
        script = os.path.join(tree.name, "scripts", "run")
        display = os.environ["DISPLAY"]
        for how, env, args in (("DISPLAY", {}, []), ("-display", {"DISPLAY": ""}, ["-display", display])):
            with self.subTest(display=how):
                with Viewer(SHOWN, command=["bash", script], args=["-geometry", "+40+30", *args], env=env,
                            traced=False, startup_seconds=BUILD_SECONDS) as viewer:
                    geometry = viewer.xdotool("getwindowgeometry", viewer.window)
                    status = viewer.close()
                    viewer.stop()
                self.assertIn("Position: 40,30", geometry)
                self.assertEqual(status, 0, viewer.stderr)


if __name__ == "__main__":
    runner.main()
