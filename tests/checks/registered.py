"""Checks that every case of every test program is a registered test of
the build: each TEST, TEST_F and TEST_P in the GoogleTest sources given is
among the tests that ctest lists (a parameterised one with at least one
instance), and each test method of the Python tests given that the build
runs case by case (test_wayland.py's, a desktop a ctest test) is named
by a registered test's command.  A Python test that the build runs whole
has nothing to name.  Usage: registered.py BUILD_DIRECTORY SOURCE..."""
import ast
import json
import os
import re
import subprocess
import sys

DECLARED = re.compile(r"^TEST(_F|_P)?\(\s*(\w+)\s*,\s*(\w+)\s*\)", re.M)
# A unittest class, or one of its cases, as a Python test's command names it.
NAMED = re.compile(r"[A-Z]\w*(\.test_\w+)?")


def missing_programs(source, registered):
    with open(source) as text:
        for kind, suite, case in DECLARED.findall(text.read()):
            name = "%s.%s" % (suite, case)
            if kind == "_P":
                found = any(re.fullmatch(r"\w+/%s/\w+" % re.escape(name), test) for test in registered)
            else:
                found = name in registered
            if not found:
                yield "%s: %s" % (source, name)


def missing_scripts(source, commands):
    """The test methods of source that no command names, where some command
    runs it case by case: Class.test_name, or Class, after the script."""
    script, named = os.path.basename(source), set()
    for command in commands:
        for at, part in enumerate(command):
            if os.path.basename(part) == script:
                named.update(word for word in command[at + 1:] if NAMED.fullmatch(word))
    if not named:
        return
    with open(source) as text:
        tree = ast.parse(text.read())
    for kind in tree.body:
        if isinstance(kind, ast.ClassDef):
            for method in kind.body:
                if isinstance(method, ast.FunctionDef) and method.name.startswith("test_"):
                    name = "%s.%s" % (kind.name, method.name)
                    if name not in named and kind.name not in named:
                        yield "%s: %s" % (source, name)


def main(build, sources):
    listed = json.loads(subprocess.run(["ctest", "--test-dir", build, "--show-only=json-v1"], capture_output=True,
                                       text=True, check=True, timeout=60).stdout)
    registered = {test["name"] for test in listed["tests"]}
    commands = [test.get("command", []) for test in listed["tests"]]
    unregistered = []
    for source in sources:
        found = missing_scripts(source, commands) if source.endswith(".py") else missing_programs(source, registered)
        unregistered += list(found)
    if unregistered:
        sys.exit("cases that ctest does not run:\n  " + "\n  ".join(unregistered))
    print("every case of %s is registered" % ", ".join(sources))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2:])
