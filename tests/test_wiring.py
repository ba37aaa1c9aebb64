"""The suite's own wiring: every script keeps the status of each of its
steps, the package lists agree with what the tests look for, and the
commands CI runs (.ci/run, scripts/fresh, scripts/test) fail when any step
fails.  The scripts run here for real, in scratch trees inside the build,
with stand-ins for the commands they call."""
import os
import re
import shutil
import signal
import stat
import subprocess
import tempfile
import unittest

from support import runner
from support.deadlines import wait_for

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.environ["VESSORA_BUILD"]
SCRIPTS = sorted([os.path.join("scripts", name) for name in os.listdir(os.path.join(TOP, "scripts"))] +
                 [".ci/run"])

# A stand-in for any command: it logs its command line and fails (status
# 7) when that line begins with what STANDIN_FAIL says; as dpkg-query it
# finds every package installed, as dpkg-buildpackage and sbuild it leaves
# an empty package, and as sudo it runs its command (with the stand-ins on
# PATH).
STANDIN = r"""#!/bin/bash
[ "${0##*/}" = sudo ] && exec "$@"
line="${0##*/} $*"
echo "$line" >>"$STANDIN_LOG"
if [ -n "${STANDIN_FAIL:-}" ] && [[ $line == "$STANDIN_FAIL"* ]]; then exit 7; fi
[ "${0##*/}" = dpkg-query ] && printf 'install ok installed'
[ "${0##*/}" = dpkg-buildpackage ] && : >../vessora_stand-in.deb
if [ "${0##*/}" = sbuild ]; then
    for arg; do [[ $arg != --build-dir=* ]] || : >"${arg#--build-dir=}/vessora_stand-in.deb"; done
fi
exit 0
"""


def packages(name):
    """A list of scripts/packages.sh, as a set."""
    listed = subprocess.run(["bash", "-c", '. scripts/packages.sh && echo "$%s"' % name], cwd=TOP,
                            capture_output=True, text=True, check=True).stdout
    return set(listed.split())


class Scratch:
    """A scratch tree inside the build, with stand-ins on its PATH."""

    def __init__(self, test):
        self.dir = tempfile.mkdtemp(prefix="wiring-", dir=BUILD)
        test.addCleanup(shutil.rmtree, self.dir, ignore_errors=True)
        self.bin = os.path.join(self.dir, "bin")
        os.mkdir(self.bin)
        self.log = os.path.join(self.dir, "log")

    def copy(self, *paths):
        for path in paths:
            os.makedirs(os.path.join(self.dir, os.path.dirname(path)), exist_ok=True)
            shutil.copy2(os.path.join(TOP, path), os.path.join(self.dir, path))

    def write(self, path, text):
        path = os.path.join(self.dir, path)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as out:
            out.write(text)
        os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR | stat.S_IXGRP | stat.S_IXOTH)

    def stand_in(self, *names):
        for name in names:
            self.write(os.path.join("bin", name), STANDIN)

    def run(self, *command, env=None):
        """Runs command in the tree; returns (status, output, the stand-ins' log lines)."""
        if os.path.exists(self.log):
            os.remove(self.log)
        full_env = dict(os.environ, PATH=self.bin + os.pathsep + os.environ["PATH"], STANDIN_LOG=self.log)
        full_env.pop("CI", None)
        full_env.pop("VESSORA_THROWAWAY_ROOT", None)
        full_env.update(env or {})
        done = subprocess.run(command, cwd=self.dir, env=full_env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=120)
        logged = open(self.log).read().splitlines() if os.path.exists(self.log) else []
        return done.returncode, done.stdout, logged


class ShellOptions(unittest.TestCase):
    def test_every_script_stops_at_its_first_failure(self):
        for script in SCRIPTS:
            with self.subTest(script=script), open(os.path.join(TOP, script)) as text:
                lines = text.read().splitlines()
                says_why_not = any(re.match(r"#.*-euo pipefail", line) for line in lines)
                self.assertTrue("set -euo pipefail" in lines or says_why_not,
                                "%s neither sets -euo pipefail nor says why not" % script)


class PackageLists(unittest.TestCase):
    def test_what_the_tests_look_for_is_installed(self):
        with open(os.path.join(BUILD, "tool_packages.txt")) as tools:
            needed = {line.split(":")[1] for line in tools.read().split()}
        self.assertEqual(needed - packages("TEST_PACKAGES"), set(), "not in TEST_PACKAGES")

    def test_the_readme_installs_the_same_packages(self):
        with open(os.path.join(TOP, "README.md")) as readme:
            lines = re.findall(r"apt-get install --no-install-recommends ([^#\n]+)", readme.read())
        named = [set(line.split()) for line in lines]
        self.assertIn(packages("VIEWER_PACKAGES"), named)
        self.assertIn(packages("TEST_PACKAGES"), named)
        listed = set().union(*(packages(name) for name in ("VIEWER_PACKAGES", "TEST_PACKAGES", "PACKAGE_PACKAGES")))
        self.assertEqual(set().union(*named) - listed, set(), "named in the README, in no list of packages.sh")


