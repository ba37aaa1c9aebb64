"""A long session of the viewer on a private X server (scripts/soak):
10,000 frames of dragging that end at the start angles, 200 resizes and
back to 512 x 512, 1,000 hide-and-show cycles.  At the end the picture
must equal the first, and no OpenGL error may have been reported after
any swap; resident memory before and after each stage is printed, growth
included, whoever causes it.  Exits 1 when the picture or the errors say
so.

Usage: soak.py   (the build: the one VESSORA_BUILD names, made with VESSORA_BENCH)
"""
import os
import sys
import time

from bench import Clock, status_kb
from support.build import BUILD
from support.texts import SHOWN
from support.viewer import Viewer
from support.xserver import XServer

DRAG_FRAMES = 10000
RESIZES = 200
HIDE_SHOW_CYCLES = 1000
EDGE_PIXELS = 60  # as the picture tests allow
CHUNK = 100       # window commands per xdotool call


def drag_frames(viewer, clock, frames):
    """Drags back and forth, 1 pixel a motion, each drawn before the next,
    until frames were drawn; every swing ends where it began, so the angles
    end as they started."""
    start = clock.read()["swaps"]
    viewer.pointer("move", 100, 256, "press", 1)
    while clock.read()["swaps"] - start < frames:
        for x in list(range(101, 201)) + list(range(199, 99, -1)):
            swaps = clock.read()["swaps"]
            viewer.pointer("move", x, 256)
            clock.after_swaps(swaps + 1)
    viewer.pointer("release", 1)
    return clock.read()["swaps"] - start


def resize(viewer, times):
    for first in range(0, times, CHUNK):
        chain = []
        for i in range(first, min(times, first + CHUNK)):
            chain += ["windowsize", "--sync", viewer.window, 200 + (i * 37) % 800, 200 + (i * 53) % 600]
        viewer.xdotool(*chain)
    viewer.xdotool("windowsize", "--sync", viewer.window, 512, 512)


def hide_and_show(viewer, times):
    for first in range(0, times, CHUNK):
        chain = []
        for _ in range(first, min(times, first + CHUNK)):
            chain += ["windowunmap", "--sync", viewer.window, "windowmap", "--sync", viewer.window]
        viewer.xdotool(*chain)


def main(build):
    clock = Clock(build, "soak")
    with XServer():
        with Viewer(SHOWN, command=[os.path.join(build, "vessora")], traced=False,
                    preload=[clock.library], env=clock.env()) as viewer:
            def resident():
                return status_kb(viewer.process.pid, "VmRSS")

            stages = [
                ("%d frames of dragging" % DRAG_FRAMES, lambda: drag_frames(viewer, clock, DRAG_FRAMES)),
                ("%d resizes, then 512 x 512" % RESIZES, lambda: resize(viewer, RESIZES)),
                ("%d hide-and-show cycles" % HIDE_SHOW_CYCLES, lambda: hide_and_show(viewer, HIDE_SHOW_CYCLES)),
            ]
            for name, stage in stages:
                before, began = resident(), time.monotonic()
                done = stage()
                viewer.wait_drawn(timeout=60)
                after = resident()
                print("%-32s %6.1f s   resident %7.1f MiB -> %7.1f MiB (%+.1f MiB)%s" % (
                    name, time.monotonic() - began, before / 1024, after / 1024, (after - before) / 1024,
                    "   %d frames" % done if done else ""))
            last = viewer.wait_drawn()
            numbers = clock.read()
        os.remove(clock.path)
    differing = last.differing(viewer.first)
    print("frames drawn in all: %d; OpenGL errors after swaps: %d; final angles (%g, %g); "
          "the last picture differs from the first in %d pixels"
          % (numbers["swaps"], numbers["gl_errors"], numbers["angle_x"], numbers["angle_y"], differing))
    healthy = numbers["gl_errors"] == 0 and differing <= EDGE_PIXELS
    print("soak: " + ("passed" if healthy else "FAILED"))
    return 0 if healthy else 1


if __name__ == "__main__":
    sys.exit(main(BUILD))
