"""Runs a command that must fail: passes only when it ends with a status
other than 0 and what it prints matches a pattern, so that a guard which
stops guarding (a check that no longer fails, a canary that survives) is
caught.  Usage: must_fail.py PATTERN COMMAND..."""
import re
import subprocess
import sys


def main(pattern, command):
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=300)
    said = done.stdout
    if done.returncode == 0:
        sys.exit("%s ended with status 0 but must fail; it said:\n%s" % (" ".join(command), said))
    if not re.search(pattern, said):
        sys.exit("%s failed (status %d) without saying %r; it said:\n%s"
                 % (" ".join(command), done.returncode, pattern, said))
    print("failed as it must (status %d), saying %r" % (done.returncode, pattern))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2:])
