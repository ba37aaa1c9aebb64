"""Checks that every case of every GoogleTest program is a registered
test of the build: each TEST, TEST_F and TEST_P in the sources given is
among the tests that ctest lists (a parameterised one with at least one
instance).  Usage: registered.py BUILD_DIRECTORY SOURCE..."""
import re
import subprocess
import sys

DECLARED = re.compile(r"^TEST(_F|_P)?\(\s*(\w+)\s*,\s*(\w+)\s*\)", re.M)
LISTED = re.compile(r"^\s*Test\s+#\d+: (\S+)", re.M)


def missing(sources, registered):
    for source in sources:
        with open(source) as text:
            for kind, suite, case in DECLARED.findall(text.read()):
                name = "%s.%s" % (suite, case)
                if kind == "_P":
                    found = any(re.fullmatch(r"\w+/%s/\w+" % re.escape(name), test) for test in registered)
                else:
                    found = name in registered
                if not found:
                    yield "%s: %s" % (source, name)


def main(build, sources):
    listed = subprocess.run(["ctest", "--test-dir", build, "-N"], capture_output=True, text=True, check=True,
                            timeout=60).stdout
    unregistered = list(missing(sources, set(LISTED.findall(listed))))
    if unregistered:
        sys.exit("cases that ctest does not run:\n  " + "\n  ".join(unregistered))
    print("every case of %s is registered" % ", ".join(sources))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2:])
