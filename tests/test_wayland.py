"""The viewer on a Wayland desktop, as X11 programs run there: through
Xwayland under weston.  Its first frame is the reference picture, a drag
turns it as on Xvfb, and the close ends it."""
import unittest

from support import runner
from support.pictures import EDGE_PIXELS, reference
from support.viewer import Viewer
from support.xserver import Compositor

DRAG = ((256, 380), (300, 300), (256, 200))


def dragged(viewer):
    viewer.drag(*DRAG)
    return viewer.wait_changed(viewer.first)


class UnderWeston(unittest.TestCase):
    def test_first_frame_drag_and_close_as_on_xvfb(self):
        with Viewer(traced=False) as viewer:
            on_xvfb = dragged(viewer)
        with Compositor():
            with Viewer(traced=False) as viewer:
                first, turned = viewer.first, dragged(viewer)
                status = viewer.close()
                viewer.stop()
        self.assertLessEqual(first.differing(reference("smallest")), EDGE_PIXELS)
        self.assertGreater(turned.differing(first), EDGE_PIXELS)  # the drag turned it ...
        self.assertEqual(turned.differing(on_xvfb), 0)            # ... as on Xvfb
        self.assertEqual((status, viewer.stderr), (0, ""))


if __name__ == "__main__":
    runner.main()
