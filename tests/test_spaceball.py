"""Turning the mug with a Spaceball, through freeglut's own X11 code: a
peer of ours plays the daemon (spaceball_peer)."""
import os
import subprocess
import unittest

from harness import Viewer, frame_angles, frames

PEER = os.environ.get("SPACEBALL_PEER", "build/tests/spaceball_peer")


class Daemon:
    """The peer, up before the viewer, as a real daemon would be."""

    def __init__(self):
        self.process = subprocess.Popen([PEER], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        text=True, bufsize=1)
        assert self.process.stdout.readline().strip() == "ready"

    def say(self, *words):
        self.process.stdin.write(" ".join(map(str, words)) + "\n")
        return self.process.stdout.readline().strip()

    def close(self):
        self.process.stdin.close()
        self.process.wait(timeout=10)
        self.process.stdout.close()


# Events the daemon sends, in order, and the angleY of the frame each one
# draws (None: no frame).  Button numbers are counted from 0 on the wire.
SCRIPT = [
    (("motion", 0, 0, 0, 100, 0, 0), 50.0),      # half the first rotation value
    (("motion", 0, 0, 0, -30, 500, 500), 35.0),  # only the first counts
    (("press", 4), None),                        # button 5: spinning off
    (("motion", 0, 0, 0, 100, 0, 0), None),
    (("release", 4), None),
    (("press", 0), None),                        # button 1: on again
    (("motion", 0, 0, 0, 3, 0, 0), 36.5),
    (("press", 6), None),                        # button 7: off
    (("motion", 0, 0, 0, 100, 0, 0), None),
    (("press", 7), None),                        # button 8: on
    (("motion", 0, 0, 0, 4, 0, 0), 38.5),
    (("press", 8), 38.5),                        # button 9 redraws
    (("release", 8), None),                      # releases do nothing
    (("motion", 5, 5, 5, 0, 0, 0), None),        # no rotation: freeglut calls nothing
]


class Spaceball(unittest.TestCase):
    def test_daemon_events_turn_the_mug_about_y(self):
        daemon = Daemon()
        try:
            with Viewer() as viewer:
                # freeglut names its window to the daemon when the callbacks are registered.
                self.assertEqual(daemon.say("app"), viewer.window)
                for (verb, *values), _ in SCRIPT:
                    self.assertEqual(daemon.say(verb, viewer.window, *values), "ok")
                    viewer.pause()
        finally:
            daemon.close()
        drawn = [frame_angles(f) for f in frames(viewer.calls)]
        expected = [(30.0, 0.0)] + [(30.0, angle) for _, angle in SCRIPT if angle is not None]
        self.assertEqual(drawn, expected)


if __name__ == "__main__":
    unittest.main()
