"""Turning the mug with the mouse: real pointer events through XTest."""
import unittest

from support import runner
from support.gltrace import angles_drawn
from support.viewer import Viewer


class Drags(unittest.TestCase):
    def test_left_drag_turns_one_degree_per_pixel_and_nothing_else_does(self):
        with Viewer() as viewer:
            shown = [viewer.first]

            def turns(*actions):
                """Pointer actions that must turn the mug; waits for the picture."""
                viewer.pointer(*actions)
                shown.append(viewer.wait_changed(shown[-1]))

            viewer.pointer("move", 100, 100)          # moving with no button held draws nothing,
            viewer.xdotool("key", "a", "q", "Escape", "Left", "space")  # nor do keys,
            viewer.pointer("press", 1)                # nor does a press alone
            turns("move", 110, 105)                   # 10 right, 5 down: (35, 10)
            viewer.pointer("release", 1)
            for other in (2, 3):                      # drags with the middle or right button
                viewer.pointer("press", other, "move", 300, 40, "release", other)
            viewer.pointer("move", 200, 200, "press", 1)
            turns("move", 210, 200)                   # (35, 20)
            turns("press", 3, "move", 220, 200)       # another button neither ends nor restarts it: (35, 30)
            turns("release", 3, "move", 230, 200)     # (35, 40)
            turns("press", 2, "release", 2, "move", 240, 200)  # (35, 50)
            viewer.pointer("release", 1, "move", 100, 300)     # the drag is over
            self.assertEqual(viewer.close(), 0)       # handled after all that came before
        self.assertEqual(angles_drawn(viewer.calls), [(30, 0), (35, 10), (35, 20), (35, 30), (35, 40), (35, 50)])

    def test_events_between_frames_add_up_in_one_frame_and_never_wrap(self):
        with Viewer() as viewer:
            # A first turn, seen drawn: every event before it has been handled.
            viewer.pointer("move", 10, 200, "press", 1, "move", 11, 200)
            turned = viewer.wait_changed(viewer.first)
            # Held still, the viewer finds all 40 motions queued when it goes on.
            shown = viewer.frames_shown()
            with viewer.held():
                viewer.pointer(*[word for step in range(1, 41) for word in ("move", 11 + 18 * step, 200)])
            viewer.wait_frames(shown + 1)
            turned_twice = viewer.wait_drawn()
            shown = viewer.frames_shown()
            viewer.pointer("move", 71, 200, "release", 1)  # 660 back left
            # Drawn before the close: a close in the same batch of events
            # as the motion ends the viewer before it draws the motion.
            viewer.wait_frames(shown + 1)
            status = viewer.close()
            viewer.stop()
            self.assertEqual(status, 0, viewer.stderr)
        drawn = angles_drawn(viewer.calls)
        self.assertEqual(drawn, [(30, 0), (30, 1), (30, 721), (30, 61)])
        # Two whole turns about y show the same picture again.
        self.assertLessEqual(turned_twice.differing(turned), 60)

    def test_hiding_the_window_ends_a_drag_whose_release_it_cannot_see(self):
        with Viewer() as viewer:
            viewer.pointer("move", 100, 100, "press", 1)
            # Unmapped, the window loses the pointer grab: the release goes elsewhere.
            viewer.xdotool("windowunmap", "--sync", viewer.window)
            viewer.pointer("release", 1)
            viewer.xdotool("windowmap", "--sync", viewer.window)
            viewer.wait_drawn()
            viewer.pointer("move", 100, 100, "press", 3, "move", 300, 250)  # a right-button drag turns nothing,
            viewer.pointer("release", 3, "move", 100, 100, "press", 1, "move", 110, 100)  # a new left one does
            viewer.wait_changed(viewer.first)
            viewer.pointer("release", 1)
            self.assertEqual(viewer.close(), 0)
        drawn = angles_drawn(viewer.calls)
        self.assertEqual(set(drawn[:-1]), {(30, 0)})
        self.assertEqual(drawn[-1], (30, 10))


if __name__ == "__main__":
    runner.main()
