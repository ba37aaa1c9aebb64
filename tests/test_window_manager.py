"""The viewer under a real window manager (openbox) on an X server of its
own: minimising, maximising and restoring leave the picture as it was, and
the manager's close ends the viewer."""
import unittest

from harness import Viewer, run, wait_for
from xserver import XServer


def picture_when(viewer, holds, what):
    """The first settled picture of which holds is true."""
    return wait_for(lambda: (lambda shot: shot if holds(shot) else None)(viewer.wait_drawn()),
                    what=what)


class UnderOpenbox(unittest.TestCase):
    def setUp(self):
        self.enterContext(XServer(managed=True))

    def test_minimise_maximise_restore_and_close(self):
        with Viewer(args=(), traced=False) as viewer:
            window = viewer.window
            viewer.xdotool("windowminimize", "--sync", window)
            run("wmctrl", "-i", "-a", window)
            restored = viewer.wait_drawn()
            run("wmctrl", "-i", "-r", window, "-b", "add,maximized_vert,maximized_horz")
            maximised = picture_when(viewer, lambda shot: shot.width > 512, "the maximised window")
            run("wmctrl", "-i", "-r", window, "-b", "remove,maximized_vert,maximized_horz")
            back = picture_when(viewer, lambda shot: shot.width == 512, "the window back at 512 x 512")
            status = viewer.close(timeout=5, managed=True)
            viewer.stop()
        self.assertEqual(status, 0)
        self.assertEqual(viewer.stderr, "")
        self.assertEqual(restored.differing(viewer.first), 0)
        self.assertIsNotNone(maximised.box())   # the mug, drawn stretched
        self.assertEqual(back.differing(viewer.first), 0)


if __name__ == "__main__":
    unittest.main()
