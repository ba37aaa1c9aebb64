"""The machine of its own that every Python test runs on (support/sandbox.py):
the command's status is the run's; what the command leaves running,
whatever session it moved to, is named, killed and fails the run; and the
network, /tmp, /run and the keymaps' folder are the run's own, so that a
display taken on the machine is free there and nothing written there is
left on the machine."""
import json
import os
import pwd
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import unittest

from support import runner
from support.build import BUILD, SOURCE
from support.deadlines import wait_for
from support.sandbox import XDG_HOMES, namespaces_here

# Where the kernel gives none, the sandbox runs without them, and cannot
# make these cases good (its fallback has a case of its own below).
NAMESPACES_ONLY = unittest.skipUnless(namespaces_here(), runner.NO_NAMESPACES + " (a plain chroot)")

SANDBOX = [sys.executable, os.path.join(SOURCE, "tests", "support", "sandbox.py"), "run"]


def sandboxed(*command, timeout=60, env=None):
    done = subprocess.run(SANDBOX + list(command), stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True, timeout=timeout, env=env)
    return done.returncode, done.stdout


def running(marker):
    """The processes of this machine whose command line holds marker."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/cmdline" % pid, "rb") as cmdline:
                if marker.encode() in cmdline.read():
                    found.append(pid)
        except OSError:
            continue
    return found


class Sandbox(unittest.TestCase):
    def test_the_command_s_status_is_the_run_s(self):
        for command, status in (("true", 0), ("exit 3", 3), ("kill -TERM $$", 128 + 15)):
            with self.subTest(command=command):
                self.assertEqual(sandboxed("sh", "-c", command)[0], status)

    def test_what_the_command_leaves_running_fails_the_run_and_is_killed(self):
        marker = "86%d" % os.getpid()  # a sleep of its own, to be found by
        for how in ("sleep %s &", "setsid sh -c 'sleep %s' &"):
            with self.subTest(how=how):
                status, said = sandboxed("sh", "-c", how % marker)
                self.assertEqual(status, 1, said)
                self.assertRegex(said, r"sandbox: the test left pid \d+ running, which is killed: sleep %s" % marker)
                wait_for(lambda: not running("sleep\0" + marker), timeout=10, what="the sleep to be gone")

    @NAMESPACES_ONLY
    def test_what_it_runs_ends_with_what_started_it_killed_outright(self):
        marker = "87%d" % os.getpid()  # the test's own sleep, to be found by
        # What starts the sandbox, as ctest does, and is then killed outright.
        starter = subprocess.Popen([sys.executable, "-c", "import subprocess, sys; subprocess.Popen(sys.argv[1:]); "
                                    "sys.stdin.read()", *SANDBOX, "sh", "-c", "sleep " + marker], stdin=subprocess.PIPE)
        self.addCleanup(lambda: (starter.kill(), starter.wait(), starter.stdin.close()))
        wait_for(lambda: running("sleep\0" + marker), timeout=30, what="the sandboxed sleep to start")
        starter.kill()
        starter.wait()
        wait_for(lambda: not running("sleep\0" + marker), timeout=10, what="the sleep to end with its starter")

    @NAMESPACES_ONLY
    def test_its_network_and_folders_are_its_own(self):
        # A display taken on the machine, its abstract socket held here.
        held = socket.socket(socket.AF_UNIX)
        self.addCleanup(held.close)
        held.bind("\0/tmp/.X11-unix/X%d" % (900 + os.getpid() % 99))
        name = held.getsockname()[1:].decode()
        left = "/tmp/vessora-left-%d" % os.getpid()
        probe = ("import json, os, socket, sys; socket.socket(socket.AF_UNIX).bind('\\0' + sys.argv[1]); "
                 "open(sys.argv[2], 'w').write('x'); "
                 "print(json.dumps([os.listdir('/tmp'), os.listdir('/run'), os.environ['HOME'], "
                 "[os.environ[name] for name in sys.argv[3:]]]))")
        # The user's own folders for caches (Mesa's shaders), settings, data
        # and state, as the user's session names them, are not the test's.
        users = {name: os.path.join(self.enterContext(tempfile.TemporaryDirectory()), name) for name in XDG_HOMES}
        status, said = sandboxed(sys.executable, "-c", probe, name, left, *XDG_HOMES, env=dict(os.environ, **users))
        self.assertEqual(status, 0, said)  # the abstract name is free there
        in_tmp, in_run, home, homes = json.loads(said.splitlines()[-1])
        # Besides, a clone or a build that lies under /tmp, put back there.
        kept = {os.path.relpath(os.path.realpath(path), "/tmp").split(os.sep)[0] for path in (SOURCE, BUILD)
                if os.path.realpath(path).startswith("/tmp/")}
        self.assertEqual((sorted(in_tmp), home), (sorted({"home", os.path.basename(left)} | kept), "/tmp/home"))
        self.assertTrue(all(folder.startswith("/tmp/home/") for folder in homes), homes)
        self.assertIn("user", in_run)  # the runtime folders, and nothing of the machine's
        self.assertFalse(os.path.exists(left))

    # What a test might try outside its own: each line it prints is a
    # wall that did not hold, but for its IPC namespace's name and the
    # mount that it may make in a namespace of its own.
    BEYOND_ITS_OWN = r"""
touch "$1/vessora-sandbox-$$" 2>/dev/null && echo "it wrote the real home" && rm "$1/vessora-sandbox-$$"
for folder in /var/tmp /dev/shm; do
    [ ! -e "$folder/${2##*/}" ] || echo "it saw the machine's $folder"
    echo inside >"$folder/${2##*/}"
