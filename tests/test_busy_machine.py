"""The suite on a busy machine: with every X display from 0 to 63 taken
(abstract and file sockets and lock files alike, as other X servers would
hold them), the tests that choose a display run as ctest runs them, each
on a machine of its own (support/sandbox.py), and pass.  The machine here
is this test's own, so nothing of the real one is taken."""
import os
import socket
import subprocess
import sys
import unittest

from support import runner
from support.build import SOURCE
from support.compositors import KINDS

DISPLAYS = range(64)
# The tests that choose a display: Xvfb's, and each desktop's Xwayland (some
# of which pick among 0 to 32 themselves).
TESTS = [("test_private_servers.py",)] + [
    ("test_wayland.py", "UnderEachDesktop.test_first_frame_drag_and_close_under_" + kind)
    for kind in KINDS]
SANDBOX = [sys.executable, os.path.join(SOURCE, "tests", "support", "sandbox.py"), "run", "--display"]


def hold(display):
    """Takes display as an X server does, where it is free: its abstract
    and its file socket, and its lock naming a live process (this one)."""
    held = []
    for name in ("\0/tmp/.X11-unix/X%d" % display, "/tmp/.X11-unix/X%d" % display):
        taken = socket.socket(socket.AF_UNIX)
        try:
            taken.bind(name)
            taken.listen()
            held.append(taken)
        except OSError:  # held already, by this machine's own server
            taken.close()
    lock = "/tmp/.X%d-lock" % display
    if not os.path.exists(lock):
        with open(lock, "w") as out:
            out.write("%10d\n" % os.getpid())
    return held


class BusyMachine(unittest.TestCase):
    def test_the_tests_that_choose_a_display_pass_with_every_display_taken(self):
        if not os.environ.get("VESSORA_SANDBOXED"):
            self.skipTest(runner.NO_NAMESPACES + ": it takes displays only on a machine of its own")
        os.makedirs("/tmp/.X11-unix", exist_ok=True)
        held = [taken for display in DISPLAYS for taken in hold(display)]
        self.addCleanup(lambda: [taken.close() for taken in held])
        runs = [(test, subprocess.Popen(SANDBOX + [sys.executable, os.path.join(SOURCE, "tests", test[0]),
                                                   *test[1:]], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                        stderr=subprocess.STDOUT, text=True)) for test in TESTS]
        for test, run in runs:
            said = run.communicate(timeout=240)[0]
            with self.subTest(test=" ".join(test)):
                self.assertEqual(run.returncode, 0, said)


if __name__ == "__main__":
    runner.main()
