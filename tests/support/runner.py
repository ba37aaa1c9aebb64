"""How every Python test of the suite runs: unittest's own main, except
that under CI (CI set in the environment) a skipped test fails the run,
naming it and why it was skipped, so that a green CI has run everything."""
import os
import sys
import unittest


def main():
    if os.environ.get("TMPDIR"):  # the build's, which may have been removed since
        os.makedirs(os.environ["TMPDIR"], exist_ok=True)
    result = unittest.main(exit=False).result
    if os.environ.get("CI") and result.skipped:
        for test, reason in result.skipped:
            print("CI: %s was skipped (%s), and under CI nothing may be" % (test.id(), reason), file=sys.stderr)
        sys.exit(1)
    sys.exit(0 if result.wasSuccessful() else 1)
