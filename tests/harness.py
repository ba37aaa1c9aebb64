"""Runs the real vessora in a real window on the X server named by DISPLAY.

A Viewer starts the program with the GL tracer preloaded, answers the
dialogue, finds its window, takes screenshots and sends it X input; when it
is stopped, the traced GL calls are read back with `apitrace dump`.
"""
import glob
import os
import re
import signal
import subprocess
import tempfile
import time

from children import spawn
from deadlines import wait_for

# The test build's viewer: what a Viewer starts unless given a command.
VESSORA = os.environ.get("VESSORA", "build/test/vessora")
CLOSE_WINDOW = os.environ.get("CLOSE_WINDOW", "build/test/tests/close_window")
POINTER = os.environ.get("POINTER", "build/test/tests/pointer")
# Preloaded into every viewer started directly, where built: a record of
# what the viewer asks of GLUT, the frames it shows among it.
GLUT_RECORD = os.environ.get("GLUT_RECORD", "build/test/tests/libglut_record.so")
TRACER = (glob.glob("/usr/lib/*/apitrace/wrappers/glxtrace.so") + [None])[0]
TITLE = "Vessora - Use mouse to rotate"
# The application's id, which names the menu's entry, icon and metainfo.
APP_ID = "invalid.vessora.vessora"

# For a viewer that meets a live Spaceball daemon: freeglut keeps the
# daemon window's name each time it looks the daemon up while events come
# in, and the leak checker of a sanitized build sees no stack to tell that
# allocation by, so it is off there (every other session keeps it on).
LIVE_DAEMON_ENV = {"ASAN_OPTIONS": os.environ["ASAN_OPTIONS"] + ":detect_leaks=0"} \
    if "ASAN_OPTIONS" in os.environ else {}

# Calls that freeglut makes of its own accord: its default reshape, the
# flush in glutSwapBuffers, the tracer's bookkeeping.
GLUT_OWN = {"glViewport", "glScissor", "glFlush"}


def run(*cmd, check=True, timeout=30, env=None):
    """Runs a tool (in env, where given); when check is set, a failure
    raises an error that shows what the tool said."""
    done = subprocess.run([str(c) for c in cmd], timeout=timeout, capture_output=True, text=True, env=env)
    if check and done.returncode != 0:
        raise RuntimeError("%s ended with status %d:\n%s%s" % (" ".join(map(str, cmd)), done.returncode,
                                                              done.stdout, done.stderr))
    return done


def xdotool(*args):
    return run("xdotool", *args).stdout


# ---- Traced calls

class Call:
    """One traced GL call: its name and its arguments by name."""

    def __init__(self, name, args, fake):
        self.name, self.args, self.fake = name, args, fake

    def __getitem__(self, key):
        return self.args[key]

    def nums(self, *keys):
        return tuple(float(self.args[k]) for k in keys)

    def __repr__(self):
        return "%s(%s)" % (self.name, ", ".join("%s=%s" % kv for kv in self.args.items()))


def _split_top(text):
    parts, depth, cur = [], 0, ""
    for ch in text:
        if ch in "{([":
            depth += 1
        elif ch in "})]":
            depth -= 1
        if ch == "," and depth == 0:
            parts.append(cur.strip())
            cur = ""
        else:
            cur += ch
    if cur.strip():
        parts.append(cur.strip())
    return parts


def _value(text):
    if text.startswith("{") and text.endswith("}"):
        return [_value(v) for v in _split_top(text[1:-1])]
    try:
        return float(text)
    except ValueError:
        return text


_CALL = re.compile(r"^(\w+)\((.*)\)( = .*?)?( // fake)?$")


def parse_dump(text):
    calls = []
    for line in text.splitlines():
        m = _CALL.match(line)
        if not m:
            continue
        args = {}
        for part in _split_top(m.group(2)):
            key, _, val = part.partition(" = ")
            args[key] = _value(val)
        calls.append(Call(m.group(1), args, bool(m.group(4))))
    return calls


def list_content(calls):
    """The calls compiled into the display list, between glNewList and glEndList."""
    names = [c.name for c in calls]
    assert "glNewList" in names and "glEndList" in names, \
        "expected a display list compiled, between glNewList and glEndList; the calls were %s" % names[:40]
    start, end = names.index("glNewList"), names.index("glEndList")
    return calls[start + 1:end]


def frames(calls):
    """The program's own calls frame by frame after start-up: the calls up to
    and including each glXSwapBuffers, without freeglut's own."""
    names = [c.name for c in calls]
    assert "glEnable" in names, "expected the set-up's glEnable before the frames; the calls were %s" % names[:40]
    setup_end = len(names) - 1 - names[::-1].index("glEnable")
    result, current = [], []
    for c in calls[setup_end + 1:]:
        if c.fake or c.name in GLUT_OWN or (c.name.startswith("glX") and c.name != "glXSwapBuffers"):
            continue
        current.append(c)
        if c.name == "glXSwapBuffers":
            result.append(current)
            current = []
    return result


def frame_angles(frame):
    """(angleX, angleY) of the working matrix a frame leaves behind: its
    last two rotations."""
    rotations = [c for c in frame if c.name == "glRotatef"]
    assert len(rotations) >= 2, "expected a frame that rotates about x, then y; it made %s" % frame
    return rotations[-2]["angle"], rotations[-1]["angle"]


def angles_drawn(calls):
    """(angleX, angleY) of each frame, the start-up's counted once: GLUT
    draws a new window once on its own and, when the exposure of its
    showing comes after that frame, once again."""
    drawn = [frame_angles(f) for f in frames(calls)]
    while len(drawn) > 1 and drawn[1] == drawn[0]:
        del drawn[0]
    return drawn


