"""Turning the mug with the mouse: real pointer events through XTest."""
import os
import signal
import unittest

from harness import Viewer, frame_angles, frames


class Drags(unittest.TestCase):
    def test_left_drag_turns_one_degree_per_pixel_and_nothing_else_does(self):
        with Viewer() as viewer:
            def move(x, y):
                viewer.xdotool("mousemove", "--window", viewer.window, x, y)
                viewer.pause()

            def button(action, number):
                viewer.xdotool(action, number)
                viewer.pause()

            move(100, 100)                # moving with no button held draws nothing,
            viewer.xdotool("key", "a", "q", "Escape", "Left", "space")  # nor do keys
            viewer.pause()
            button("mousedown", 1)        # nor does a press alone
            move(110, 105)                # 10 right, 5 down: (35, 10)
            button("mouseup", 1)
            for other in (2, 3):          # drags with the middle or right button
                button("mousedown", other)
                move(300, 40)
                button("mouseup", other)
            move(200, 200)
            button("mousedown", 1)
            move(210, 200)                # (35, 20)
            button("mousedown", 3)        # another button neither ends nor restarts it
            move(220, 200)                # (35, 30)
            button("mouseup", 3)
            move(230, 200)                # (35, 40)
            button("mousedown", 2)
            button("mouseup", 2)
            move(240, 200)                # (35, 50)
            button("mouseup", 1)
            move(100, 300)                # the drag is over
        drawn = [frame_angles(f) for f in frames(viewer.calls)]
        self.assertEqual(drawn, [(30, 0), (35, 10), (35, 20), (35, 30), (35, 40), (35, 50)])

    def test_events_between_frames_add_up_in_one_frame_and_never_wrap(self):
        with Viewer() as viewer:
            first = viewer.first
            viewer.xdotool("mousemove", "--window", viewer.window, 10, 200)
            viewer.xdotool("mousedown", 1)
            viewer.pause()
            # Held still, the viewer finds all 40 motions queued when it goes on.
            os.kill(viewer.process.pid, signal.SIGSTOP)
            for step in range(1, 41):
                viewer.xdotool("mousemove", "--window", viewer.window, 10 + 18 * step, 200)
            os.kill(viewer.process.pid, signal.SIGCONT)
            viewer.pause(0.5)
            turned_twice = viewer.wait_drawn()
            viewer.xdotool("mousemove", "--window", viewer.window, 70, 200)  # 660 back left
            viewer.pause()
            viewer.xdotool("mouseup", 1)
        drawn = [frame_angles(f) for f in frames(viewer.calls)]
        self.assertLess(len(drawn) - 1, 40)
        self.assertEqual(drawn[-2], (30, 720))
        self.assertEqual(drawn[-1], (30, 60))
        # Two whole turns about y show the first picture again.
        self.assertLessEqual(turned_twice.differing(first), 60)

    def test_hiding_the_window_ends_a_drag_whose_release_it_cannot_see(self):
        with Viewer() as viewer:
            viewer.xdotool("mousemove", "--window", viewer.window, 100, 100)
            viewer.xdotool("mousedown", 1)
            viewer.pause()
            # Unmapped, the window loses the pointer grab: the release goes elsewhere.
            viewer.xdotool("windowunmap", "--sync", viewer.window)
            viewer.xdotool("mouseup", 1)
            viewer.xdotool("windowmap", "--sync", viewer.window)
            viewer.wait_drawn()
            viewer.xdotool("mousemove", "--window", viewer.window, 100, 100)
            viewer.xdotool("mousedown", 3)                 # a right-button drag turns nothing
            viewer.pause()
            viewer.xdotool("mousemove", "--window", viewer.window, 300, 250)
            viewer.pause()
            viewer.xdotool("mouseup", 3)
            shown = viewer.wait_drawn()
        self.assertEqual({frame_angles(f) for f in frames(viewer.calls)}, {(30, 0)})
        self.assertEqual(shown.differing(viewer.first), 0)


if __name__ == "__main__":
    unittest.main()
