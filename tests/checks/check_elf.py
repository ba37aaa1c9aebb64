"""Checks that each ELF program or module given is linked with full RELRO:
a read-only segment after relocation (GNU_RELRO) and every symbol bound
at start (BIND_NOW).  Usage: check_elf.py FILE..."""
import subprocess
import sys


def weaknesses(path):
    segments = subprocess.run(["readelf", "-lW", path], capture_output=True, text=True, check=True).stdout
    dynamic = subprocess.run(["readelf", "-dW", path], capture_output=True, text=True, check=True).stdout
    found = []
    if "GNU_RELRO" not in segments:
        found.append("no RELRO")
    if "BIND_NOW" not in dynamic and not any("FLAGS_1" in line and " NOW" in line for line in dynamic.splitlines()):
        found.append("no BIND_NOW")
    return found


def main(paths):
    weak = {path: weaknesses(path) for path in paths}
    weak = {path: found for path, found in weak.items() if found}
    for path, found in weak.items():
        print("%s: %s" % (path, ", ".join(found)))
    if weak:
        sys.exit(1)
    print("%d programs linked with full RELRO" % len(paths))


if __name__ == "__main__":
    main(sys.argv[1:])
