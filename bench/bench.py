"""Measures the viewer against baselines measured in the same run, on one
private X server, and prints a Markdown table (scripts/bench).  Every
figure is the median of repeated runs, with min and max beside it, and the
runs of a pair alternate (A, B, A, B ...) so that drift cancels.  No
figure is a pass or a fail.

Usage: bench.py [RUNS]   (the build: the one VESSORA_BUILD names, made with VESSORA_BENCH)
"""
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time

from support.build import BUILD
from support.deadlines import wait_for
from support.texts import SHOWN
from support.viewer import Viewer
from support.xserver import XServer
from web_bench import web_figures

ANSWERS = SHOWN  # the mug the frame benchmarks draw too
IDLE_SECONDS = 5.0
BURST = 200  # queued pointer motions in one drag


class Clock:
    """The numbers that bench/frame_clock.cpp keeps for a process."""

    FIELDS = ("swaps", "first_call_start", "first_call_end", "first_swap_end", "gl_errors",
              "angle_x", "angle_y")

    def __init__(self, build, name):
        self.path = os.path.join(build, "clock-%s-%d" % (name, os.getpid()))
        self.library = os.path.join(build, "bench", "libframe_clock.so")
        if os.path.exists(self.path):
            os.remove(self.path)

    def env(self):
        """What the clock, preloaded from .library, reads from the environment."""
        return {"VESSORA_CLOCK_FILE": self.path,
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
    env = dict(os.environ, LD_PRELOAD=clock.library, **clock.env())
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


def start_and_memory_figures(build, vessora, floor, runs):
    """Start to the first frame, and peak memory, against the floor; the
    rows, and the first frames' times."""
    viewer_starts, floor_starts = alternate(runs, lambda: start_once(build, vessora, ANSWERS),
                                            lambda: start_once(build, floor, ""))
    first = [s[0] for s in viewer_starts]
    rows = [
        row("first frame: process start to the end of the first swap", first, "ms",
            [s[0] for s in floor_starts], "floor"),
        row("  of which: before the first list call (dialogue, GLUT, window, list, scene)",
            [s[1] for s in viewer_starts], "ms", first, "first frame"),
        row("  of which: the first list call (llvmpipe compiles the lit pipeline)",
            [s[2] - s[1] for s in viewer_starts], "ms", first, "first frame"),
        row("floor: the same window, swapped once", [s[0] for s in floor_starts], "ms"),
        row("peak resident memory after the first frame", [s[3] / 1024 for s in viewer_starts],
            "MiB", [s[3] / 1024 for s in floor_starts], "floor"),
        row("floor's peak resident memory", [s[3] / 1024 for s in floor_starts], "MiB"),
    ]
    return rows, first


def list_build_figures(frame_bench, first, runs):
    """The list build alone, as a share of the first frame."""
    rows = []
    for name, dims in (("smallest", (1, 4, 12)), ("largest", (4, 15, 32))):
        builds = [float(output(frame_bench, "build", *dims, 20)) for _ in range(runs)]
        rows.append(row("list build alone, %s mug %s" % (name, "/".join(map(str, dims))), builds,
                        "ms", first, "first frame"))
    return rows


def export_figures(build, first, runs):
    """vessora-export writing each format of the same mug, from its start
    to its end, as a share of the viewer's first frame."""
    rows = []
    with tempfile.TemporaryDirectory(prefix="vessora-bench-") as folder:
        for extension in (".stl", ".3mf", ".glb"):
            command = [os.path.join(build, "vessora-export"), *ANSWERS.split(), os.path.join(folder, "mug" + extension)]
            took = []
            for _ in range(runs):
                start = time.monotonic()
                subprocess.run(command, check=True, timeout=60)
                took.append((time.monotonic() - start) * 1000)
            rows.append(row("export: `vessora-export %s mug%s`, start to end" % (" ".join(ANSWERS.split()), extension),
                            took, "ms", first, "first frame"))
    return rows


def frame_figures(frame_bench, peer, runs):
    """A frame after a view change against the same vertices from one buffer object."""
    listed, buffered = alternate(runs, lambda: float(output(frame_bench, "frames", 200)),
                                 lambda: float(output(peer, "frames", 200)))
    return [row("frame after a view change: display list (display, swap, glFinish)", listed,
                "ms", buffered, "buffer object"),
            row("the same frame from one vertex buffer object, indexed triangles", buffered, "ms")]


def pixels_apart(peer, vessora):
    """How many pixels the buffer object's picture differs from the viewer's in."""
    with Viewer("", args=["show"], command=[peer], traced=False) as shown:
        peer_picture = shown.first
    with Viewer(ANSWERS, command=[vessora], traced=False) as viewer:
        return peer_picture.differing(viewer.first)


def idle_and_burst_figures(build, vessora, runs):
    """Processor time while idle, and the frames of a burst of queued
    motions in one drag; the rows, and the angles the bursts ended at."""
    idle, frames, angles = [], [], set()
    for _ in range(runs):
        clock = Clock(build, "burst")
        with Viewer(ANSWERS, command=[vessora], traced=False, preload=[clock.library], env=clock.env()) as viewer:
            clock.after_swaps(1)
            time.sleep(0.5)
            before = cpu_ticks(viewer.process.pid)
            time.sleep(IDLE_SECONDS)
            idle.append(cpu_ticks(viewer.process.pid) - before)
            viewer.pointer("move", 10, 300, "press", 1)
            drawn = clock.read()["swaps"]
            os.kill(viewer.process.pid, signal.SIGSTOP)
            viewer.pointer(*[word for step in range(1, BURST + 1) for word in ("move", 10 + step * 2, 300 - step)])
            os.kill(viewer.process.pid, signal.SIGCONT)
            clock.after_swaps(drawn + 1)
            time.sleep(1.0)  # room for any further frame the burst might give
            numbers = clock.read()
            frames.append(numbers["swaps"] - drawn)
            angles.add((numbers["angle_x"], numbers["angle_y"]))
            viewer.pointer("release", 1)
        os.remove(clock.path)
    return [row("processor ticks used in %.0f s idle with the window open" % IDLE_SECONDS, idle, "ticks"),
            row("frames drawn for a burst of %d queued motions in one drag" % BURST, frames,
                "frames", [BURST], "motions")], angles


def main(build, runs):
    vessora, floor = os.path.join(build, "vessora"), os.path.join(build, "bench", "floor")
    frame_bench, peer = os.path.join(build, "bench", "frame_bench"), os.path.join(build, "bench", "vbo_peer")
    with XServer():
        renderer = output(frame_bench, "info")
        start_rows, first = start_and_memory_figures(build, vessora, floor, runs)
        rows = start_rows[:4] + list_build_figures(frame_bench, first, runs) + export_figures(build, first, runs)
        rows += frame_figures(frame_bench, peer, runs)
        rows += start_rows[4:]
        same = pixels_apart(peer, vessora)
        burst_rows, angles = idle_and_burst_figures(build, vessora, runs)
        rows += burst_rows
    rows += web_figures(runs, row)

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
    main(BUILD, int(sys.argv[1]) if len(sys.argv) > 1 else 7)
