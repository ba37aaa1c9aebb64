"""Every status reaches CI: each script stops at its first failure, and the
commands CI runs (.ci/run, scripts/fresh, scripts/test) fail when any of
their steps fails, scripts/test whatever its shell options.  .ci/run runs
these first (through scripts/check-statuses), in seconds, before the long
run whose verdict they guard; the suite runs them too.  The scripts run
here for real, in scratch trees inside the build, with stand-ins for the
commands they call."""
import os
import re
import unittest

from support import runner
from support.build import SOURCE
from support.scratch import TOKEN, FreshClone, Scratch

SCRIPTS = sorted([os.path.join("scripts", name) for name in os.listdir(os.path.join(SOURCE, "scripts"))] +
                 [".ci/run"])


class ShellOptions(unittest.TestCase):
    def test_every_script_stops_at_its_first_failure(self):
        for script in SCRIPTS:
            with self.subTest(script=script), open(os.path.join(SOURCE, script)) as text:
                lines = text.read().splitlines()
                says_why_not = any(re.match(r"#.*-euo pipefail", line) for line in lines)
                self.assertTrue("set -euo pipefail" in lines or says_why_not,
                                "%s neither sets -euo pipefail nor says why not" % script)


class CiRun(unittest.TestCase):
    """.ci/run: these checks first, then scripts/fresh with the command that
    runs the suite and the Windows check; each status is CI's."""

    def setUp(self):
        self.tree = Scratch(self)
        self.tree.copy(".ci/run")
        self.tree.stand_in("check-statuses", at="scripts/check-statuses")
        self.tree.stand_in("fresh", at="scripts/fresh")

    def test_the_checks_come_first_and_every_status_is_ci_s(self):
        for failing, ran in (("", ["check-statuses", "fresh"]), ("check-statuses", ["check-statuses"]),
                             ("fresh", ["check-statuses", "fresh"])):
            with self.subTest(failing=failing):
                status, output, logged = self.tree.run("bash", ".ci/run", env={"STANDIN_FAIL": failing})
                self.assertEqual((status != 0, [line.split()[0] for line in logged]), (bool(failing), ran), output)

    def test_the_command_it_gives_fresh_fails_when_a_step_fails(self):
        logged = self.tree.run("bash", ".ci/run")[2]
        command = logged[-1].split(" ", 1)[1]
        self.tree.stand_in("test", at="scripts/test")
        self.tree.stand_in("windows", at="scripts/windows")
        for failing, ran in (("", ["test", "windows"]), ("test", ["test"]), ("windows", ["test", "windows"])):
            with self.subTest(failing=failing):
                status, output, logged = self.tree.run("bash", "-c", command, env={"STANDIN_FAIL": failing})
                self.assertEqual((status != 0, [line.split()[0] for line in logged]), (bool(failing), ran), output)