class DebianPackage(unittest.TestCase):
    def test_its_build_depends_are_the_viewer_s_build_packages(self):
        with open(os.path.join(TOP, "debian", "control")) as control:
            field = re.search(r"^Build-Depends:((?:.*\n)(?:[ \t].*\n)*)", control.read(), re.M).group(1)
        depends = {re.sub(r"\s*\(.*\)", "", name).strip() for name in field.split(",") if name.strip()}
        self.assertEqual(depends - {"debhelper-compat"}, packages("BUILD_PACKAGES"))

    def test_its_changelog_is_the_project_s(self):
        with open(os.path.join(TOP, "CHANGELOG")) as ours, open(os.path.join(TOP, "debian", "changelog")) as its:
            self.assertEqual(its.read(), ours.read())


class SamePackages(unittest.TestCase):
    """The comparison of two builds' packages, which must be able to fail."""

    def compare(self, first, second):
        tree = Scratch(self)
        tree.copy("scripts/packages.sh")
        for name, packages in (("a", first), ("b", second)):
            os.makedirs(os.path.join(tree.dir, name))
            for package, content in packages.items():
                with open(os.path.join(tree.dir, name, package), "w") as out:
                    out.write(content)
        return tree.run("bash", "-c", ". scripts/packages.sh && same_packages a b")[:2]

    def test_packages_that_differ_or_are_missing_fail_it(self):
        self.assertEqual(self.compare({"v_1.deb": "x"}, {"v_1.deb": "x"})[0], 0)
        status, said = self.compare({"v_1.deb": "x"}, {"v_1.deb": "y"})
        self.assertEqual(status, 1)
        self.assertIn("v_1.deb differs between two builds", said)
        self.assertEqual(self.compare({"v_1.deb": "x"}, {})[0], 1)
        self.assertEqual(self.compare({}, {})[0], 1)


class AptLock(unittest.TestCase):
    """apt-get update, which fails at once while another apt holds the
    package lists' lock, is tried again until the lock is free."""

    APT = r"""#!/bin/bash
echo "apt-get $*" >>"$STANDIN_LOG"
calls=$(wc -l <"$STANDIN_LOG")
if [ "$calls" -le "${BUSY_CALLS:-0}" ]; then
    echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 1 (apt-get)" >&2
    exit 100
fi
[ -z "${BROKEN:-}" ] || { echo "E: The repository is not signed." >&2; exit 100; }
"""

    def update(self, **env):
        tree = Scratch(self)
        tree.copy("scripts/packages.sh")
        tree.write("bin/apt-get", self.APT)
        status, output, calls = tree.run("bash", "-c", ". scripts/packages.sh && apt_update apt-get", env=env)
        return status, output, len(calls)

    def test_the_update_waits_for_the_lock_then_fails_naming_it(self):
        self.assertEqual(self.update(BUSY_CALLS="2")[::2], (0, 3))
        status, output, calls = self.update(BUSY_CALLS="99", APT_LOCK_SECONDS="1")
        self.assertEqual(status, 1)
        self.assertIn("another apt held the package lists' lock for 1 s", output)

    def test_any_other_failure_fails_at_once(self):
        status, output, calls = self.update(BROKEN="yes")
        self.assertEqual((status, calls), (1, 1))
        self.assertIn("not signed", output)


class CiRun(unittest.TestCase):
    def test_a_failing_step_fails_ci(self):
        tree = Scratch(self)
        tree.copy(".ci/run")
        tree.write("scripts/fresh", '#!/bin/bash\nprintf "%s" "$*" >"$(dirname "$0")/../command"\nexit ${FRESH_STATUS:-0}\n')
        self.assertEqual(tree.run("bash", ".ci/run", env={"FRESH_STATUS": "5"})[0], 5)
        self.assertEqual(tree.run("bash", ".ci/run")[0], 0)
        with open(os.path.join(tree.dir, "command")) as command:
            command = command.read()
        tree.stand_in("test", "windows")
        os.replace(os.path.join(tree.bin, "test"), os.path.join(tree.dir, "scripts", "test"))
        os.replace(os.path.join(tree.bin, "windows"), os.path.join(tree.dir, "scripts", "windows"))
        cases = [("", 0, ["test", "windows"]), ("test", 7, ["test"]), ("windows", 7, ["test", "windows"])]
        for failing, status, ran in cases:
            with self.subTest(failing=failing):
                got = tree.run("bash", "-c", command, env={"STANDIN_FAIL": failing})
                self.assertEqual((got[0] != 0, [line.split()[0] for line in got[2]]), (status != 0, ran), got[1])