def gl_errors(trace):
    """The OpenGL errors that replaying a trace meets, one line each."""
    replay = run("apitrace", "replay", trace, timeout=120)
    return [line for line in (replay.stdout + replay.stderr).splitlines()
            if "glGetError(" in line or "api error" in line]


# ---- Screenshots

class Image:
    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    def pixel(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.rgb[i:i + 3])

    def box(self, threshold=40):
        """Bounding box (left, top, right, bottom) of the lit pixels, or None:
        those with a channel above threshold.  Byte operations, not a loop
        over pixels, so that a large window costs little on a busy machine."""
        lit = bytes(1 if value > threshold else 0 for value in range(256))
        marks, row_bytes = self.rgb.translate(lit), 3 * self.width
        xs, ys = [], []
        for y in range(self.height):
            start = y * row_bytes
            first = marks.find(1, start, start + row_bytes)
            if first >= 0:
                last = marks.rfind(1, start, start + row_bytes)
                xs += [(first - start) // 3, (last - start) // 3]
                ys.append(y)
        return (min(xs), min(ys), max(xs), max(ys)) if ys else None

    def differing(self, other, tolerance=20):
        """How many pixels differ by more than tolerance in some channel."""
        assert (self.width, self.height) == (other.width, other.height), \
            "pictures of different sizes: %dx%d and %dx%d" % (self.width, self.height, other.width, other.height)
        a, b, n = self.rgb, other.rgb, 0
        for i in range(0, len(a), 3):
            if (abs(a[i] - b[i]) > tolerance or abs(a[i + 1] - b[i + 1]) > tolerance
                    or abs(a[i + 2] - b[i + 2]) > tolerance):
                n += 1
        return n

    def save_png(self, path):
        header = b"P6\n%d %d\n255\n" % (self.width, self.height)
        subprocess.run(["convert", "ppm:-", "-strip", "png:" + path], input=header + self.rgb, check=True,
                       timeout=30)

    @staticmethod
    def load(path):
        ppm = subprocess.run(["convert", path, "ppm:-"], capture_output=True, check=True, timeout=30).stdout
        return Image.from_ppm(ppm)

    @staticmethod
    def from_ppm(ppm):
        fields, rest = [], ppm
        while len(fields) < 4:  # magic, width, height, maximum; comments between
            rest = rest.lstrip()
            if rest.startswith(b"#"):
                rest = rest.split(b"\n", 1)[1]
                continue
            field, rest = rest.split(maxsplit=1) if len(fields) < 3 else rest.split(b"\n", 1)
            fields.append(field)
        assert fields[0] == b"P6" and fields[3].strip() == b"255"
        return Image(int(fields[1]), int(fields[2]), rest)


# ---- Window pictures

def screenshot(window):
    xwd = subprocess.run(["xwd", "-silent", "-id", str(window)], capture_output=True, check=True,
                         timeout=30).stdout
    ppm = subprocess.run(["convert", "xwd:-", "ppm:-"], input=xwd, capture_output=True, check=True,
                         timeout=30).stdout
    return Image.from_ppm(ppm)


def wait_drawn(window, timeout=15.0, check=lambda: None):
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

    def __init__(self, answers="1\n4\n12\n", args=("-geometry", "+0+0"), command=None, traced=True,
                 trace_file=None, env=None, preload=(), closed=(), startup_seconds=15.0):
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

    def wait_drawn(self, timeout=15.0):
        """Waits until the window shows a picture that holds still, and returns it."""
        return wait_drawn(self.window, timeout, check=self._check_running)

    def wait_picture(self, holds, what, timeout=15.0):
        """Waits until the window shows a picture, holding still, of which
        holds is true, and returns it; fails naming what it waited for."""
        return wait_for(lambda: (lambda shot: shot if holds(shot) else None)(self.wait_drawn(timeout)),
                        timeout=timeout, what=what)

    def wait_changed(self, than, timeout=15.0):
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

    def wait_frames(self, count, timeout=15.0):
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

    def close(self, timeout=10, managed=False):
        """Asks the window to close, as a window manager's close button does
        (where managed is set, the window manager itself is asked), and
        returns the exit status, which must come within timeout seconds."""
        if managed:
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


# ---- The model in the list

class Primitive:
    """One glBegin/glEnd of the list, with the normal and, for a ribbon, the
    profile centre (the translation inside its push) it is drawn with."""

    def __init__(self, mode, normal, centre):
        self.mode, self.normal, self.centre = mode, normal, centre
        self.vertices = []

    def key(self):
        return (self.mode, self.normal, self.centre)


def sections(content):
    """Splits the list's content into sections: runs of primitives with the
    same mode, normal and profile centre.  Returns them with the matrix
    commands made outside any push, as [(section primitives, ...)], commands."""
    result, outside, normal, centre, pushed, current = [], [], None, None, False, None
    for c in content:
        if c.name == "glNormal3f":
            normal = c.nums("nx", "ny", "nz")
        elif c.name == "glPushMatrix":
            pushed = True
        elif c.name == "glPopMatrix":
            pushed, centre = False, None
        elif c.name == "glTranslatef" and pushed:
            centre = c.nums("x", "y", "z")
        elif c.name in ("glRotatef", "glTranslatef"):
            outside.append(c)
        elif c.name == "glBegin":
            current = Primitive(c["mode"], normal, centre)
            if not result or result[-1][0].key() != current.key():
                result.append([])
            result[-1].append(current)
        elif c.name == "glVertex3f":
            current.vertices.append(c.nums("x", "y", "z"))
    return result, outside
