"""Whole sessions as a user has them: nothing on standard error, and no
OpenGL error anywhere in the calls the viewer makes."""
import os
import re
import tempfile
import unittest

from support import runner
from support.children import run
from support.gltrace import gl_errors
from support.sessions import traced_session
from support.spaceball import LIVE_DAEMON_ENV, Daemon
from support.texts import ASK_HEIGHT, ASK_RADIUS, ASK_THICKNESS, SMALLEST, LARGEST
from support.viewer import Viewer


class QuietSession(unittest.TestCase):
    def test_dialogue_drag_spaceball_and_close_write_nothing_to_standard_error(self):
        daemon = Daemon()
        try:
            with Viewer("0\n2\n10\n20\n", traced=False, env=LIVE_DAEMON_ENV) as viewer:
                viewer.drag((100, 100), (140, 120), (90, 60))
                self.assertEqual(daemon.say("app"), viewer.window)
                self.assertEqual(daemon.say("motion", viewer.window, 0, 0, 0, 40, 0, 0), "ok")
                self.assertEqual(daemon.say("press", viewer.window, 8), "ok")
                status = viewer.close()
                viewer.stop()
        finally:
            daemon.close()
        self.assertEqual(status, 0, viewer.stderr)
        self.assertEqual(viewer.stdout, ASK_THICKNESS * 2 + ASK_RADIUS + ASK_HEIGHT)
        self.assertEqual(viewer.stderr, "")


class NoGLErrors(unittest.TestCase):
    def test_smallest_and_largest_mug_replay_without_an_error(self):
        for answers in (SMALLEST, LARGEST):
            with self.subTest(answers=answers), tempfile.TemporaryDirectory() as tmp:
                trace = os.path.join(tmp, "session.trace")
                traced_session(answers, trace)
                self.assertEqual(gl_errors(trace), [])
                if answers == SMALLEST:
                    self.assert_the_check_sees_a_stack_underflow(trace, tmp)

    def assert_the_check_sees_a_stack_underflow(self, trace, tmp):
        """The same call stream without the set-up's push: the first frame's
        pop then finds the viewing matrix alone on the stack."""
        dump = run("apitrace", "dump", "--call-nos=yes", trace, timeout=120).stdout
        end_list = int(re.search(r"^(\d+) glEndList\(\)", dump, re.M).group(1))
        push = min(int(n) for n in re.findall(r"^(\d+) glPushMatrix\(\)", dump, re.M)
                   if int(n) > end_list)
        cut = os.path.join(tmp, "cut.trace")
        run("apitrace", "trim", "--calls=0-%d,%d-999999999" % (push - 1, push + 1), "-o", cut, trace,
            timeout=120)
        errors = gl_errors(cut)
        self.assertTrue(errors and all("GL_STACK_UNDERFLOW" in e for e in errors), errors)


if __name__ == "__main__":
    runner.main()
