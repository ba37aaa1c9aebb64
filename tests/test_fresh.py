"""scripts/fresh, safe whatever ends it: its root goes, its mounts never
reach this machine (shown on shared mounts, as systemd makes them),
nothing it started outlives it, and runs beside each other leave each
other alone.  Run in scratch clones with a stand-in debootstrap (root
only).  That its status is the command's is in test_statuses."""
import os
import signal
import subprocess
import unittest

from support import runner
from support.deadlines import wait_for
from support.scratch import FreshClone


@unittest.skipUnless(os.geteuid() == 0, "scripts/fresh needs root")
class FreshScript(unittest.TestCase):
    def setUp(self):
        self.runs = FreshClone(self)
        self.fresh, self.roots = self.runs.fresh, self.runs.roots

    def start(self, command, output=subprocess.DEVNULL):
        """scripts/fresh running command, once command has begun in its root."""
        process = subprocess.Popen(["bash", os.path.join(self.runs.clone, "scripts", "fresh"),
                                    "touch /started; " + command],
                                   env=dict(os.environ, PATH=self.runs.tree.bin + os.pathsep + os.environ["PATH"]),
                                   stdin=subprocess.DEVNULL, stdout=output, stderr=subprocess.STDOUT)
        self.addCleanup(lambda: (process.kill(), process.wait()))
        root = wait_for(lambda: [root for root in self.roots() if os.path.isfile(os.path.join(root, "started"))],
                        timeout=60, what="the command to start in its root")[0]
        return process, root

    def test_the_root_goes_whatever_the_command_mounted_or_unmounted(self):
        for command in ("true", "false", "mount -t tmpfs scratch /tmp && touch /tmp/kept", "umount /dev/shm"):
            with self.subTest(command=command):
                got = self.fresh(command)
                self.assertIn(got[0], (0, 1), got[1])
                self.assertEqual(self.roots(), [])

    def test_a_failed_debootstrap_fails_the_run_and_leaves_neither_root_nor_log(self):
        status, output, _ = self.fresh("true", env={"DEBOOTSTRAP_FAILS": "yes"})
        self.assertEqual(status, 1)
        self.assertIn("Couldn't download packages", output)
        self.assertEqual(self.roots(), [])

    def test_killed_it_leaves_nothing_running_and_the_next_run_removes_its_root(self):
        marker = "61.%d" % os.getpid()  # the command's own sleep, to be found by
        process, root = self.start("mount -t tmpfs scratch /tmp && sleep " + marker)

        def running():
            found = []
            for pid in filter(str.isdigit, os.listdir("/proc")):
                try:
                    with open("/proc/%s/cmdline" % pid, "rb") as cmdline:
                        if cmdline.read() == b"sleep\0" + marker.encode() + b"\0":
                            found.append(pid)
                except OSError:
                    continue
            return found
        wait_for(running, timeout=10, what="the command's sleep to start")
        process.kill()
        process.wait()
        wait_for(lambda: not running(), timeout=10, what="the run's processes to end")
        self.assertEqual(self.fresh("true")[0], 0)
        self.assertEqual(self.roots(), [])

    def test_a_signal_ends_the_run_at_once_with_its_status_and_removes_its_root(self):
        for signal_number, status in ((signal.SIGTERM, 143), (signal.SIGINT, 130), (signal.SIGHUP, 129)):
            with self.subTest(signal=signal_number.name):
                process, root = self.start("sleep 60", output=subprocess.PIPE)
                process.send_signal(signal_number)
                said = process.communicate(timeout=10)[0].decode()
                self.assertEqual(process.returncode, status, said)
                self.assertNotIn("Killed", said)
                self.assertEqual(self.roots(), [])

    def test_two_runs_at_once_leave_each_other_s_root_alone(self):
        process, root = self.start("sleep 2")
        self.assertEqual(self.fresh("true")[0], 0)
        self.assertEqual(sorted(self.roots()), [root, root + ".lock", root + ".log"])  # its own alone gone
        self.assertEqual(process.wait(timeout=30), 0)
        self.assertEqual(self.roots(), [])

    def test_clones_reached_through_a_link_or_named_with_a_bracket(self):
        os.symlink(self.runs.clone, self.runs.tree.path("link"))
        bracketed = self.runs.make_clone("a[1]/clone")
        for clone in (self.runs.tree.path("link"), bracketed):
            with self.subTest(clone=clone):
                got = self.fresh("true", clone=clone)
                self.assertEqual(got[0], 0, got[1])
                self.assertEqual(self.roots(clone), [])

    def test_a_clone_whose_path_has_a_space_is_refused(self):
        spaced = self.runs.make_clone("a b/clone")
        status, output, _ = self.fresh("true", clone=spaced)
        self.assertEqual(status, 1)
        self.assertIn("space", output)
        self.assertFalse(os.path.exists(os.path.join(spaced, "build")))


if __name__ == "__main__":
    runner.main()
