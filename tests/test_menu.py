"""The viewer started from the application menu, as a desktop starts it:
its entry opens a terminal (xterm, under openbox), where the dialogue's
answers are typed; the viewer's window opens with the mug asked for, and
closing it closes the terminal too.  A terminal closed before the answers
ends the program with it."""
import os
import subprocess
import tempfile
import unittest

from support import runner
from support.build import SOURCE, VESSORA
from support.children import adopt_orphans, run, wait_gone
from support.deadlines import wait_for
from support.pictures import EDGE_PIXELS, reference
from support.texts import APP_ID, ASK_THICKNESS, TITLE
from support.viewer import viewer_env, wait_drawn, windows_titled, xdotool
from support.xserver import XServer

ENTRY = os.path.join(SOURCE, "docs", APP_ID + ".desktop")
# Every key that typing the answers presses.
KEYS = ["0", "1", "2", "4", "Return"]


class FromTheMenu(unittest.TestCase):
    def setUp(self):
        adopt_orphans()
        # The terminals started, waited for once their server has gone.
        self.started = []
        self.addCleanup(lambda: [wait_gone(pid, 10, "the terminal") for pid in self.started])
        self.enterContext(XServer(managed=True))
        self.tmp = self.enterContext(tempfile.TemporaryDirectory(prefix="vessora-menu-"))
        # The terminal writes what it shows into a log, where the test reads
        # it.  It opens in the top left corner: centred, as openbox places it
        # otherwise, it covers a corner of where the viewer's window opens,
        # and hides it whenever openbox leaves the new window below the one
        # being typed in.
        self.log = os.path.join(self.tmp, "terminal.log")
        resources = os.path.join(self.tmp, "resources")
        with open(resources, "w") as out:
            out.write("XTerm*logging: true\nXTerm*logFile: %s\nXTerm*geometry: 80x24+0+0\n" % self.log)
        self.env = viewer_env(traced=False, env={
            "PATH": os.path.dirname(os.path.abspath(VESSORA)) + os.pathsep + os.environ["PATH"],
            "XENVIRONMENT": resources})
        # A key still down when its window goes stays held in the server.
        self.addCleanup(lambda: run("xdotool", "keyup", *KEYS, check=False))

    def shown(self):
        """What the terminal has shown so far."""
        try:
            with open(self.log, "rb") as log:
                return log.read().decode(errors="replace")
        except FileNotFoundError:
            return ""

    def launch(self):
        """Starts the menu entry; returns the terminal's window and process
        once the first question stands in it."""
        # What gio starts keeps its output, which is not waited for.
        with open(os.path.join(self.tmp, "gio.out"), "w+") as output:
            launched = subprocess.run(["gio", "launch", ENTRY], env=self.env, stdin=subprocess.DEVNULL,
                                      stdout=output, stderr=output, timeout=30)
            output.seek(0)
            self.assertEqual(launched.returncode, 0, output.read())
        def terminal_and_pid():
            """The terminal's window, once it names its process."""
            for window in run("xdotool", "search", "--class", "^xterm$", check=False).stdout.split():
                named = run("xdotool", "getwindowpid", window, check=False)
                if named.returncode == 0:
                    return window, int(named.stdout)
            return None
        terminal, pid = wait_for(terminal_and_pid, what="the terminal's window")
        self.started.append(pid)
        wait_for(lambda: ASK_THICKNESS in self.shown(), what="the first question in the terminal")
        return terminal, pid

    def type(self, terminal, text):
        xdotool("windowactivate", "--sync", terminal)
        xdotool("type", "--delay", "20", text)

    def test_the_answers_typed_open_the_viewer_and_its_close_closes_the_terminal(self):
        terminal, pid = self.launch()
        self.type(terminal, "0\n")
        wait_for(lambda: self.shown().count(ASK_THICKNESS) == 2, what="the question asked again")
        self.type(terminal, "1\n4\n12\n")
        window = wait_for(lambda: windows_titled(TITLE), what="the viewer's window")[0]
        shot = wait_drawn(window)
        self.assertLessEqual(shot.differing(reference("smallest")), EDGE_PIXELS)
        run("wmctrl", "-i", "-c", window)
        wait_gone(pid, 10, "the terminal")
        self.assertEqual(windows_titled(TITLE), [])

    def test_a_terminal_closed_before_the_answers_ends_the_program(self):
        terminal, pid = self.launch()
        with open("/proc/%d/task/%d/children" % (pid, pid)) as children:
            program = int(children.read().split()[0])
        self.assertEqual(os.readlink("/proc/%d/exe" % program), os.path.realpath(VESSORA))
        run("wmctrl", "-i", "-c", terminal)
        wait_gone(pid, 10, "the terminal")
        wait_gone(program, 10, "the program")
        self.assertEqual(windows_titled(TITLE), [])


if __name__ == "__main__":
    runner.main()
