"""Runs the suite's planted faults (mutants.py, or the table given): each
in a copy of the tree of its own, its check alone, side by side, and each
check once more on a copy without any fault, where it must pass; says of
each whether its check caught it, and fails naming every fault that got
through, every check that fails without its fault, every edit that no
longer applies (its file changed: mend the edit), and, under CI, every
fault that could not be checked here.  With --suite-passed, the ctest log
of a suite that has just passed on this very tree (scripts/ci gives it,
after scripts/test), a check that is one case of the page's tests, run
there in both engines among all its file's cases, is not run clean again.
Usage: run.py [--table TABLE.py] [--work FOLDER] [--suite-passed CTEST_LOG] [NAME...]   (the build: VESSORA_BUILD)"""
import argparse
import concurrent.futures
import os
import re
import runpy
import shutil
import subprocess
import sys
import threading

from support.build import BUILD, SOURCE
from support.runner import under_ci

CHECK_SECONDS = 600
# Where the copies and their logs go, in the build (or where --work says);
# only those of what failed stay.
WORK = [os.path.join(BUILD, "mutants")]
# The tests that passed in the ctest log that --suite-passed names.
PASSED = set()
# Set once the clean copy's build is made: a fault's build waits for it,
# then takes from ccache all that its one edit leaves as it was.
CLEAN_BUILT = threading.Event()


def compiled_once():
    """The cmake options and environment that have every copy's build go
    through ccache, with one cache for all, where ccache is here: each
    copy's tree and build lie side by side in a folder of WORK's, so the
    paths that ccache sees below WORK are the same in every copy."""
    if not shutil.which("ccache"):
        return [], {}
    return (["-DCMAKE_%s_COMPILER_LAUNCHER=ccache" % language for language in ("C", "CXX")],
            {"CCACHE_DIR": os.path.join(WORK[0], "ccache"), "CCACHE_BASEDIR": WORK[0], "CCACHE_NOHASHDIR": "true",
             "CCACHE_MAXSIZE": "1G"})


def load(table):
    return runpy.run_path(table, run_name="mutant_table")["MUTANTS"]


