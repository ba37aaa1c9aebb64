"""scripts/fresh, safe whatever ends it: its root goes, its mounts never
reach this machine (shown on shared mounts, as systemd makes them),
nothing it started outlives it, and runs beside each other leave each
other alone.  Run in scratch clones with a stand-in mmdebstrap (root
only).  That its status is the command's is in test_statuses."""
import hashlib
import os
import shutil
import signal
import subprocess
import unittest

from support import runner
from support.deadlines import wait_for
from support.scratch import ROOT_WITH_NAMESPACES, WITHOUT_THEM, FreshClone


@unittest.skipUnless(ROOT_WITH_NAMESPACES, WITHOUT_THEM)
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

    def test_the_root_has_the_release_its_updates_and_its_security_archive(self):
        status, output = self.fresh("cat /etc/apt/sources.list")[:2]
        self.assertEqual(status, 0, output)
        for suite in ("bookworm", "bookworm-updates", "bookworm-security"):
            self.assertRegex(output, r"(?m)^deb \S+ %s main$" % suite)

    def test_the_root_goes_whatever_the_command_mounted_or_unmounted(self):
        for command in ("true", "false", "mount -t tmpfs scratch /tmp && touch /tmp/kept", "umount /proc"):
            with self.subTest(command=command):
                got = self.fresh(command)
                self.assertIn(got[0], (0, 1), got[1])
                self.assertEqual(self.roots(), [])

    def test_a_failed_mmdebstrap_fails_the_run_and_leaves_neither_root_nor_log(self):
        status, output, _ = self.fresh("true", env={"MMDEBSTRAP_FAILS": "yes"})
        self.assertEqual(status, 1)
        self.assertIn("Couldn't download packages", output)
        self.assertEqual(self.roots(), [])

    def test_the_packages_downloaded_are_kept_for_the_next_run_which_downloads_none(self):
        downloads = self.runs.tree.path("downloads")
        for _ in range(2):
            self.assertEqual(self.fresh("[ -e /var/cache/apt/archives/base.deb ]",
                                        env={"MMDEBSTRAP_DOWNLOADS": downloads})[0], 0)
        with open(downloads) as downloaded:
            self.assertEqual(downloaded.read(), "base.deb\n")
        self.assertEqual(self.roots(), [])
        # A run that makes its cache a link to a folder of this machine's
        # leaves nothing of that folder in the shared cache, though the
        # lists vouch for what is there.
        elsewhere = self.runs.tree.path("elsewhere")
        self.runs.tree.write("elsewhere/apt/archives/planted.deb", "")
        empty = hashlib.sha256(b"").hexdigest()
        self.assertEqual(self.fresh("rm -r /var/cache && ln -s %s /var/cache" % elsewhere,
                                    env={"LISTED": "base.deb=%s planted.deb=%s" % (empty, empty)})[0], 0)
        self.assertEqual(os.listdir(os.path.join(self.runs.clone, "build", "apt-cache")), ["base.deb"])

    def test_the_shared_cache_gives_and_takes_only_what_the_signed_lists_vouch_for(self):
        cache = os.path.join(self.runs.clone, "build", "apt-cache")
        listed = {"LISTED": " ".join("%s=%s" % (name, hashlib.sha256(content).hexdigest()) for name, content in
                                     (("base.deb", b""), ("other.deb", b"as Debian made it\n")))}
        self.assertEqual(self.fresh("true", env=listed)[0], 0)
        # A package changed in the cache (by an earlier root, say), its size
        # kept: removed, and said.
        with open(os.path.join(cache, "other.deb"), "wb") as changed:
            changed.write(b"as Debian made iT\n")
        downloads = self.runs.tree.path("downloads")
        # What the root writes through its own cache, and what it leaves
        # there that the lists give another hash or do not name at all.
        status, output, _ = self.fresh("echo planted >>/var/cache/apt/archives/base.deb && "
                                       "echo planted >/var/cache/apt/archives/unlisted.deb",
                                       env=dict(listed, MMDEBSTRAP_DOWNLOADS=downloads))
        self.assertEqual(status, 0, output)
        self.assertRegex(output, r"fresh: removed \S*/apt-cache/other.deb: its SHA-256 is not the one")
        self.assertFalse(os.path.exists(downloads), "base.deb, as the lists give it, came from the cache")
        self.assertEqual(sorted(os.listdir(cache)), ["base.deb"])
        self.assertEqual(os.path.getsize(os.path.join(cache, "base.deb")), 0)
        self.assertRegex(output, r"fresh: removed \S*/var/cache/apt/archives/base.deb: its SHA-256 is not the one")
        # Lists that cannot be fetched stop the run, and its root goes.
        status, output, _ = self.fresh("true", env={"LISTED": "unreachable"})
        self.assertEqual(status, 1, output)
        self.assertIn("fresh: apt could not fetch the signed lists", output)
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
        # The first run's command ends only when the test says so (/go in its
        # root), once the second run has come and gone.
        process, root = self.start("while [ ! -e /go ]; do sleep 0.05; done")
        self.assertEqual(self.fresh("true")[0], 0)
        self.assertEqual(sorted(self.roots()), [root, root + ".lock", root + ".log", root + ".sums"])  # its own alone
        open(os.path.join(root, "go"), "w").close()
        self.assertEqual(process.wait(timeout=30), 0)
        self.assertEqual(self.roots(), [])

    def test_its_inner_step_called_by_hand_is_refused_before_anything(self):
        # Called in a mount namespace of the test's own, which then says how
        # many mounts the step made at the target: none reach the machine.
        target = self.runs.tree.path("target")
        os.mkdir(target)
        by_hand = 'bash "$0" --inside "$1" root true http://127.0.0.1:9/debian 1; status=$?; ' \
                  'echo "mounts: $(grep -c " $1 " /proc/self/mountinfo)"; exit $status'
        done = subprocess.run(["unshare", "--mount", "--propagation", "private", "bash", "-c", by_hand,
                               os.path.join(self.runs.clone, "scripts", "fresh"), target],
                              stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=60,
                              env=dict(os.environ, PATH=self.runs.tree.bin + os.pathsep + os.environ["PATH"]))
        self.assertEqual(done.returncode, 2, done.stdout + done.stderr)
        self.assertIn("--inside is scripts/fresh's own step", done.stderr)
        self.assertEqual((done.stdout, os.listdir(target)), ("mounts: 0\n", []))

    def test_clones_reached_through_a_link_or_named_with_a_bracket(self):
        os.symlink(self.runs.clone, self.runs.tree.path("link"))
        bracketed = self.runs.make_clone("a[1]/clone")
        for clone in (self.runs.tree.path("link"), bracketed):
            with self.subTest(clone=clone):
                got = self.fresh("true", clone=clone)
                self.assertEqual(got[0], 0, got[1])
                self.assertEqual(self.roots(clone), [])

    def plant(self, name, target=None):
        """An entry named name in the clone's build/: a link to target, or
        (with no target) a folder of root's with a lock beside it that
        names it, as a run makes them; returns its path."""
        build = os.path.join(self.runs.clone, "build")
        os.makedirs(build, exist_ok=True)
        path = os.path.join(build, name)
        if target:
            os.symlink(target, path)
        else:
            os.mkdir(path)
            info = os.stat(path)
            with open(path + ".lock", "w") as lock:
                lock.write("%d:%d\n" % (info.st_dev, info.st_ino))
        return path

    def test_the_sweep_removes_only_roots_that_runs_made_and_names_the_rest(self):
        elsewhere = self.runs.tree.path("elsewhere")
        for path in (elsewhere, elsewhere + ".log", elsewhere + ".lock"):
            os.mkdir(path)
        users = {"a folder of a user's": self.plant("fresh.users")}
        os.chown(users["a folder of a user's"], 65534, 65534)
        users["a lock of a user's"] = self.plant("fresh.userslock")
        os.chown(users["a lock of a user's"] + ".lock", 65534, 65534)
        stale = self.plant("fresh.stale")
        # Anything of a user's in build/ refuses the clone before the sweep.
        status, output, _ = self.fresh("true")
        self.assertEqual(status, 1, output)
        self.assertIn("is not root's alone", output)
        for path in list(users.values()) + [stale]:
            self.assertTrue(os.path.lexists(path), path)
        for path in users.values():
            shutil.rmtree(path)
            os.remove(path + ".lock")
        left = {"a link to a folder elsewhere": self.plant("fresh.evil", elsewhere)}
        left["a folder with no lock"] = self.plant("fresh.nolock")
        os.remove(left["a folder with no lock"] + ".lock")
        left["a lock made for another folder"] = self.plant("fresh.other")
        with open(left["a lock made for another folder"] + ".lock", "w") as lock:
            lock.write("1:2\n")
        left["a link to a lock"] = self.plant("fresh.linkedlock")
        os.remove(left["a link to a lock"] + ".lock")
        os.symlink(elsewhere + ".lock", left["a link to a lock"] + ".lock")
        # A mount point, with a lock that names it, made in the run's namespace.
        mounted = os.path.join(self.runs.clone, "build", "fresh.mounted")
        os.mkdir(mounted)
        status, output, _ = self.fresh("true", env={"FIRST": 'mount -t tmpfs m "%s" && stat -c %%d:%%i "%s" >"%s.lock"'
                                                    % (mounted, mounted, mounted)})
        self.assertEqual(status, 0, output)
        self.assertIn("removed %s, left by an earlier run" % stale, output)
        self.assertFalse(os.path.lexists(stale) or os.path.lexists(stale + ".lock"))
        for path in (elsewhere, elsewhere + ".log", elsewhere + ".lock"):
            self.assertTrue(os.path.isdir(path), path)
        for case, path in dict(left, **{"a mount point": mounted}).items():
            with self.subTest(case):
                self.assertTrue(os.path.lexists(path), path)
                self.assertIn("%s is not a root that a run of this script made" % path, output)

    def test_root_in_a_clone_that_a_user_could_change_is_refused_before_anything_is_touched(self):
        elsewhere = self.runs.tree.path("elsewhere")
        os.mkdir(elsewhere)
        link = self.plant("fresh.evil", elsewhere)
        parent = self.runs.tree.path("open")
        os.mkdir(parent)
        os.chmod(parent, 0o777)
        grouped = self.runs.tree.path("grouped")
        os.mkdir(grouped)
        os.chown(grouped, 0, 65534)
        os.chmod(grouped, 0o775)
        cases = {"a clone of a user's": self.runs.clone, "a folder above it that all may write":
                 self.runs.make_clone("open/clone"),
                 "a folder above it that another group may write": self.runs.make_clone("grouped/clone")}
        subprocess.run(["chown", "-R", "65534:65534", self.runs.clone], check=True, timeout=30)
        for case, clone in cases.items():
            with self.subTest(case):
                status, output, _ = self.fresh("true", clone=clone)
                self.assertEqual(status, 1, output)
                self.assertIn("run it as root only in a clone that root owns", output)
                self.assertNotIn("a minimal Debian", output)
        self.assertTrue(os.path.islink(link) and os.path.isdir(elsewhere))
        self.assertFalse(os.path.exists(os.path.join(cases["a folder above it that all may write"], "build")))

    def test_a_build_folder_that_is_a_link_is_refused(self):
        elsewhere = self.runs.tree.path("elsewhere")
        os.mkdir(elsewhere)
        os.symlink(elsewhere, os.path.join(self.runs.clone, "build"))
        status, output, _ = self.fresh("true")
        self.assertEqual(status, 1, output)
        self.assertIn("build/ must be a folder of root's alone", output)
        self.assertEqual(os.listdir(elsewhere), [])

    def test_runs_started_at_once_all_pass(self):
        runs = [subprocess.Popen(["bash", os.path.join(self.runs.clone, "scripts", "fresh"), "true"],
                                 env=dict(os.environ, PATH=self.runs.tree.bin + os.pathsep + os.environ["PATH"]),
                                 stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
                for _ in range(8)]
        for run in runs:
            said = run.communicate(timeout=120)[0].decode()
            self.assertEqual(run.returncode, 0, said)
        self.assertEqual(self.roots(), [])

    def test_a_limit_that_is_no_number_is_refused_and_run_nowhere(self):
        planted = self.runs.tree.path("planted")
        for value in ("a[$(touch %s)]" % planted, "abc", "0", "1e3", "-5"):
            with self.subTest(value=value):
                status, output, _ = self.fresh("true", env={"FRESH_MINUTES": value})
                self.assertEqual(status, 1, output)
                self.assertIn("FRESH_MINUTES must be a whole number", output)
                self.assertFalse(os.path.exists(planted))

    def test_a_full_disk_is_said_as_such(self):
        small = self.runs.tree.path("small")
        os.mkdir(small)
        clone = os.path.join(small, "clone")
        status, output, _ = self.fresh("true", clone=clone, env={
            "MMDEBSTRAP_FILLS": "yes",
            "FIRST": 'mount -t tmpfs -o size=128m small "%s" && cp -a "%s" "%s"' % (small, self.runs.clone, clone)})
        self.assertEqual(status, 1, output)
        # Said when mmdebstrap fails (the disk had room before), though what
        # it said went to a log on the full disk.
        self.assertRegex(output, r"== a minimal Debian 12 .*\n(.*\n)*vessora: no space left on the device: %s\b"
                                 r".* has only 0 MB free" % small)

    # What the command checks in its root: CI and the project's own CI's
    # VESSORA_CI as the run was given them, the mark of a root made for the
    # run passing its own check (so the steps kept for such a root run
    # there), the limit in minutes on the timeout that holds it, and nothing
    # of this machine in sight (its old root unmounted, the scratch tree not
    # there).
    WHAT_REACHES_THE_ROOT = r"""
[ "${CI:-}" = "%(ci)s" ] || { echo "CI is '${CI:-}'"; exit 11; }
. scripts/library.sh && made_for_this_run || { echo "the mark fails its own check"; exit 16; }
[ "${VESSORA_CI:-}" = "%(ci)s" ] || { echo "VESSORA_CI is '${VESSORA_CI:-}'"; exit 15; }
limited=no
for line in /proc/[0-9]*/cmdline; do
    words=()
    while IFS= read -r -d '' word; do words+=("$word"); done <"$line" 2>/dev/null
    [ "${words[0]:-}" = timeout ] && [ "${words[2]:-}" = "%(seconds)s" ] && limited=yes
done
[ $limited = yes ] || { echo "no timeout of %(seconds)s s"; exit 12; }
shopt -s nullglob dotglob
left=(/.host/*)
[ ${#left[@]} -eq 0 ] || { echo "the machine's files: ${left[*]}"; exit 13; }
[ ! -e "%(tree)s" ] || { echo "the scratch tree"; exit 14; }
"""

    def test_what_reaches_the_root_is_ci_the_limit_and_nothing_of_the_machine(self):
        for ci, minutes in (("true", "2"), ("", "3")):
            with self.subTest(ci=ci, minutes=minutes):
                command = self.WHAT_REACHES_THE_ROOT % {"ci": ci, "seconds": int(minutes) * 60,
                                                        "tree": self.runs.tree.dir}
                status, output, _ = self.fresh(command, env={"CI": ci, "VESSORA_CI": ci, "FRESH_MINUTES": minutes})
                self.assertEqual(status, 0, output)

    def test_a_clone_whose_path_has_a_space_is_refused(self):
        spaced = self.runs.make_clone("a b/clone")
        status, output, _ = self.fresh("true", clone=spaced)
        self.assertEqual(status, 1)
        self.assertIn("space", output)
        self.assertFalse(os.path.exists(os.path.join(spaced, "build")))


if __name__ == "__main__":
    runner.main()
