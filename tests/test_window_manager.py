"""The viewer under a real window manager (openbox) on an X server of its
own: minimising, maximising and restoring leave the picture as it was, and
the manager's close ends the viewer; the manual page's position at the
bottom right keeps the whole frame on the screen."""
import os
import re
import unittest

from support import runner
from support.build import SOURCE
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
            status = viewer.close(managed=True)
            viewer.stop()
        self.assertEqual(status, 0)
        self.assertEqual(viewer.stderr, "")
        self.assertIsNotNone(maximised.box())   # the mug, drawn stretched

    def test_the_manual_page_s_position_at_the_bottom_right_keeps_the_frame_on_the_screen(self):
        with open(os.path.join(SOURCE, "docs", "vessora.1")) as page:
            geometry = re.search(r"^\.B (512x512\\-\d+\\-\d+)\ndoes for openbox", page.read(), re.M).group(1)
        geometry = geometry.replace("\\-", "-")
        screen = [int(n) for n in re.search(r"dimensions:\s+(\d+)x(\d+) pixels", run("xdpyinfo").stdout).groups()]
        with Viewer(args=("-geometry", geometry), traced=False) as viewer:
            info = run("xwininfo", "-id", viewer.window).stdout
            left, right, top, bottom = [int(n) for n in run(
                "xprop", "-id", viewer.window, "_NET_FRAME_EXTENTS").stdout.split("=")[1].split(",")]
            viewer.close(managed=True)
            viewer.stop()
        x, y = [int(re.search(r"Absolute upper-left %s:\s+(-?\d+)" % axis, info).group(1)) for axis in "XY"]
        # The frame's far corner, just inside the screen's.
        self.assertEqual((x + 512 + right, y + 512 + bottom), tuple(screen), geometry)


if __name__ == "__main__":
    runner.main()
