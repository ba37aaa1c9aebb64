"""Turning the mug with a Spaceball, through freeglut's own X11 code: a
peer of ours plays the daemon (spaceball_peer)."""
import os
import shutil
import signal
import subprocess
import tempfile
import unittest

from support import runner
from support.build import SPACEBALL_PEER
from support.children import run, spawn
from support.deadlines import wait_for
from support.gltrace import angles_drawn
from support.spaceball import LIVE_DAEMON_ENV, Daemon, registered
from support.texts import NO_DAEMON
from support.viewer import Viewer

# Events the daemon sends, in order, and the angleY of the frame each one
# draws (None: no frame).  Button numbers are counted from 0 on the wire.
# freeglut drops a motion queued behind another, so each motion is seen
# handled before the next is sent: by its turn on screen, or, where it
# turns nothing, by the redraw of button 9 behind it.
SCRIPT = [
    (("motion", 0, 0, 0, 100, 0, 0), 50.0),      # half the first rotation value
    (("motion", 0, 0, 0, -30, 500, 500), 35.0),  # only the first counts
    (("press", 4), None),                        # button 5: spinning off
    (("motion", 0, 0, 0, 100, 0, 0), None),
    (("press", 8), 35.0),                        # button 9 redraws
    (("release", 8), None),                      # releases do nothing
    (("release", 4), None),
    (("press", 0), None),                        # button 1: on again
    (("motion", 0, 0, 0, 3, 0, 0), 36.5),
    (("press", 6), None),                        # button 7: off
    (("motion", 0, 0, 0, 100, 0, 0), None),
    (("press", 8), 36.5),
    (("press", 7), None),                        # button 8: on
    (("motion", 0, 0, 0, 4, 0, 0), 38.5),
    (("press", 8), 38.5),
    (("motion", 5, 5, 5, 0, 0, 0), None),        # no rotation: freeglut calls nothing
]


class Spaceball(unittest.TestCase):
    def test_daemon_events_turn_the_mug_about_y(self):
        daemon = Daemon()
        try:
            with Viewer(env=LIVE_DAEMON_ENV) as viewer:
                # freeglut names its window to the daemon when the callbacks are registered.
                self.assertEqual(daemon.say("app"), viewer.window)
                picture, last_angle = viewer.first, 0.0
                for (verb, *values), angle in SCRIPT:
                    shown = viewer.frames_shown()
                    self.assertEqual(daemon.say(verb, viewer.window, *values), "ok")
                    # Each frame is drawn before the next event is sent: a
                    # turn is seen on screen (which also shows every earlier
                    # event handled), a redraw in the frames shown.
                    if angle is not None and angle != last_angle:
                        picture, last_angle = viewer.wait_changed(picture), angle
                    elif angle is not None:
                        viewer.wait_frames(shown + 1)
                # Every event sent before it is handled before the close.
                self.assertEqual(viewer.close(), 0)
        finally:
            daemon.close()
        drawn = angles_drawn(viewer.calls)
        expected = [(30.0, 0.0)] + [(30.0, angle) for _, angle in SCRIPT if angle is not None]
        self.assertEqual(drawn, expected)


class DeadDaemon(unittest.TestCase):
    """A registration on the root window that names no live daemon."""

    def tearDown(self):
        run("xprop", "-root", "-remove", "CommandEvent")

    def assert_runs_without_spaceball(self, closed=()):
        with Viewer(traced=False, closed=closed) as viewer:
            self.assertIsNotNone(viewer.first.box())   # the first frame is drawn
            status = viewer.close()
            viewer.stop()
        self.assertEqual(status, 0, viewer.stderr)
        self.assertEqual(viewer.stderr, "" if 2 in closed else NO_DAEMON)

    def test_a_killed_spacenavd_leaves_the_viewer_running(self):
        if not shutil.which("spacenavd"):
            self.skipTest("spacenavd is not installed")
        with tempfile.TemporaryDirectory() as tmp:
            daemon = spawn(["spacenavd", "-d", "-l", os.path.join(tmp, "log")],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                wait_for(lambda: registered() or daemon.poll() is not None,
                         timeout=10, what="spacenavd to register on the root window")
                if daemon.poll() is not None:
                    self.skipTest("spacenavd could not start here (it needs root): status %d"
                                  % daemon.returncode)
            finally:
                daemon.send_signal(signal.SIGKILL)
                daemon.wait(timeout=10)
            with open(os.path.join(tmp, "log")) as log:
                self.assertTrue(registered(), "kill -9 leaves the registration behind; spacenavd said:\n"
                                + log.read() + run("xprop", "-root", "CommandEvent").stdout)
        self.assert_runs_without_spaceball()

    def test_a_daemon_that_dies_while_the_viewer_runs(self):
        daemon = Daemon()
        with Viewer(traced=False, env=LIVE_DAEMON_ENV) as viewer:
            self.assertEqual(daemon.say("app"), viewer.window)
            daemon.process.kill()  # its window goes; its registration stays
            daemon.process.wait(timeout=10)
            viewer.drag((100, 100), (150, 130))
            viewer.wait_changed(viewer.first)
            status = viewer.close()
            viewer.stop()
        self.assertTrue(registered())
        self.assertEqual(status, 0, viewer.stderr)
        self.assertEqual(viewer.stderr, NO_DAEMON)

    def test_started_without_standard_output_or_error(self):
        # Closed, the X connection would take their number and the report
        # of the stale registration would go into it.
        for closed in ((2,), (1,), (1, 2)):
            with self.subTest(closed=closed):
                self.assertEqual(run(SPACEBALL_PEER, "stale").stdout, "left\n")
                self.assert_runs_without_spaceball(closed)

    def test_a_registration_of_the_wrong_shape_is_no_daemon(self):
        for kind in ("stale", "empty", "string"):
            with self.subTest(registration=kind):
                self.assertEqual(run(SPACEBALL_PEER, kind).stdout, "left\n")
                self.assert_runs_without_spaceball()


if __name__ == "__main__":
    runner.main()