class TestScript(unittest.TestCase):
    """scripts/test, with stand-ins for the build, the test runner, the
    fuzzer and the package's tools."""

    STEPS = ["cmake -S . -B build/test", "cmake --build build/test", "ctest --test-dir build/test",
             "cmake -S . -B build/asan", "cmake --build build/asan", "ctest --test-dir build/asan",
             "fuzz --execs"]
    PACKAGE_STEPS = ["git ls-files", "dpkg-buildpackage -us -uc", "git ls-files", "dpkg-buildpackage -us -uc -b",
                     "usermod --add-subuids", "mmdebstrap", "sbuild", "python3 tests/tools/package_check.py",
                     "autopkgtest", "apt-get remove"]

    def setUp(self):
        self.tree = Scratch(self)
        self.tree.copy("scripts/test", "scripts/packages.sh")
        self.tree.stand_in("dpkg-query", "cmake", "ctest", "git", "dpkg-buildpackage", "usermod", "mmdebstrap", "sbuild",
                           "python3", "autopkgtest", "apt-get", "sudo", "fuzz")
        os.replace(os.path.join(self.tree.bin, "fuzz"), os.path.join(self.tree.dir, "scripts", "fuzz"))

    def steps(self, env=None):
        status, output, logged = self.tree.run("bash", "scripts/test", env=env)
        steps = set(self.STEPS + self.PACKAGE_STEPS)
        # Each line as the longest step it begins with.
        return status, output, [max((step for step in steps if line.startswith(step)), key=len) for line in logged
                                if any(line.startswith(step) for step in steps)]

    def test_every_step_runs_in_order(self):
        status, output, ran = self.steps()
        self.assertEqual((status, ran), (0, self.STEPS), output)
        self.assertIn("the package check is skipped", output)
        status, output, ran = self.steps({"VESSORA_THROWAWAY_ROOT": "yes"})
        self.assertEqual((status, ran), (0, self.STEPS + self.PACKAGE_STEPS), output)

    def test_a_failing_step_fails_the_run_and_nothing_after_it_runs(self):
        steps = self.STEPS + self.PACKAGE_STEPS
        for i, step in enumerate(steps):
            if step in steps[:i]:  # fails where it first comes
                continue
            with self.subTest(failing=step):
                status, output, ran = self.steps({"STANDIN_FAIL": step, "VESSORA_THROWAWAY_ROOT": "yes"})
                self.assertNotEqual(status, 0, output)
                self.assertEqual(ran, steps[:i + 1], output)

    def test_under_ci_a_skipped_package_check_fails_the_run(self):
        status, output, ran = self.steps({"CI": "true"})
        self.assertNotEqual(status, 0)
        self.assertIn("the package check is skipped", output)


@unittest.skipUnless(os.geteuid() == 0, "only root can be root in another user's clone")
class RootInAUsersClone(unittest.TestCase):
    def test_a_script_run_as_root_in_a_users_clone_refuses_before_it_builds(self):
        tree = Scratch(self)
        tree.copy("scripts/run", "scripts/packages.sh")
        tree.stand_in("dpkg-query", "cmake")
        os.chown(tree.dir, 65534, 65534)  # nobody's clone
        status, output, logged = tree.run("bash", "scripts/run", env={"DISPLAY": ":0"})
        self.assertEqual((status, logged), (1, []), output)
        self.assertIn("not as root", output)


def mount_table():
    """This process's mounts, without their ids (which a remount renews)."""
    with open("/proc/self/mountinfo") as table:
        return sorted(" ".join(line.split()[3:]) for line in table)


