"""Configures the project without a build type, in a directory of its own,
and checks that it gets the optimised build with debugging symbols.
Usage: default_build_type.py SOURCE_DIRECTORY"""
import re
import subprocess
import sys
import tempfile

EXPECTED = "RelWithDebInfo"


def main(source):
    with tempfile.TemporaryDirectory(prefix="vessora-build-type-", dir=".") as build:
        subprocess.run(["cmake", "-S", source, "-B", build], check=True, capture_output=True, timeout=120)
        with open(build + "/CMakeCache.txt") as cache:
            found = re.search(r"^CMAKE_BUILD_TYPE:\w+=(.*)$", cache.read(), re.M)
    got = found.group(1) if found else None
    if got != EXPECTED:
        sys.exit("a build configured without a build type is %r, not %s" % (got, EXPECTED))
    print("a build without a build type is", got)


if __name__ == "__main__":
    main(sys.argv[1])
