"""Runs the real vessora in a real window on the X server named by DISPLAY.

A Viewer starts the program with the GL tracer preloaded, answers the
dialogue, finds its window, takes screenshots and sends it X input; when it
is stopped, the traced GL calls are read back with `apitrace dump`.
"""
import contextlib
import os
import re
import signal
import subprocess
import tempfile

from support.build import CLOSE_WINDOW, GLUT_RECORD, POINTER, VESSORA
from support.children import run, spawn
from support.deadlines import wait_for
from support.gltrace import TRACER, parse_dump
from support.pictures import screenshot
from support.texts import SMALLEST, TITLE


def xdotool(*args):
    return run("xdotool", *args).stdout


def wait_drawn(window, timeout=None, check=lambda: None):
    """Waits until the window shows a picture that holds still, and returns
    it; check is called before each look (to fail early)."""
    state = {"last": None}

    def settled():
        check()
        try:
            shot = screenshot(window)
        except subprocess.CalledProcessError:  # not mapped yet
            return None
        same = state["last"] is not None and shot.rgb == state["last"].rgb
        state["last"] = shot
        return shot if same and shot.box() else None
    return wait_for(settled, timeout=timeout, step=0.15, what="a drawn frame")


def windows_titled(title):
    """The windows with exactly this title.  xdotool's --name is a regular
    expression, and matches it regardless of case, so its finds are checked."""
    found = run("xdotool", "search", "--name", "^%s$" % re.escape(title), check=False).stdout.split()
    return [w for w in found if run("xdotool", "getwindowname", w, check=False).stdout == title + "\n"]


# ---- The viewer


def viewer_env(traced, trace=None, env=None, preload=()):
    """The environment a viewer starts with: this one, with env added, and
    with the tracer (writing into trace), the libraries in preload and what
    a sanitized build needs (VESSORA_PRELOAD) preloaded."""
    full_env = dict(os.environ, **(env or {}))
    preload = ([TRACER] if traced else []) + list(preload)
    preload += os.environ.get("VESSORA_PRELOAD", "").split()
    if preload:
        full_env["LD_PRELOAD"] = " ".join(preload)
    if traced:
        full_env["TRACE_FILE"] = trace
    return full_env