def copy_of_the_tree(into):
    """A clone of this tree (for the checks that clone it in turn) with its
    working files over it, committed or not."""
    subprocess.run(["git", "clone", "--quiet", "--shared", SOURCE, into], check=True, timeout=120)
    listed = subprocess.run(["git", "-C", SOURCE, "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                            capture_output=True, check=True, timeout=60).stdout.decode().split("\0")
    for path in filter(None, listed):
        source = os.path.join(SOURCE, path)
        if os.path.isfile(source):
            os.makedirs(os.path.join(into, os.path.dirname(path)), exist_ok=True)
            shutil.copy2(source, os.path.join(into, path))


def missing(mutant):
    """What this machine lacks of what the mutant's check needs."""
    return [need for need in mutant.needs
            if (need == "root" and os.geteuid() != 0) or (need != "root" and not shutil.which(need))]


def plant(mutant, tree):
    """The fault in the copy; False where its edit no longer applies."""
    path = os.path.join(tree, mutant.path)
    with open(path) as text:
        content = text.read()
    if content.count(mutant.old) != 1:
        return False
    with open(path, "w") as out:
        out.write(content.replace(mutant.old, mutant.new))
    return True


def prepare(folder, mutant, builds):
    """A copy of the tree in folder, with the mutant's fault planted where
    one is given, and a build of its own of the targets named in builds;
    (tree, build, log), or (verdict, None, log) where it cannot be checked."""
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    log = os.path.join(folder, "log")
    tree = os.path.join(folder, "tree")
    copy_of_the_tree(tree)
    # The browsers' driver, which npm put beside the tests (and git ignores).
    driver = os.path.join(SOURCE, "tests", "web", "node_modules")
    if os.path.isdir(driver):
        os.symlink(driver, os.path.join(tree, "tests", "web", "node_modules"))
    if mutant and not plant(mutant, tree):
        return "no longer applies (%s no longer holds its text once)" % mutant.path, None, log
    if not builds:
        return tree, BUILD, log
    build = os.path.join(folder, "build")
    if mutant:
        CLEAN_BUILT.wait()
    options, cached = compiled_once()
    with open(log, "w") as out:
        for command in (["cmake", "-S", tree, "-B", build, "-DVESSORA_TESTS=ON", *options],
                        ["cmake", "--build", build, "-j", "2"] + [w for t in builds for w in ("--target", t)]):
            if subprocess.run(command, stdout=out, stderr=subprocess.STDOUT,
                              env=dict(os.environ, VESSORA_BUILD=build, **cached),
                              timeout=CHECK_SECONDS).returncode != 0:
                return "not checked: the copy's build failed", None, log
    return tree, build, log


def check(mutant, tree, build, log):
    """The mutant's check in the tree given, with the build given: its status."""
    env = dict(os.environ, PYTHONPATH=os.path.join(tree, "tests"), VESSORA_BUILD=build)
    with open(log, "a") as out:
        out.write("$ %s\n" % " ".join(mutant.check))
        out.flush()
        try:
            return subprocess.run(mutant.check, cwd=tree, stdin=subprocess.DEVNULL, stdout=out,
                                  stderr=subprocess.STDOUT, env=env, timeout=CHECK_SECONDS).returncode
        except subprocess.TimeoutExpired:
            return "timed out"


def try_one(mutant):
    """(verdict, log): caught, got through, no longer applies, or not checked."""
    folder = os.path.join(WORK[0], mutant.name)
    lacking = missing(mutant)
    if lacking:
        return "not checked here (it needs %s)" % ", ".join(lacking), os.path.join(folder, "log")
    tree, build, log = prepare(folder, mutant, mutant.builds)
    if build is None:
        return tree, log
    if check(mutant, tree, build, log) == 0:
        return "GOT THROUGH", log
    shutil.rmtree(folder, ignore_errors=True)
    return "caught", log


def suite_test(mutant):
    """The suite's test that runs every case of the page's test file that
    the mutant's check runs one case of (which mutants.py's web() finds in
    the file by its name), or None for a check of another kind."""
    if "node" not in mutant.check or not any(word.startswith("--test-name-pattern=") for word in mutant.check):
        return None
    name = os.path.basename(mutant.check[-1])
    return "test_web_" + name[:-len(".test.mjs")] if name.endswith(".test.mjs") else None


def passed_in(log):
    """The tests that a ctest log says passed."""
    with open(log) as text:
        return set(re.findall(r"Test +#\d+: (\S+) \.+ +Passed", text.read()))


def try_clean(mutants, pool):
    """Each check once on a copy of the tree as it is, where it must pass:
    else a check that fails for another reason would pass any fault as
    caught.  One copy for all, with one build of every target that a
    check needs built; [(verdict, log)], one a check."""
    mutants = [m for m in mutants if not missing(m)]
    folder = os.path.join(WORK[0], "clean")
    try:
        tree, build, log = prepare(folder, None, sorted({t for m in mutants for t in m.builds}))
    finally:
        CLEAN_BUILT.set()
    if build is None:
        return [(tree, log)] * len(mutants)

    def one(mutant):
        if suite_test(mutant) in PASSED:
            return "passes without the fault", "the suite's %s, which passed" % suite_test(mutant)
        own = os.path.join(folder, "log-" + mutant.name)
        return ("passes without the fault" if check(mutant, tree, build if mutant.builds else BUILD, own) == 0
                else "FAILS WITHOUT THE FAULT"), own
    verdicts = list(pool.map(one, mutants))
    if all(verdict == "passes without the fault" for verdict, _ in verdicts):
        shutil.rmtree(folder, ignore_errors=True)
    return verdicts


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--table", default=os.path.join(SOURCE, "tests", "mutants", "mutants.py"))
    parser.add_argument("--work", default=WORK[0])
    parser.add_argument("--suite-passed", metavar="CTEST_LOG")
    parser.add_argument("names", nargs="*")
    args = parser.parse_args()
    WORK[0] = args.work
    if args.suite_passed:
        PASSED.update(passed_in(args.suite_passed))
    mutants = [m for m in load(args.table) if not args.names or m.name in args.names]
    unknown = set(args.names) - {m.name for m in mutants}
    if unknown:
        sys.exit("mutants: no such fault: " + ", ".join(sorted(unknown)))
    # Each check once on the tree as it is, beside every fault: its copy
    # and build are made while the faults' checks run, not after them.
    clean = list({(tuple(m.check), m.builds): m for m in mutants}.values())
    # Four at once for each core this may run on (a container's or
    # taskset's, which os.cpu_count() does not see), as the checks wait on
    # browsers, servers and X more than they compute: on two cores, two at
    # once took 636 s and fifteen 442 s.  No more than sixteen, each with
    # its browsers, and never fewer than two: the clean copy's check waits
    # in one for what it hands to the rest.
    with concurrent.futures.ThreadPoolExecutor(max_workers=min(16, 4 * len(os.sched_getaffinity(0)))) as pool:
        baselines = pool.submit(try_clean, clean, pool)
        verdicts = list(pool.map(try_one, mutants))
        baselines = baselines.result()
        clean = [m for m in clean if not missing(m)]
    bad = []
    labelled = [(m.name, m, v) for m, v in zip(mutants, verdicts)] + \
        [("(its check, clean) " + m.name, m, v) for m, v in zip(clean, baselines)]
    for name, mutant, (verdict, log) in labelled:
        if verdict != "passes without the fault":
            print("mutants: %-40s %s" % (name, verdict))
        if verdict not in ("caught", "passes without the fault") and (
                not verdict.startswith("not checked here") or under_ci()):
            bad.append(mutant)
            print("    why it matters: %s\n    its check: %s\n    its log: %s" % (mutant.why, " ".join(mutant.check), log))
    if bad:
        sys.exit("mutants: %d of %d faults were not caught, or their checks fail without them: %s"
                 % (len(bad), len(mutants), ", ".join(m.name for m in bad)))
    in_the_suite = sum(suite_test(m) in PASSED for m in clean)
    print("mutants: all %d faults caught, and each of their %d checks passes without them (%d by the suite's run "
          "of the page's tests, just before)" % (len(mutants), len(clean), in_the_suite))


if __name__ == "__main__":
    main()
