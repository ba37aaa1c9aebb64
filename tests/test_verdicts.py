"""The verdicts the suite rests on, each shown able to fail: the Python
tests' runner, GoogleTest's main (a skip, wherever in a case, fails under
CI), the registration check, must_fail.py itself, the model's digest
comparison, the configure-time gate that under CI fails a test whose
tools are missing, and scripts/mutants' own verdict."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import textwrap
import unittest

from support.build import BUILD, SOURCE, program
from support.children import run

TESTS = os.path.join(SOURCE, "tests")
MUST_FAIL = [sys.executable, os.path.join(TESTS, "checks", "must_fail.py")]


def without_ci(**env):
    """This environment, CI (and the project's own) taken out, with env added."""
    return dict({name: value for name, value in os.environ.items() if name not in ("CI", "VESSORA_CI")}, **env)


def scratch(test):
    folder = tempfile.mkdtemp(prefix="verdicts-", dir=os.environ.get("TMPDIR"))
    test.addCleanup(shutil.rmtree, folder, ignore_errors=True)
    return folder


class Runner(unittest.TestCase):
    """support/runner.py: a test's failure, error or (under CI) skip is the
    run's failure; a skip for want of namespaces alone stands under
    another CI than the project's own."""

    CASES = {"passes": "pass", "fails": "self.assertEqual(1, 2)", "errs": "raise RuntimeError('broken')",
             "skips": "self.skipTest('not here')",
             "skips_without_namespaces": "self.skipTest(runner.NO_NAMESPACES + ': a container')"}
    # The status each must give: without CI (unset, or set to say no),
    # under a CI service's, and under the project's own.
    CIS = ({}, {"CI": "false"}, {"CI": "true"}, {"CI": "true", "VESSORA_CI": "yes"})
    STATUSES = {"passes": (0, 0, 0, 0), "fails": (1, 1, 1, 1), "errs": (1, 1, 1, 1), "skips": (0, 0, 1, 1),
                "skips_without_namespaces": (0, 0, 0, 1)}

    def test_each_outcome_gives_its_status_with_and_without_ci(self):
        folder = scratch(self)
        for case, body in self.CASES.items():
            path = os.path.join(folder, "test_%s.py" % case)
            with open(path, "w") as out:
                out.write(textwrap.dedent("""\
                    import unittest
                    from support import runner
                    class Case(unittest.TestCase):
                        def test_it(self):
                            %s
                    runner.main()
                    """) % body)
            for ci, status in zip(self.CIS, self.STATUSES[case]):
                with self.subTest(case=case, ci=ci):
                    env = without_ci(PYTHONPATH=TESTS, **ci)
                    done = run(sys.executable, path, check=False, env=env)
                    self.assertEqual(done.returncode, status, done.stderr)


class MustFail(unittest.TestCase):
    """checks/must_fail.py passes only on a failure that says what it must."""

    def test_it_passes_only_a_failure_that_says_its_report(self):
        for command, status in ((["true"], 1), (["sh", "-c", "echo something else; exit 1"], 1),
                                (["sh", "-c", "echo the report; exit 0"], 1), (["sh", "-c", "echo the report; exit 3"], 0)):
            with self.subTest(command=command):
                self.assertEqual(run(*MUST_FAIL, "the report", *command, check=False).returncode, status)


class RegistrationCheck(unittest.TestCase):
    """checks/registered.py: a case that ctest does not list fails it, a
    GoogleTest case or a case of a Python test that the build runs case by
    case."""

    def check(self, source):
        return run(sys.executable, os.path.join(TESTS, "checks", "registered.py"), BUILD, source, check=False,
                   timeout=60)

    def test_an_unregistered_case_fails_it_by_name(self):
        for fixture, case, registered in (("unregistered.cpp", "Unregistered.NeverListed", "model_digest_test.cpp"),
                                          ("split/test_wayland.py", "UnderEachDesktop.test_never_registered",
                                           "test_wayland.py")):
            with self.subTest(fixture=fixture):
                done = self.check(os.path.join(TESTS, "fixtures", fixture))
                self.assertEqual(done.returncode, 1)
                self.assertIn(case, done.stdout + done.stderr)
                self.assertEqual(self.check(os.path.join(TESTS, registered)).returncode, 0)


class SkipCheck(unittest.TestCase):
    """The GoogleTest programs' main: a skip fails under CI wherever it is."""

    PLACES = ("Skips.AtTheStart", "Skips.AfterAPassingCheck", "SkipsInSetUp.Case", "SkipsForTheWholeSuite.Case")

    def test_a_skip_anywhere_in_a_case_fails_under_ci(self):
        for place in self.PLACES:
            for ci, status in (("", 0), ("false", 0), ("0", 0), ("true", 1)):
                with self.subTest(place=place, ci=ci):
                    env = without_ci(CI=ci)
                    done = run(program("tests", "skip_control"), "--gtest_filter=" + place, check=False, env=env)
                    self.assertEqual(done.returncode, status, done.stdout)


class DigestComparison(unittest.TestCase):
    """The model's digest test fails on a reference with one hash changed,
    naming the mug and section."""

    def test_one_changed_hash_fails_it(self):
        with open(os.path.join(TESTS, "reference", "model.digest")) as kept:
            lines = kept.read().splitlines(True)
        changed = len(lines) // 2
        mug, digest = lines[changed].rsplit(" ", 1)
        lines[changed] = "%s %016x\n" % (mug, int(digest, 16) ^ 1)
        reference = os.path.join(scratch(self), "model.digest")
        with open(reference, "w") as out:
            out.writelines(lines)
        done = run(program("tests", "model_digest_test"), check=False, env=dict(os.environ,
                                                                                MODEL_DIGEST_REFERENCE=reference))
        self.assertEqual(done.returncode, 1, done.stdout)
        self.assertIn(mug, done.stdout)


class CiGate(unittest.TestCase):
    """cmake/test_tools.cmake: with the tools out of its sight, a configure
    under CI fails, naming a test, a tool and its package; elsewhere it
    goes on, the test disabled."""

    def configure(self, **env):
        build = os.path.join(scratch(self), "build")
        hidden = "/usr/bin;/bin;/usr/sbin;/sbin;/usr/local/bin"
        compiler = shutil.which("c++")
        return run("cmake", "-S", SOURCE, "-B", build, "-DVESSORA_TESTS=ON", "-DCMAKE_IGNORE_PATH=" + hidden,
                   "-DCMAKE_CXX_COMPILER=" + os.path.realpath(compiler),
                   "-DCMAKE_MAKE_PROGRAM=" + os.path.realpath(shutil.which("make")),
                   "-DPython3_EXECUTABLE=" + sys.executable, check=False, timeout=120, env=without_ci(**env))

    def test_a_missing_tool_fails_the_configure_under_ci_alone(self):
        done = self.configure(CI="true")
        self.assertNotEqual(done.returncode, 0, done.stdout)
        self.assertRegex(" ".join(done.stderr.split()), r"test_mouse is not run: it needs .*xdotool \(Debian package "
                                                        r"xdotool\)")
        for ci in ("", "false"):
            with self.subTest(ci=ci):
                done = self.configure(CI=ci)
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertIn("is not run", done.stderr)


class Mutants(unittest.TestCase):
    """scripts/mutants' runner fails naming a fault its check no longer
    catches, one whose edit no longer applies (its text gone, or now in
    two places, where it is not applied), and one whose check fails
    without it; it passes one that is caught."""

    TABLE = """from collections import namedtuple
Mutant = namedtuple("Mutant", "name path old new check why builds needs", defaults=((), ()))
MUTANTS = [
    Mutant("caught", "README.md", "## Install", "## Setup", ["grep", "-q", "^## Install", "README.md"],
           "its check fails on it"),
    Mutant("got-through", "README.md", "## Install", "## Setup", ["true"], "its check no longer fails"),
    Mutant("stale", "README.md", "text that is not there", "", ["true"], "its file changed"),
    Mutant("twice", "README.md", "\\n## ", "\\n# ", ["grep", "-q", "^## Install", "README.md"],
           "its text is in two places now"),
    Mutant("broken-check", "README.md", "## Install", "## Setup", ["false"], "its check fails anyway"),
]
"""

    def mutants(self, table, *args):
        """The runner over table, with args; (status, what it said)."""
        folder = scratch(self)
        path = os.path.join(folder, "table.py")
        with open(path, "w") as out:
            out.write(table)
        done = run(sys.executable, os.path.join(TESTS, "mutants", "run.py"), "--table", path, "--work",
                   os.path.join(folder, "work"), *args, check=False, timeout=120)
        return done.returncode, done.stdout + done.stderr

    def test_it_fails_naming_what_got_through_and_what_no_longer_applies(self):
        status, said = self.mutants(self.TABLE)
        self.assertEqual(status, 1, said)
        self.assertRegex(said, r"caught +caught")
        self.assertRegex(said, r"got-through +GOT THROUGH")
        self.assertRegex(said, r"stale +no longer applies")
        self.assertRegex(said, r"twice +no longer applies")
        self.assertRegex(said, r"\(its check, clean\) broken-check +FAILS WITHOUT THE FAULT")
        self.assertIn("4 of 5 faults were not caught, or their checks fail without them: got-through, stale, "
                      "twice, broken-check", said)

    # Two checks that fail on any tree: one of them in the form of a case
    # of the page's tests (mutants.py's web()), the other not.
    BROKEN = TABLE.split("MUTANTS = [")[0] + """MUTANTS = [
    Mutant("page-case", "README.md", "## Install", "## Setup",
           ["sh", "-c", "exit 1", "node", "--test", "--test-name-pattern=^a case$", "tests/web/pointing.test.mjs"],
           "its check fails anyway"),
    Mutant("broken-check", "README.md", "## Install", "## Setup", ["false"], "its check fails anyway"),
]
"""

    def test_a_page_case_rests_on_the_suite_s_run_of_its_file_where_that_passed_and_nothing_else_does(self):
        for verdict, failing in (("Passed", "broken-check"), ("***Failed", "page-case, broken-check")):
            with self.subTest(verdict=verdict):
                log = os.path.join(scratch(self), "ctest.log")
                with open(log, "w") as out:
                    out.write("98/103 Test  #98: test_web_pointing ......   %s   33.44 sec\n"
                              "99/103 Test  #99: broken-check .......   Passed    1.00 sec\n" % verdict)
                status, said = self.mutants(self.BROKEN, "--suite-passed", log)
                self.assertEqual(status, 1, said)
                self.assertIn("their checks fail without them: " + failing + "\n", said + "\n")


# unittest's own main, not the suite's runner: the runner is among the
# verdicts checked here, so its own status must not rest on it.  (Nothing
# here skips.)
if __name__ == "__main__":
    unittest.main()