@unittest.skipUnless(os.geteuid() == 0, "scripts/fresh needs root")
class FreshScript(unittest.TestCase):
    """scripts/fresh in scratch clones, with a stand-in debootstrap that
    makes a root of this machine's own bash and a few programs.  Every
    case leaves this machine's mount table as it found it."""

    DEBOOTSTRAP = r"""#!/bin/bash
set -euo pipefail
root=${@: -2:1}
[ -z "${DEBOOTSTRAP_FAILS:-}" ] || { echo "E: Couldn't download packages" >&2; exit 1; }
mkdir -p "$root"/{etc,proc,sys,dev,src,usr/bin,usr/lib,usr/lib64,tmp,root}
echo root:x:0:0:root:/root:/bin/bash >"$root/etc/passwd"
echo root:x:0: >"$root/etc/group"
for link in bin lib lib64; do ln -s usr/$link "$root/$link"; done
for program in bash env setpriv sleep touch mount umount; do
    path=$(command -v $program)
    cp "$path" "$root/usr/bin/"
    for library in $(ldd "$path" | grep -o '/[^ ]*'); do
        mkdir -p "$root$(dirname "$library")"
        cp -n "$library" "$root$library"
    done
done
"""

    def setUp(self):
        self.tree = Scratch(self)
        self.tree.write("bin/debootstrap", self.DEBOOTSTRAP)
        self.clone = self.make_clone("clone")
        mounts = mount_table()
        self.addCleanup(lambda: self.assertEqual(mount_table(), mounts, "the mount table changed"))

    def make_clone(self, path):
        clone = os.path.join(self.tree.dir, path)
        subprocess.run(["git", "clone", "--quiet", TOP, clone], check=True, timeout=60)
        for script in ("scripts/fresh", "scripts/packages.sh"):
            shutil.copy2(os.path.join(TOP, script), os.path.join(clone, script))
        return clone

    # Runs scripts/fresh (its path, then its arguments) in a mount namespace
    # of the test's own, where the scratch tree is a shared mount, as
    # systemd makes every mount: a mount of the run's that propagated back
    # would show in this namespace's mount table, which must not change.
    # The mount that holds the tree is made private first, in this
    # namespace alone, so that nothing of the test's reaches the machine.
    ON_SHARED_MOUNTS = r"""
set -e
mount --make-rprivate "$(findmnt --noheadings --output TARGET --target "$0")"
mount --bind "$0" "$0"
mount --make-rshared "$0"
set +e
table() { cut -d' ' -f3- /proc/self/mountinfo | sort; }
before=$(table)
status=0
bash "$@" || status=$?
[ "$(table)" = "$before" ] || { echo "the mounts that propagated back:"; diff <(echo "$before") <(table); exit 99; }
exit $status
"""

    def fresh(self, *command, clone=None, env=None):
        return self.tree.run("unshare", "--mount", "--propagation", "unchanged", "bash", "-c", self.ON_SHARED_MOUNTS,
                             self.tree.dir, os.path.join(clone or self.clone, "scripts", "fresh"), *command, env=env)

    def start(self, command, output=subprocess.DEVNULL):
        """scripts/fresh running command, once command has begun in its root."""
        process = subprocess.Popen(["bash", os.path.join(self.clone, "scripts", "fresh"), "touch /started; " + command],
                                   env=dict(os.environ, PATH=self.tree.bin + os.pathsep + os.environ["PATH"]),
                                   stdin=subprocess.DEVNULL, stdout=output, stderr=subprocess.STDOUT)
        self.addCleanup(lambda: (process.kill(), process.wait()))
        root = wait_for(lambda: [root for root in self.roots() if os.path.isfile(os.path.join(root, "started"))],
                        timeout=60, what="the command to start in its root")[0]
        return process, root

    def roots(self, clone=None):
        """What runs have left in the clone's build/: roots, their locks and logs."""
        build = os.path.join(clone or self.clone, "build")
        return [os.path.join(build, name) for name in os.listdir(build)
                if name.startswith("fresh.")] if os.path.isdir(build) else []

    def test_the_command_s_status_is_the_run_s_and_the_root_goes(self):
        for command, status in (("true", 0), ("false", 1), ("exit 3", 3),
                                ("mount -t tmpfs scratch /tmp && touch /tmp/kept", 0), ("umount /dev/shm", 0)):
            with self.subTest(command=command):
                got = self.fresh(command)
                self.assertEqual(got[0], status, got[1])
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
        os.symlink(self.clone, os.path.join(self.tree.dir, "link"))
        bracketed = self.make_clone("a[1]/clone")
        for clone in (os.path.join(self.tree.dir, "link"), bracketed):
            with self.subTest(clone=clone):
                got = self.fresh("true", clone=clone)
                self.assertEqual(got[0], 0, got[1])
                self.assertEqual(self.roots(clone), [])

    def test_a_clone_whose_path_has_a_space_is_refused(self):
        spaced = self.make_clone("a b/clone")
        status, output, _ = self.fresh("true", clone=spaced)
        self.assertEqual(status, 1)
        self.assertIn("space", output)
        self.assertFalse(os.path.exists(os.path.join(spaced, "build")))


if __name__ == "__main__":
    runner.main()