class Viewer:
    """The real program in a real window, started as command (the
    program, through what starts it, with options before args; by default
    the test build's viewer), traced unless traced is False (into
    trace_file, where given, which then outlives it), with env added to its
    environment, the libraries in preload preloaded, and closed naming the
    standard streams (1, 2) it starts without.  Use as a context manager,
    or call stop() to end it and read its trace into .calls."""

    def __init__(self, answers=SMALLEST, args=("-geometry", "+0+0"), command=None, traced=True,
                 trace_file=None, env=None, preload=(), closed=(), startup_seconds=30.0):
        assert TRACER or not traced, "apitrace's glxtrace.so is not installed"
        assert os.environ.get("DISPLAY"), "no X server: run the tests through ctest, which starts one"
        self.tmp = tempfile.TemporaryDirectory(prefix="vessora-")
        self.trace = (trace_file or os.path.join(self.tmp.name, "frames.trace")) if traced else None
        self.record = None  # kept for the test build's viewer started directly
        if command is None and os.path.exists(GLUT_RECORD):
            self.record = os.path.join(self.tmp.name, "glut-record")
            preload = [GLUT_RECORD, *preload]
            env = dict(env or {}, GLUT_RECORD_FILE=self.record)
        self.process = spawn([*(command or [VESSORA]), *args], closed=closed, stdin=subprocess.PIPE,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             env=viewer_env(traced, self.trace, env, preload))
        self.process.stdin.write(answers.encode())
        self.process.stdin.close()
        self.calls = None
        try:
            self.window = wait_for(self._find_window, timeout=startup_seconds, what="the viewer's window")
            self.first = self.wait_drawn(timeout=startup_seconds)
        except BaseException:
            self.process.kill()
            self.process.wait()
            raise

    def _check_running(self):
        if self.process.poll() is not None:
            raise RuntimeError("vessora ended early, status %d: %s"
                               % (self.process.returncode, self.process.stderr.read().decode()))

    def _windows(self):
        """The windows with the viewer's title.  By title alone: freeglut on
        X11 does not name its process on its window, and xdotool's --pid
        would add (not narrow to) the windows Wine names the process on.
        Each viewer waits for its window to go, so only one is found."""
        return windows_titled(TITLE)

    def _find_window(self):
        self._check_running()
        found = self._windows()
        return found[0] if found else None

    def screenshot(self):
        return screenshot(self.window)

    def wait_drawn(self, timeout=None):
        """Waits until the window shows a picture that holds still, and returns it."""
        return wait_drawn(self.window, timeout, check=self._check_running)

    def wait_picture(self, holds, what, timeout=None):
        """Waits until the window shows a picture, holding still, of which
        holds is true, and returns it; fails naming what it waited for."""
        return wait_for(lambda: (lambda shot: shot if holds(shot) else None)(self.wait_drawn(timeout)),
                        timeout=timeout, what=what)

    def wait_changed(self, than, timeout=None):
        """Waits until the window shows a picture other than than, holding
        still, and returns it."""
        return self.wait_picture(lambda shot: shot.rgb != than.rgb, "a picture other than the one shown", timeout)

    def recorded(self):
        """What the viewer has asked of GLUT so far, one line a call."""
        assert self.record, "no GLUT record: it is kept for the test build's viewer started " \
                            "directly, where %s is built" % GLUT_RECORD
        try:
            with open(self.record) as record:
                return record.read().splitlines()
        except FileNotFoundError:
            return []

    def frames_shown(self):
        return self.recorded().count("glutSwapBuffers")

    def wait_frames(self, count, timeout=None):
        """Waits until the viewer has shown count frames in all."""
        def shown():
            self._check_running()
            return self.frames_shown() >= count
        wait_for(shown, timeout=timeout, what="frame %d" % count)

    def xdotool(self, *args):
        return xdotool(*args)

    def pointer(self, *actions):
        """Pointer motion ("move", x, y) and buttons ("press", n; "release",
        n) through XTest, in the window's coordinates, one after the other."""
        run(POINTER, self.window, *actions)

    def drag(self, *points):
        """A left-button drag through the given window points, as one run of
        events (the viewer may draw it in fewer frames)."""
        moves = [word for point in points[1:] for word in ("move", *point)]
        self.pointer("move", *points[0], "press", 1, *moves, "release", 1)

    @contextlib.contextmanager
    def held(self):
        """The viewer held still while the block runs: the X server queues
        the input sent meanwhile (each send ends once the server has taken
        it), and the viewer, let go, finds all of it at once and draws it
        in one frame, so that a picture that holds still after it is the
        one where that input ends, however slow the machine."""
        os.kill(self.process.pid, signal.SIGSTOP)
        try:
            yield
        finally:
            os.kill(self.process.pid, signal.SIGCONT)

    def close(self, timeout=30, managed=False, closer=None):
        """Asks the window to close, as a window manager's close button does
        (where managed is set, the window manager itself is asked; closer,
        where given, is called with the window to close it), and returns the
        exit status, which must come within timeout seconds."""
        if closer:
            closer(self.window)
        elif managed:
            run("wmctrl", "-i", "-c", self.window)
        else:
            run(CLOSE_WINDOW, self.window)
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise TimeoutError("waited %.0f s for vessora to end after its window was closed" % timeout)

    def stop(self):
        if self.calls is None:
            self.process.send_signal(signal.SIGTERM)
            self.process.wait(timeout=30)
            with self.process.stdout, self.process.stderr:
                self.stdout = self.process.stdout.read().decode()
                self.stderr = self.process.stderr.read().decode()
            self.calls = []
            if self.trace:
                dump = run("apitrace", "dump", "--call-nos=no", self.trace, timeout=120)
                self.calls = parse_dump(dump.stdout)
            wait_for(lambda: not self._windows(), what="the window to go")
            self.tmp.cleanup()
        return self.calls

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        if self.calls is None:
            try:
                self.stop()
            except Exception:
                self.process.kill()
                raise
        return False