class TestScript(unittest.TestCase):
    """scripts/test, with stand-ins for the build, the test runner, the
    fuzzer and the package's tools."""

    STEPS = ["cmake -S . -B build/test", "cmake --build build/test", "ctest --test-dir build/test",
             "cmake -S . -B build/asan", "cmake --build build/asan", "ctest --test-dir build/asan",
             "fuzz --execs"]
    PACKAGE_STEPS = ["git ls-files", "dpkg-buildpackage -us -uc", "git ls-files", "dpkg-buildpackage -us -uc -b",
                     "usermod --add-subuids", "mmdebstrap", "sbuild", "python3 tests/tools/package_check.py",
                     "autopkgtest", "apt-get remove"]
    # What an edit might leave of the script's shell options: its status
    # must not rest on them.
    OPTIONS = ("set -euo pipefail", "set -uo pipefail", "")

    def setUp(self):
        self.tree = Scratch(self)
        self.tree.copy("scripts/test", "scripts/packages.sh")
        self.tree.stand_in("dpkg-query", "cmake", "ctest", "git", "dpkg-buildpackage", "usermod", "mmdebstrap", "sbuild",
                           "python3", "autopkgtest", "apt-get", "sudo")
        self.tree.stand_in("fuzz", at="scripts/fuzz")

    def steps(self, env=None, mark=None):
        status, output, logged = self.tree.run("bash", "scripts/test", env=env, mark=mark)
        steps = set(self.STEPS + self.PACKAGE_STEPS)
        # Each line as the longest step it begins with.
        return status, output, [max((step for step in steps if line.startswith(step)), key=len) for line in logged
                                if any(line.startswith(step) for step in steps)]

    def in_a_root_made_for_the_run(self, env=None, mark=None):
        """The steps, where scripts/fresh's mark and its token say this is a
        root made for this run (as root alone can show: a mount namespace
        of the test's own holds the mark)."""
        if os.geteuid() != 0:
            self.skipTest("only root can show a root made for the run")
        return self.steps(dict(env or {}, VESSORA_THROWAWAY_ROOT=TOKEN), mark or {})

    def test_every_step_runs_in_order(self):
        status, output, ran = self.steps()
        self.assertEqual((status, ran), (0, self.STEPS), output)
        self.assertIn("the package check is skipped", output)
        status, output, ran = self.in_a_root_made_for_the_run()
        self.assertEqual((status, ran), (0, self.STEPS + self.PACKAGE_STEPS), output)

    def test_without_the_mark_of_a_root_made_for_the_run_no_root_step_runs(self):
        cases = [("a variable alone", {"VESSORA_THROWAWAY_ROOT": "yes"}, None),
                 ("a token alone", {"VESSORA_THROWAWAY_ROOT": TOKEN}, None)]
        if os.geteuid() == 0:
            cases += [("another run's mark", {"VESSORA_THROWAWAY_ROOT": TOKEN}, {"content": TOKEN[::-1]}),
                      ("a mark of a user's", {"VESSORA_THROWAWAY_ROOT": TOKEN}, {"owner": "65534"}),
                      ("a mark a group may write", {"VESSORA_THROWAWAY_ROOT": TOKEN}, {"mode": "664"}),
                      ("a mark that is a link", {"VESSORA_THROWAWAY_ROOT": TOKEN}, {"link": "yes"}),
                      ("a token that is no token", {"VESSORA_THROWAWAY_ROOT": "yes"}, {"content": "yes"})]
        for case, env, mark in cases:
            with self.subTest(case):
                status, output, ran = self.steps(env, mark)
                self.assertEqual((status, ran), (0, self.STEPS), output)
                self.assertIn("the package check is skipped", output)

    def test_a_failing_step_fails_the_run_naming_it_whatever_the_shell_options(self):
        steps = self.STEPS + self.PACKAGE_STEPS
        for options in self.OPTIONS:
            if options != self.OPTIONS[0]:
                self.tree.edit("scripts/test", "\n%s\n" % self.OPTIONS[0], "\n%s\n" % options)
            for i, step in enumerate(steps):
                if step in steps[:i]:  # fails where it first comes
                    continue
                with self.subTest(options=options, failing=step):
                    status, output, ran = self.in_a_root_made_for_the_run({"STANDIN_FAIL": step})
                    self.assertNotEqual(status, 0, output)
                    self.assertEqual(ran, steps[:i + 1], output)
                    self.assertRegex(output, r"test: .* failed \(status \d+\)")
            self.tree.copy("scripts/test")

    # scripts/test run in a copy of the tree on a filesystem of its own, of
    # 128 MB, in a mount namespace of the test's own.
    ON_A_SMALL_DISK = r"""
set -e
mount --make-rprivate /
mkdir "$1/small"
mount -t tmpfs -o size=128m small "$1/small"
cp -a "$1/scripts" "$1/small/"
cd "$1/small"
exec bash scripts/test
"""

    def test_a_step_that_fails_for_want_of_space_says_so(self):
        if os.geteuid() != 0:
            self.skipTest("only root can make a small disk")
        # A build that fills the disk, as a compiler's output would.
        self.tree.write("bin/cmake", '#!/bin/bash\nhead -c 1G /dev/zero >filled 2>/dev/null\nexit 1\n')
        status, output, _ = self.tree.run("unshare", "--mount", "bash", "-c", self.ON_A_SMALL_DISK, "small",
                                          self.tree.dir)
        self.assertNotEqual(status, 0, output)
        self.assertRegex(output, r"test: the build of build/test failed \(status 1\)\n"
                                 r"vessora: no space left on the device: %s .* has only 0 MB free"
                                 % self.tree.path("small"))

    def test_under_ci_a_skipped_package_check_fails_the_run(self):
        status, output, ran = self.steps({"CI": "true"})
        self.assertNotEqual(status, 0)
        self.assertIn("the package check is skipped", output)


@unittest.skipUnless(os.geteuid() == 0, "scripts/fresh needs root")
class FreshStatus(unittest.TestCase):
    def test_the_command_s_status_is_the_run_s(self):
        fresh = FreshClone(self)
        for command, status in (("true", 0), ("false", 1), ("exit 3", 3)):
            with self.subTest(command=command):
                got = fresh.fresh(command)
                self.assertEqual(got[0], status, got[1])


if __name__ == "__main__":
    runner.main()
