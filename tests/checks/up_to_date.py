"""Checks that the build leaves nothing of any target to build: after the
suite's build fixture, a dry run of the build (make -n, ninja -n) would
compile, link or generate nothing.  Usage: up_to_date.py BUILD_DIRECTORY"""
import re
import subprocess
import sys

# What a dry run prints for a step that would run.
WORK = re.compile(r"(Building|Linking|Generating) [^\n\"]*")


def main(build):
    dry = subprocess.run(["cmake", "--build", build, "--", "-n"], capture_output=True, text=True, timeout=120)
    if dry.returncode != 0:
        sys.exit("the dry run of the build failed:\n" + dry.stdout + dry.stderr)
    left = sorted(set(match.group(0) for match in WORK.finditer(dry.stdout)))
    if left:
        sys.exit("the build fixture left these steps to build:\n  " + "\n  ".join(left))
    print("nothing left to build in", build)


if __name__ == "__main__":
    main(sys.argv[1])
