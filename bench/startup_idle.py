"""How long the real viewer takes from start to its first frame, and how
much processor time it uses while nobody touches it (it should be none).
Run through scripts/bench."""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
from harness import Viewer  # noqa: E402

IDLE_SECONDS = 3.0


def cpu_ticks(pid):
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime


def main():
    starts = []
    for _ in range(5):
        began = time.monotonic()
        with Viewer("2\n8\n20\n", traced=False) as viewer:
            starts.append(time.monotonic() - began)
            before = cpu_ticks(viewer.process.pid)
            time.sleep(IDLE_SECONDS)
            idle = cpu_ticks(viewer.process.pid) - before
    ticks = os.sysconf("SC_CLK_TCK")
    print("start to first frame on screen: best %.3f s, median %.3f s (5 runs)"
          % (min(starts), sorted(starts)[2]))
    print("processor time while idle for %.0f s: %.3f s" % (IDLE_SECONDS, idle / ticks))


if __name__ == "__main__":
    main()
