"""Every status reaches CI: each script stops at its first failure, and the
commands CI runs (.ci/run, scripts/fresh, scripts/test) fail when any of
their steps fails, scripts/test whatever its shell options.  .ci/run runs
these first (through scripts/check-statuses), in seconds, before the long
run whose verdict they guard; the suite runs them too.  The scripts run
here for real, in scratch trees inside the build, with stand-ins for the
commands they call."""
import os
import re
import subprocess
import unittest

from support import runner
from support.build import SOURCE
from support.children import marked
from support.deadlines import wait_for
from support.scratch import ROOT_WITH_NAMESPACES, TOKEN, WITHOUT_THEM, FreshClone, Scratch, packages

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


class CheckStatuses(unittest.TestCase):
    def test_it_fails_when_the_checks_it_runs_fail(self):
        tree = Scratch(self)
        tree.copy("scripts/check-statuses", "scripts/library.sh", "scripts/packages.sh")
        tree.stand_in("dpkg-query", "python3")
        for failing in ("", "python3 tests/test_statuses.py"):
            with self.subTest(failing=failing):
                status, output, logged = tree.run("bash", "scripts/check-statuses", env={"STANDIN_FAIL": failing})
                self.assertEqual((status, logged[-1]), (7 if failing else 0, "python3 tests/test_statuses.py"), output)


class CiRun(unittest.TestCase):
    """.ci/run: two runs of scripts/fresh side by side, as root (the suite,
    its planted faults and the Windows check) and as a user (the README's
    Install section), and these checks beside them; each status is CI's."""

    AS_ROOT, AS_A_USER = "fresh scripts/ci", "fresh --as-user"

    def setUp(self):
        self.tree = Scratch(self)
        self.tree.copy(".ci/run")
        self.tree.stand_in("check-statuses", at="scripts/check-statuses")
        self.tree.stand_in("fresh", at="scripts/fresh")

    def test_the_checks_and_both_runs_run_and_every_status_is_ci_s(self):
        for failing in ("", "check-statuses", self.AS_ROOT, self.AS_A_USER):
            with self.subTest(failing=failing):
                status, output, logged = self.tree.run("bash", ".ci/run", env={"STANDIN_FAIL": failing})
                self.assertEqual((status != 0, sorted(line.split()[0] for line in logged)),
                                 (bool(failing), ["check-statuses", "fresh", "fresh"]), output)

    def test_what_a_failed_test_printed_last_is_shown_before_the_times(self):
        # A run whose suite fails: ctest's lines, a test's output among them.
        self.tree.write("scripts/fresh", "#!/bin/bash\n[ \"$1\" = --as-user ] || exit 0\n"
                        "printf '%s\\n' '      Start 7: test_b' '6/9 Test #6: test_a ....   Passed    1.00 sec' "
                        "'7/9 Test #7: test_b ....***Failed    1.63 sec' 'Traceback (most recent call last):' "
                        "'AssertionError: 20300 not less than or equal to 60' '      Start 8: test_c' "
                        "'89% tests passed, 1 tests failed out of 9' 'Errors while running CTest'\nexit 8\n")
        status, output, _ = self.tree.run("bash", ".ci/run")
        self.assertEqual(status, 8, output)
        self.assertRegex(output, r"\n== 7/9 Test #7: test_b .*\nTraceback .*\nAssertionError: 20300 .*\n"
                                 r"== each step's time\n")

    def test_neither_run_may_skip_its_steps_or_its_tests(self):
        self.tree.write("scripts/fresh", '#!/bin/bash\necho "fresh $* CI=${CI:-} VESSORA_CI=${VESSORA_CI:-}" '
                                         '>>"$STANDIN_LOG"\n')
        logged = self.tree.run("bash", ".ci/run", env={"CI": "true"})[2]
        self.assertEqual(sorted(line for line in logged if line.startswith("fresh")),
                         ["fresh --as-user scripts/front-door CI=true VESSORA_CI=yes",
                          "fresh scripts/ci CI=true VESSORA_CI=yes"])

    def command(self, run):
        logged = self.tree.run("bash", ".ci/run")[2]
        return [line for line in logged if line.startswith(run)][0].split(" ", 1)[1]

    def test_the_runs_it_gives_fresh_fail_when_a_step_fails_and_say_each_step_s_time(self):
        self.assertEqual(self.command(self.AS_A_USER), "--as-user scripts/front-door")
        self.assertEqual(self.command(self.AS_ROOT), "scripts/ci")
        self.tree.copy("scripts/ci", "scripts/library.sh", "scripts/packages.sh")
        # In order, but for the Windows check, which runs beside the suite:
        # a step that fails stops what comes after them both.
        steps = ["windows", "test", "mutants", "web"]
        for step in steps:
            self.tree.stand_in(step, at="scripts/" + step)
        for failing, ran in (("", steps), ("windows", steps[:2]), ("test", steps[:2]), ("mutants", steps[:3]),
                             ("web", steps)):
            with self.subTest(failing=failing):
                status, output, logged = self.tree.run("bash", "scripts/ci", env={"STANDIN_FAIL": failing})
                self.assertEqual((status != 0 and re.search(r"ci: scripts/%s.* failed \(status 7\)" % failing, output)
                                  is not None,
                                  sorted(line.split()[0] for line in logged)), (bool(failing), sorted(ran)), output)
                self.assertEqual(len(re.findall(r"^ci: scripts/.* \d+ s$", output, re.M)), len(ran), output)
        # .ci/run's own table, at its end: the checks, the root's steps, the runs.
        output = self.tree.run("bash", ".ci/run")[1]
        self.assertRegex(output, r"== each step's time\nci: the status checks +\d+ s\n(.*\n)*"
                                 r"ci: all, side by side +\d+ s\n$")


