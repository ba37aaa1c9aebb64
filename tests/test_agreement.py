"""What must agree with what: the packages the scripts install hold every
tool the tests look for, the README and CONTRIBUTING.md name the
scripts' own lists, debian/ agrees with the project (its build's
packages, its changelog), and a build without the tests' own tools says
what CONTRIBUTING.md says."""
import os
import re
import tempfile
import unittest

from support import runner
from support.build import BUILD, SOURCE
from support.children import run
from support.scratch import packages


class PackageLists(unittest.TestCase):
    def test_what_the_tests_look_for_is_installed(self):
        with open(os.path.join(BUILD, "tool_packages.txt")) as tools:
            needed = {line.split(":")[1] for line in tools.read().split()}
        self.assertEqual(needed - packages("TEST_PACKAGES"), set(), "not in TEST_PACKAGES")

    def test_the_documents_install_the_same_packages(self):
        for document, named_list in (("README.md", "VIEWER_PACKAGES"), ("CONTRIBUTING.md", "TEST_PACKAGES")):
            with self.subTest(document=document):
                with open(os.path.join(SOURCE, document)) as text:
                    lines = re.findall(r"apt-get install --no-install-recommends ([^#\n]+)", text.read())
                named = [set(line.split()) for line in lines]
                self.assertIn(packages(named_list), named)
                listed = set().union(*(packages(name) for name in ("VIEWER_PACKAGES", "MANUAL_PACKAGES",
                                                                     "TEST_PACKAGES", "PACKAGE_PACKAGES")))
                self.assertEqual(set().union(*named) - listed, set(), "named in %s, in no list of packages.sh" % document)


class WithoutTheTestsTools(unittest.TestCase):
    def test_a_build_without_googletest_says_what_contributing_says(self):
        with open(os.path.join(SOURCE, "CONTRIBUTING.md")) as contributing:
            said = re.search(r'`cmake` says "([^"]+)"', " ".join(contributing.read().split())).group(1)
        with tempfile.TemporaryDirectory(dir=BUILD) as build:
            configured = run("cmake", "-S", SOURCE, "-B", build, "-DVESSORA_TESTS=ON",
                             "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON", check=False, timeout=120,
                             env={k: v for k, v in os.environ.items() if k != "CI"})
        self.assertEqual(configured.returncode, 0, configured.stderr)
        self.assertIn(said, " ".join(configured.stderr.split()))
        self.assertIn("libgtest-dev", configured.stderr)


class DebianPackage(unittest.TestCase):
    def test_its_build_depends_are_the_viewer_s_build_packages(self):
        with open(os.path.join(SOURCE, "debian", "control")) as control:
            field = re.search(r"^Build-Depends:((?:.*\n)(?:[ \t].*\n)*)", control.read(), re.M).group(1)
        depends = {re.sub(r"\s*\(.*\)", "", name).strip() for name in field.split(",") if name.strip()}
        self.assertEqual(depends - {"debhelper-compat"}, packages("BUILD_PACKAGES"))

    def test_its_changelog_is_the_project_s(self):
        with open(os.path.join(SOURCE, "CHANGELOG")) as ours, open(os.path.join(SOURCE, "debian", "changelog")) as its:
            self.assertEqual(its.read(), ours.read())


if __name__ == "__main__":
    runner.main()
