"""The viewer under a real window manager (openbox) on an X server of its
own: minimising, maximising and restoring leave the picture as it was, and
the manager's close ends the viewer."""
import unittest

from support import runner
from support.children import run
from support.viewer import Viewer
from support.xserver import XServer


class UnderOpenbox(unittest.TestCase):
    def setUp(self):
        self.enterContext(XServer(managed=True))

    def test_minimise_maximise_restore_and_close(self):
        with Viewer(args=(), traced=False) as viewer:
            window = viewer.window

            def first_again(shot):
                return shot.rgb == viewer.first.rgb
            viewer.xdotool("windowminimize", "--sync", window)
            run("wmctrl", "-i", "-a", window)
            viewer.wait_picture(first_again, "the first picture, restored from minimised")
            run("wmctrl", "-i", "-r", window, "-b", "add,maximized_vert,maximized_horz")
            maximised = viewer.wait_picture(lambda shot: shot.width > 512, "the maximised window")
            run("wmctrl", "-i", "-r", window, "-b", "remove,maximized_vert,maximized_horz")
            viewer.wait_picture(first_again, "the first picture, restored from maximised")
            status = viewer.close(timeout=5, managed=True)
            viewer.stop()
        self.assertEqual(status, 0)
        self.assertEqual(viewer.stderr, "")
        self.assertIsNotNone(maximised.box())   # the mug, drawn stretched


if __name__ == "__main__":
    runner.main()