class TestScript(unittest.TestCase):
    """scripts/test, with stand-ins for the build, the test runner, the
    fuzzer and the package's tools."""

    # The suite's steps as whole command lines, warnings as errors and all.
    JOBS = subprocess.run(["nproc"], capture_output=True, text=True, check=True).stdout.strip()
    # build/test built: the packages' steps begin then, beside the suite.
    TEST_BUILT = "cmake --build build/test -j %s" % JOBS
    STEPS = ["npm ci --prefix tests/web --ignore-scripts --no-audit --no-fund --loglevel http",
             "cmake -S . -B build/test -DVESSORA_TESTS=ON -DVESSORA_WERROR=ON",
             TEST_BUILT,
             "ctest --test-dir build/test --output-on-failure --no-tests=error -j %s "
             "--output-log build/test/ctest.log" % JOBS,
             "cmake -S . -B build/asan -DVESSORA_TESTS=ON -DVESSORA_WERROR=ON -DVESSORA_SANITIZE=ON",
             "cmake --build build/asan -j %s" % JOBS,
             "ctest --test-dir build/asan --output-on-failure --no-tests=error -j %s "
             "--output-log build/asan/ctest.log -LE any_build" % JOBS,
             "fuzz --execs 5000"]
    # The packages' steps, by how their lines begin.
    PACKAGE_STEPS = ["git ls-files", "dpkg-buildpackage -us -uc", "git ls-files", "reprotest",
                     "usermod --add-subuids", "mmdebstrap", "sbuild", "python3 tests/tools/package_check.py",
                     "tar --zstd", "piuparts", "autopkgtest"]
    # What an edit might leave of the script's shell options: its status
    # must not rest on them.
    OPTIONS = ("set -euo pipefail", "set -uo pipefail", "")
    SCRIPTS = ("scripts/test", "scripts/debian")

    def setUp(self):
        self.tree = Scratch(self)
        self.tree.copy("scripts/test", "scripts/debian", "scripts/library.sh", "scripts/packages.sh",
                       "tests/web/package-lock.json")
        self.tree.stand_in("dpkg-query", "cmake", "ctest", "git", "dpkg-buildpackage", "usermod", "mmdebstrap", "sbuild",
                           "python3", "reprotest", "tar", "piuparts", "autopkgtest", "apt-get", "sudo", "npm")
        self.tree.stand_in("fuzz", at="scripts/fuzz")

    def steps(self, env=None, mark=None, args=()):
        status, output, logged = self.tree.run("bash", "scripts/test", *args, env=env, mark=mark)
        # Each line as the suite's step it is, or the longest package step it begins with.
        return status, output, [line if line in self.STEPS else
                                max((step for step in self.PACKAGE_STEPS if line.startswith(step)), key=len)
                                for line in logged if line in self.STEPS or
                                any(line.startswith(step) for step in self.PACKAGE_STEPS)]

    def streams(self, ran):
        """The steps that ran, as the two runs they make: the suite's, and
        the packages' beside it, which begins once build/test is built."""
        suite = [step for step in ran if step in self.STEPS]
        beside = [step for step in ran if step not in self.STEPS]
        if beside:
            self.assertIn(self.TEST_BUILT, ran[:ran.index(beside[0])], ran)
        return suite, beside

    def in_a_root_made_for_the_run(self, env=None, mark=None):
        """The steps, where scripts/fresh's mark and its token say this is a
        root made for this run (as root alone can show: a mount namespace
        of the test's own holds the mark)."""
        if not ROOT_WITH_NAMESPACES:
            self.skipTest(WITHOUT_THEM)
        return self.steps(dict(env or {}, VESSORA_THROWAWAY_ROOT=TOKEN), mark or {})

    def test_every_step_runs_in_order(self):
        status, output, ran = self.steps()
        self.assertEqual((status, ran), (0, self.STEPS), output)
        self.assertIn("the package check is skipped", output)
        # It ends on one verdict, which names what it skipped.
        self.assertRegex(output.splitlines()[-1], r"^test: passed: the suite .*; skipped: the Debian packages' steps")
        status, output, ran = self.in_a_root_made_for_the_run()
        self.assertEqual((status, self.streams(ran)), (0, (self.STEPS, self.PACKAGE_STEPS)), output)
        self.assertRegex(output.splitlines()[-1], r"^test: passed: the suite .*, and the Debian packages' steps$")

    def test_it_installs_only_what_the_steps_it_runs_need(self):
        def asked(**where):
            logged = self.tree.run("bash", "scripts/test", **where)[2]
            return {word for line in logged if line.startswith("dpkg-query") for word in line.split()[3:]}
        steps = packages("VIEWER_PACKAGES") | packages("TEST_PACKAGES") | packages("FUZZ_PACKAGES")
        self.assertEqual(asked(), steps)
        if ROOT_WITH_NAMESPACES:
            self.assertEqual(asked(env={"VESSORA_THROWAWAY_ROOT": TOKEN}, mark={}),
                             steps | packages("PACKAGE_PACKAGES") | packages("REPRODUCIBLE_PACKAGES"))

    def test_without_the_mark_of_a_root_made_for_the_run_no_root_step_runs(self):
        cases = [("a variable alone", {"VESSORA_THROWAWAY_ROOT": "yes"}, None),
                 ("a token alone", {"VESSORA_THROWAWAY_ROOT": TOKEN}, None)]
        if ROOT_WITH_NAMESPACES:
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

    def test_the_packages_steps_end_with_the_script_however_it_ends(self):
        # Their clean chroot's build stops scripts/test, and stays as long
        # as it may: marked, to be found (and ended here, whatever it did).
        mark = "VESSORA_STATUSES_CASE=%d" % os.getpid()
        self.addCleanup(lambda: [os.kill(pid, 9) for pid in marked(mark)])
        self.tree.write("bin/sbuild", "#!/bin/bash\nread -r _ _ _ test _ </proc/$PPID/stat\nkill -TERM \"$test\"\n"
                                      "exec sleep 300\n")
        status, output, _ = self.in_a_root_made_for_the_run({mark.split("=")[0]: mark.split("=")[1]})
        self.assertEqual(status, 143, output)
        wait_for(lambda: not marked(mark), timeout=10, what="the packages' steps to end with scripts/test")

    def test_tests_that_ran_out_of_time_are_counted_with_the_load_and_fewer_jobs_advised(self):
        # A suite whose runner says two tests timed out, in its log.
        self.tree.write("bin/ctest", '#!/bin/bash\nfor arg; do [ "${last:-}" != --output-log ] || log=$arg; last=$arg; '
                                     'done\nprintf "1/3 Test #1: a ***Timeout 300.01 sec\\n2/3 Test #2: b ***Failed '
                                     '1.00 sec\\n3/3 Test #3: c ***Timeout 300.02 sec\\n" >"$log"\nexit 8\n')
        status, output, _ = self.steps()
        self.assertEqual(status, 8, output)
        self.assertRegex(output, r"test: 2 tests ran out of time, with the machine's load at [\d.]+ on \d+ cores: "
                                 r"run them again with fewer at once \(scripts/test -j \d+\)\n(.*\n)*"
                                 r"test: the suite in build/test failed \(status 8\)")

    def test_killed_outright_it_leaves_none_of_its_steps_running(self):
        # The suite's test runner and the packages' clean-chroot build, each
        # still at work (and marked, to be found) when the script is killed.
        mark = "VESSORA_STATUSES_KILLED=%d" % os.getpid()
        self.addCleanup(lambda: [os.kill(pid, 9) for pid in marked(mark)])
        for step in ("ctest", "sbuild"):
            self.tree.write("bin/" + step, '#!/bin/bash\ntouch "$STARTED/%s"\nexec sleep 300\n' % step)
        started = self.tree.path("started")
        os.mkdir(started)
        script = subprocess.Popen(["bash", "scripts/test", "--throwaway-machine"], cwd=self.tree.dir,
                                  env=self.tree.environment({mark.split("=")[0]: mark.split("=")[1],
                                                             "STARTED": started}),
                                  stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(script.wait)
        wait_for(lambda: sorted(os.listdir(started)) == ["ctest", "sbuild"], timeout=60,
                 what="the suite's runner and the clean chroot's build to start")
        script.kill()
        wait_for(lambda: not marked(mark), timeout=10, what="every step to end with scripts/test, killed")

    def test_a_failing_step_fails_the_run_naming_it_whatever_the_shell_options(self):
        # A step that fails stops what comes after it in its own run; the
        # run beside it goes on to its end (the packages' begins only once
        # build/test is built).
        built = self.STEPS.index(self.TEST_BUILT)
        cases = [(step, (self.STEPS[:i + 1], self.PACKAGE_STEPS if i > built else []))
                 for i, step in enumerate(self.STEPS)]
        cases += [(step, (self.STEPS, self.PACKAGE_STEPS[:i + 1])) for i, step in enumerate(self.PACKAGE_STEPS)
                  if step not in self.PACKAGE_STEPS[:i]]  # fails where it first comes
        for options in self.OPTIONS:
            if options != self.OPTIONS[0]:
                for script in self.SCRIPTS:
                    self.tree.edit(script, "\n%s\n" % self.OPTIONS[0], "\n%s\n" % options)
            for step, streams in cases:
                with self.subTest(options=options, failing=step):
                    status, output, ran = self.in_a_root_made_for_the_run({"STANDIN_FAIL": step})
                    self.assertNotEqual(status, 0, output)
                    self.assertEqual(self.streams(ran), streams, output)
                    self.assertRegex(output, r"test: .* failed \(status \d+\)")
                    self.assertNotRegex(output, r"scripts/\w+: line \d+: ", "the shell's own complaint")
            self.tree.copy(*self.SCRIPTS)

    # scripts/test run on a filesystem of its own, of 128 MB, in a mount
    # namespace of the test's own: a copy of the whole tree there, or the
    # tree's build/ alone.
    ON_A_SMALL_DISK = r"""
set -e
mount --make-rprivate /
mkdir -p "$1/$2"
mount -t tmpfs -o size=128m small "$1/$2"
if [ "$2" = small ]; then
    cp -a "$1/scripts" "$1/tests" "$1/small/"
    cd "$1/small"
else
    cd "$1"
fi
exec bash scripts/test
"""

    def test_a_step_that_fails_for_want_of_space_says_so(self):
        if not ROOT_WITH_NAMESPACES:
            self.skipTest(WITHOUT_THEM)
        # A build that fills the disk, as a compiler's output would.
        self.tree.write("bin/cmake", '#!/bin/bash\nmkdir -p build\nhead -c 1G /dev/zero >build/filled 2>/dev/null\n'
                                     'exit 1\n')
        for small in ("small", "build"):
            with self.subTest(on_a_disk_of_its_own=small):
                status, output, _ = self.tree.run("unshare", "--mount", "bash", "-c", self.ON_A_SMALL_DISK, "small",
                                                  self.tree.dir, small)
                self.assertNotEqual(status, 0, output)
                self.assertRegex(output, r"test: the build of build/test failed \(status 1\)\n"
                                         r"vessora: no space left on the device: %s .* has only 0 MB free"
                                         % self.tree.path(small))

    def test_in_the_project_s_ci_a_skipped_package_check_fails_the_run_and_in_another_ci_it_is_skipped(self):
        status, output, ran = self.steps({"VESSORA_CI": "yes"})
        self.assertNotEqual(status, 0)
        self.assertIn("the package check is skipped", output)
        # A CI service's fresh runner, which sets CI alone, is any machine.
        status, output, ran = self.steps({"CI": "true"})
        self.assertEqual((status, ran), (0, self.STEPS), output)
        self.assertIn("the package check is skipped", output)

    def test_a_machine_its_person_calls_throwaway_runs_the_package_steps_where_an_option_says_so(self):
        status, output, ran = self.steps(args=("--throwaway-machine",))
        self.assertEqual((status, self.streams(ran)), (0, (self.STEPS, self.PACKAGE_STEPS)), output)
        self.assertRegex(output.splitlines()[-1], r"^test: passed: the suite .*, and the Debian packages' steps$")
        # The option's variable, given in the environment, grants nothing.
        status, output, ran = self.steps({"throwaway_machine": "yes"})
        self.assertEqual((status, ran), (0, self.STEPS), output)


class FrontDoor(unittest.TestCase):
    """scripts/front-door runs the README's Install section as it stands,
    with stand-ins for the commands in it."""

    # The commands that the stand-ins take the place of (the rest, such as
    # find and sort, run as they are).
    STAND_INS = ("apt-get", "dpkg-buildpackage", "npm", "cmake", "ctest", "xargs", "sudo", "id", "man")

    def setUp(self):
        self.tree = Scratch(self)
        self.tree.copy("scripts/front-door", "scripts/library.sh", "scripts/packages.sh", "README.md")
        self.tree.stand_in(*self.STAND_INS)
        with open(self.tree.path("README.md")) as readme:
            section = readme.read().split("\n## Install\n")[1].split("\n## ")[0]
        self.commands = [line[4:].split("  #")[0].split(" <")[0].strip() for line in section.splitlines()
                         if line.startswith("    ")]

    def run_it(self, **env):
        if not ROOT_WITH_NAMESPACES:
            self.skipTest(WITHOUT_THEM)
        self.tree.write("out/install_manifest.txt", "/usr/local/bin/vessora\n")
        return self.tree.run("bash", "scripts/front-door", env=dict(env, VESSORA_THROWAWAY_ROOT=TOKEN), mark={})

    def test_it_runs_every_command_of_the_install_section_in_order_as_root_and_as_a_user(self):
        self.assertGreater(len(self.commands), 10)
        self.assertGreater(len([command for command in self.commands if command.startswith("sudo ")]), 5)
        # Each as the stand-in saw it: its words after the shell's expansions,
        # sudo left out as root, and run by the stand-in sudo as a user.
        ran = []
        for command in self.commands:
            for part in command.split("|"):
                words = part.split()
                words = words[1:] if words[0] == "sudo" else words
                if words[0] in self.STAND_INS:
                    ran.append(words[:2])
        for user in ("", "1000"):
            with self.subTest(user=user or "root"):
                status, output, logged = self.run_it(STANDIN_UID=user)
                self.assertEqual(status, 0, output)
                self.assertEqual([line.split()[:2] for line in logged], ran, output)

    def test_a_command_that_fails_fails_it_naming_the_command_and_nothing_after_it_runs(self):
        failing = self.commands.index("cmake --build out")
        status, output, logged = self.run_it(STANDIN_FAIL="cmake --build out")
        self.assertEqual(status, 7, output)
        self.assertIn("this command failed: cmake --build out", output)
        self.assertEqual(len(logged), failing + 1)

    def test_elsewhere_it_is_skipped_and_under_ci_the_skip_fails(self):
        status, output, logged = self.tree.run("bash", "scripts/front-door", env={"VESSORA_THROWAWAY_ROOT": "yes"})
        self.assertEqual((status, logged), (0, []), output)
        self.assertIn("front door: skipped", output)
        self.assertEqual(self.tree.run("bash", "scripts/front-door", env={"VESSORA_CI": "yes"})[0], 1)


@unittest.skipUnless(ROOT_WITH_NAMESPACES, WITHOUT_THEM)
class FreshStatus(unittest.TestCase):
    def test_the_command_s_status_is_the_run_s(self):
        fresh = FreshClone(self)
        for command, status in (("true", 0), ("false", 1), ("exit 3", 3)):
            with self.subTest(command=command):
                got = fresh.fresh(command)
                self.assertEqual(got[0], status, got[1])


if __name__ == "__main__":
    runner.main()
