"""The README's first command: scripts/run builds the viewer and starts it
on the display it is given (by DISPLAY, or by GLUT's -display), with the
GLUT options it is given, answered on standard input; the close ends it
with status 0."""
import os
import unittest

from support import runner
from support.build import SOURCE
from support.texts import SHOWN
from support.viewer import Viewer

RUN = os.path.join(SOURCE, "scripts", "run")
# Long enough for scripts/run to build the viewer first.
BUILD_SECONDS = 240


class ScriptsRun(unittest.TestCase):
    def test_it_opens_the_viewer_on_the_display_given_with_the_options_given(self):
        display = os.environ["DISPLAY"]
        for how, env, args in (("DISPLAY", {}, []), ("-display", {"DISPLAY": ""}, ["-display", display])):
            with self.subTest(display=how):
                with Viewer(SHOWN, command=["bash", RUN], args=["-geometry", "+40+30", *args], env=env,
                            traced=False, startup_seconds=BUILD_SECONDS) as viewer:
                    geometry = viewer.xdotool("getwindowgeometry", viewer.window)
                    status = viewer.close()
                    viewer.stop()
                self.assertIn("Position: 40,30", geometry)
                self.assertEqual(status, 0, viewer.stderr)


if __name__ == "__main__":
    runner.main()