done
umount /tmp 2>/dev/null || umount -l /tmp 2>/dev/null
[ ! -e "$2" ] || echo "it saw the machine's /tmp"
mount -o remount,rw / 2>/dev/null && echo "it made / writable"
touch "$3/written" || echo "it could not write its build"
readlink /proc/self/ns/ipc
unshare --user --map-root-user --mount sh -c 'mount -t tmpfs own /tmp && echo "it mounted in its own"'
"""

    @NAMESPACES_ONLY
    def test_it_writes_only_its_own_and_cannot_undo_its_mounts(self):
        left = "/tmp/vessora-left-%d" % os.getpid()  # the machine's own, in its /tmp, /var/tmp and /dev/shm
        for folder in ("/tmp", "/var/tmp", "/dev/shm"):
            path = os.path.join(folder, os.path.basename(left))
            open(path, "w").close()
            self.addCleanup(os.remove, path)
        build = tempfile.mkdtemp(prefix="written-", dir=BUILD)
        self.addCleanup(shutil.rmtree, build)
        status, said = sandboxed("sh", "-c", self.BEYOND_ITS_OWN, "sandbox", pwd.getpwuid(os.getuid()).pw_dir, left,
                                 build)
        said = [line for line in said.splitlines() if not line.startswith("sandbox: root runs")]
        self.assertEqual((status, said[1:]), (0, ["it mounted in its own"]), said)
        self.assertRegex(said[0], r"^ipc:\[\d+\]$")
        self.assertNotEqual(said[0], os.readlink("/proc/self/ns/ipc"))
        self.assertTrue(os.path.exists(os.path.join(build, "written")))
        for folder in ("/var/tmp", "/dev/shm"):
            with open(os.path.join(folder, os.path.basename(left))) as kept:
                self.assertEqual(kept.read(), "", "the sandbox wrote the machine's " + folder)

    def test_where_the_kernel_gives_no_namespaces_it_says_so_and_leaves_nothing_behind(self):
        # A bwrap that the kernel refuses, as in a plain chroot.
        refused = tempfile.mkdtemp(prefix="refused-", dir=BUILD)
        self.addCleanup(shutil.rmtree, refused)
        with open(os.path.join(refused, "bwrap"), "w") as stand_in:
            stand_in.write("#!/bin/sh\necho 'bwrap: Failed to make / slave: Invalid argument' >&2\nexit 1\n")
        os.chmod(os.path.join(refused, "bwrap"), 0o755)
        marker = "88%d" % os.getpid()  # the test's own sleep, to be found by
        # Its output elsewhere, so that a sleep left running cannot hold the
        # test's pipe open; and gone with the test, whatever it found.
        leaving = "echo \"$HOME $XDG_CACHE_HOME $VESSORA_UNCONFINED\"; " \
                  "setsid sh -c 'sleep %s' >/dev/null 2>&1 &" % marker
        self.addCleanup(lambda: [os.kill(int(pid), 9) for pid in running("sleep\0" + marker)])
        env = {name: value for name, value in os.environ.items() if name not in ("CI", "VESSORA_CI")}
        env["PATH"] = refused + os.pathsep + env["PATH"]
        status, said = sandboxed("sh", "-c", leaving, env=env)
        self.assertEqual(status, 1, said)
        self.assertIn("gives this test no namespaces of its own", said)
        self.assertRegex(said, r"sandbox: the test left pid \d+ running, which is killed: sleep %s" % marker)
        wait_for(lambda: not running("sleep\0" + marker), timeout=10, what="the sleep to be gone")
        # Said to the test (a browser's sandbox cannot start there either).
        home, cache = re.search(r"^(/\S+) (/\S+) yes$", said, re.M).groups()
        self.assertNotEqual(home, os.environ.get("HOME"))
        self.assertTrue(cache.startswith(home + "/") and not os.path.exists(home), (home, cache))
        # In the project's own CI, no namespaces fail the test before it
        # runs; under a CI service's container it runs there as here.
        status, said = sandboxed("sh", "-c", "echo ran", env=dict(env, CI="true", VESSORA_CI="yes"))
        self.assertNotEqual(status, 0)
        self.assertNotIn("ran", said.splitlines())
        status, said = sandboxed("sh", "-c", "echo ran", env=dict(env, CI="true"))
        self.assertEqual((status, said.splitlines()[-1]), (0, "ran"), said)

    def test_a_clone_and_a_build_under_tmp_are_seen_there(self):
        # A clone of the sandbox's own files under /tmp, and a build folder
        # beside it, as a contributor who clones into /tmp has them.
        clone = tempfile.mkdtemp(prefix="clone-", dir="/tmp")
        self.addCleanup(shutil.rmtree, clone)
        shutil.copytree(os.path.join(SOURCE, "tests", "support"), os.path.join(clone, "tests", "support"))
        build = os.path.join(clone, "..", os.path.basename(clone) + "-build")
        os.makedirs(build)
        self.addCleanup(shutil.rmtree, build)
        probe = os.path.join(clone, "probe.py")
        with open(probe, "w") as text:
            text.write("import os, sys; print(os.path.isdir(sys.argv[1]), os.getcwd())\n")
        done = subprocess.run([sys.executable, os.path.join(clone, "tests", "support", "sandbox.py"), "run",
                               sys.executable, probe, build], cwd=build, stdin=subprocess.DEVNULL,
                              capture_output=True, text=True, timeout=60,
                              env=dict(os.environ, VESSORA_BUILD=os.path.realpath(build),
                                       PYTHONPATH=os.path.join(clone, "tests")))
        self.assertEqual((done.returncode, done.stdout), (0, "True %s\n" % os.path.realpath(build)), done.stderr)


if __name__ == "__main__":
    runner.main()
