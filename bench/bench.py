"""Measures the viewer against baselines measured in the same run, on one
private X server, and prints a Markdown table (scripts/bench).  Every
figure is the median of repeated runs, with min and max beside it, and the
runs of a pair alternate (A, B, A, B ...) so that drift cancels.  No
figure is a pass or a fail.

Usage: bench.py BUILD_DIR [RUNS]
"""
import os
import signal
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
import harness  # noqa: E402
from harness import Viewer, wait_for  # noqa: E402
from xserver import XServer  # noqa: E402

ANSWERS = "2\n8\n20\n"  # the mug the frame benchmarks draw too
IDLE_SECONDS = 5.0
BURST = 200  # queued pointer motions in one drag


class Clock:
    """The numbers that bench/frame_clock.cpp keeps for a process."""

    FIELDS = ("swaps", "first_call_start", "first_call_end", "first_swap_end", "gl_errors",
              "angle_x", "angle_y")

    def __init__(self, build, name):
        self.path = os.path.join(build, "clock-%s-%d" % (name, os.getpid()))
        self.library = os.path.join(build, "libframe_clock.so")
        if os.path.exists(self.path):
            os.remove(self.path)

    def env(self):
        return {"LD_PRELOAD": self.library, "VESSORA_CLOCK_FILE": self.path,
                "VESSORA_CLOCK_START": str(time.clock_gettime_ns(time.CLOCK_MONOTONIC))}

    def read(self):
        try:
            with open(self.path) as f:
                values = f.read().split()
        except FileNotFoundError:
            return None
        return dict(zip(self.FIELDS, map(float, values)))

    def after_swaps(self, count, timeout=30):
        return wait_for(lambda: (lambda c: c if c and c["swaps"] >= count else None)(self.read()),
                        timeout=timeout, what="%d buffer swaps" % count)


def status_kb(pid, field):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    raise KeyError(field)


def cpu_ticks(pid):
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime


