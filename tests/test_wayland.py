"""The viewer on the desktops people use, as X11 programs run there:
through the Xwayland of each desktop's compositor, which is also its X
window manager (weston; GNOME's mutter; KDE's kwin; sway).  Under each the
first frame is the reference picture, a drag turns it as on Xvfb, and the
compositor's own close ends the viewer with status 0 and nothing said."""
import os
import unittest

from support import runner
from support.children import run
from support.compositors import KINDS, Compositor
from support.pictures import EDGE_PIXELS, reference
from support.viewer import Viewer

DRAG = ((256, 380), (300, 300), (256, 200))


def dragged(viewer):
    """The picture where the drag ends (never one on its way)."""
    with viewer.held():
        viewer.drag(*DRAG)
    return viewer.wait_changed(viewer.first)


# Another user of the machine: a uid that nobody has, where the test is root.
STRANGER = 65533


def strangers_admitted(desktop):
    """The clients that the X server of desktop admits, and must not: one
    of the test's user without its authority file, where it has one, and,
    where the test is root, one of another user."""
    admitted, nothing = [], dict(os.environ, XAUTHORITY=os.devnull)
    if desktop.xauthority and run("xdpyinfo", check=False, env=nothing).returncode == 0:
        admitted.append("a client without its authority")
    if os.geteuid() == 0 and run("setpriv", "--reuid=%d" % STRANGER, "--regid=%d" % STRANGER, "--clear-groups",
                                 "xdpyinfo", check=False, env=nothing).returncode == 0:
        admitted.append("another user's client")
    return admitted


class UnderEachDesktop(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with Viewer(traced=False) as viewer:
            cls.on_xvfb = dragged(viewer)

    def under(self, kind):
        with Compositor(kind) as desktop:
            self.assertEqual(strangers_admitted(desktop), [], "%s's X server admits them" % kind)
            with Viewer(traced=False) as viewer:
                first, turned = viewer.first, dragged(viewer)
                status = viewer.close(closer=desktop.close_window)
                viewer.stop()
        self.assertLessEqual(first.differing(reference("smallest")), EDGE_PIXELS)
        self.assertGreater(turned.differing(first), EDGE_PIXELS)  # the drag turned it ...
        self.assertEqual(turned.differing(self.on_xvfb), 0)       # ... as on Xvfb
        self.assertEqual((status, viewer.stderr), (0, ""))


# One test a desktop, so that ctest runs them side by side and names the one that fails.
for kind in KINDS:
    setattr(UnderEachDesktop, "test_first_frame_drag_and_close_under_" + kind,
            lambda self, kind=kind: self.under(kind))


if __name__ == "__main__":
    runner.main()
