"""How every Python test of the suite runs: unittest's own main, except
that under CI (CI set in the environment) a skipped test fails the run,
naming it and why it was skipped, so that a green CI has run everything.
One reason alone may stand under another CI than the project's own: a
machine that gives no namespaces (a CI service's container, a plain
chroot), where what needs them cannot run; in the project's own CI
(VESSORA_CI set), whose machines must give them, it fails too."""
import os
import sys
import unittest

# How the words of a skip for want of namespaces begin.
NO_NAMESPACES = "the kernel gives no namespaces here"


def under_ci():
    """Whether a CI runs this: CI set, as CI services set it, and not to
    what says no (CI=false, CI=0, as people set it to say so)."""
    return os.environ.get("CI", "").lower() not in ("", "false", "0")


def main():
    if os.environ.get("TMPDIR"):  # the build's, which may have been removed since
        os.makedirs(os.environ["TMPDIR"], exist_ok=True)
    result = unittest.main(exit=False).result
    if under_ci() and result.skipped:
        refused = [(test, reason) for test, reason in result.skipped
                   if os.environ.get("VESSORA_CI") or not reason.startswith(NO_NAMESPACES)]
        for test, reason in result.skipped:
            if (test, reason) in refused:
                print("CI: %s was skipped (%s), and under CI nothing may be" % (test.id(), reason), file=sys.stderr)
            else:
                print("CI: %s was skipped: %s" % (test.id(), reason), file=sys.stderr)
        if refused:
            sys.exit(1)
    sys.exit(0 if result.wasSuccessful() else 1)