def start_once(build, program, answers):
    """Starts a program with the clock: (ms to the end of its first swap,
    ms into its first list call, peak resident kB after it)."""
    clock = Clock(build, "start")
    env = dict(os.environ, **clock.env())
    process = subprocess.Popen([program, "-geometry", "+0+0"], stdin=subprocess.PIPE,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    try:
        process.stdin.write(answers.encode())
        process.stdin.close()
        numbers = clock.after_swaps(1)
        time.sleep(0.3)  # the frame is on screen; memory has settled
        peak = status_kb(process.pid, "VmHWM")
    finally:
        process.send_signal(signal.SIGTERM)
        process.wait(timeout=10)
        os.remove(clock.path)
    return (numbers["first_swap_end"] / 1e6, numbers["first_call_start"] / 1e6,
            numbers["first_call_end"] / 1e6, peak)


def output(*cmd):
    return subprocess.run([str(c) for c in cmd], check=True, capture_output=True, text=True,
                          timeout=300).stdout.strip()


def spread(values):
    return statistics.median(values), min(values), max(values)


def row(what, values, unit, baseline=None, baseline_name=""):
    med, low, high = spread(values)
    ratio = "%.2f x %s" % (med / statistics.median(baseline), baseline_name) if baseline else ""
    return "| %s | %.3g %s | %.3g to %.3g | %s |" % (what, med, unit, low, high, ratio)


def alternate(runs, a, b):
    """Runs a and b alternately, runs times each; their results as two lists."""
    first, second = [], []
    for _ in range(runs):
        first.append(a())
        second.append(b())
    return first, second


def main(build, runs):
    vessora, floor = os.path.join(build, "vessora"), os.path.join(build, "floor")
    frame_bench, peer = os.path.join(build, "frame_bench"), os.path.join(build, "vbo_peer")
    rows = []
    with XServer() as server:
        os.environ["DISPLAY"] = server.display
        renderer = output(frame_bench, "info")

        # 1 and 4: start to the first frame, and peak memory, against the floor.
        viewer_starts, floor_starts = alternate(runs, lambda: start_once(build, vessora, ANSWERS),
                                                lambda: start_once(build, floor, ""))
        first = [s[0] for s in viewer_starts]
        rows.append(row("first frame: process start to the end of the first swap", first, "ms",
                        [s[0] for s in floor_starts], "floor"))
        rows.append(row("  of which: before the first list call (dialogue, GLUT, window, list, scene)",
                        [s[1] for s in viewer_starts], "ms", first, "first frame"))
        rows.append(row("  of which: the first list call (llvmpipe compiles the lit pipeline)",
                        [s[2] - s[1] for s in viewer_starts], "ms", first, "first frame"))
        rows.append(row("floor: the same window, swapped once", [s[0] for s in floor_starts], "ms"))

        # 2: the list build alone, as a share of the first frame.
        for name, dims in (("smallest", (1, 4, 12)), ("largest", (4, 15, 32))):
            builds = [float(output(frame_bench, "build", *dims, 20)) for _ in range(runs)]
            rows.append(row("list build alone, %s mug %s" % (name, "/".join(map(str, dims))), builds,
                            "ms", first, "first frame"))

        # 3: a frame after a view change against the same vertices from one buffer object.
        listed, buffered = alternate(runs, lambda: float(output(frame_bench, "frames", 200)),
                                     lambda: float(output(peer, "frames", 200)))
        rows.append(row("frame after a view change: display list (display, swap, glFinish)", listed,
                        "ms", buffered, "buffer object"))
        rows.append(row("the same frame from one vertex buffer object, indexed triangles", buffered,
                        "ms"))
        harness.VESSORA = peer
        with Viewer("", args=["show"], traced=False) as shown:
            peer_picture = shown.first
        harness.VESSORA = vessora
        with Viewer(ANSWERS, traced=False) as viewer:
            viewer_picture = viewer.first
        same = peer_picture.differing(viewer_picture)

        # 4: peak memory.
        rows.append(row("peak resident memory after the first frame", [s[3] / 1024 for s in viewer_starts],
                        "MiB", [s[3] / 1024 for s in floor_starts], "floor"))
        rows.append(row("floor's peak resident memory", [s[3] / 1024 for s in floor_starts], "MiB"))

        # 5: idle, and 6: a burst of queued motions in one drag.
        idle, frames, angles = [], [], set()
        for _ in range(runs):
            clock = Clock(build, "burst")
            with Viewer(ANSWERS, traced=False, env=clock.env()) as viewer:
                clock.after_swaps(1)
                time.sleep(0.5)
                before = cpu_ticks(viewer.process.pid)
                time.sleep(IDLE_SECONDS)
                idle.append(cpu_ticks(viewer.process.pid) - before)
                viewer.xdotool("mousemove", "--window", viewer.window, 10, 300)
                viewer.xdotool("mousedown", 1)
                time.sleep(0.3)
                drawn = clock.read()["swaps"]
                os.kill(viewer.process.pid, signal.SIGSTOP)
                chain = []
                for step in range(1, BURST + 1):
                    chain += ["mousemove", "--window", viewer.window, 10 + step * 2, 300 - step]
                viewer.xdotool(*chain)
                os.kill(viewer.process.pid, signal.SIGCONT)
                time.sleep(1.0)
                numbers = clock.read()
                frames.append(numbers["swaps"] - drawn)
                angles.add((numbers["angle_x"], numbers["angle_y"]))
                viewer.xdotool("mouseup", 1)
            os.remove(clock.path)
        rows.append(row("processor ticks used in %.0f s idle with the window open" % IDLE_SECONDS,
                        idle, "ticks"))
        rows.append(row("frames drawn for a burst of %d queued motions in one drag" % BURST, frames,
                        "frames", [BURST], "motions"))

    print("Measured %s on %d cores, %s; `scripts/bench` (%d runs of each)." % (
        time.strftime("%Y-%m-%d"), os.cpu_count(), renderer, runs))
    print()
    print("| figure | median | min to max | ratio to its baseline |")
    print("|---|---|---|---|")
    print("\n".join(rows))
    print()
    print("The buffer-object peer's picture differs from the viewer's in %d pixel(s)." % same)
    print("Final angles after the burst (angleX, angleY): %s; the motions add up to (%g, %g)." % (
        ", ".join("(%g, %g)" % a for a in sorted(angles)), 30 - BURST, 2 * BURST))


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 7)
