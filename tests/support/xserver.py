"""Private X servers (Xvfb) on displays that nobody else uses, each
admitting only the clients that hold its authority file.

`XServer()` is a context manager for a server of one's own (with a window
manager, where asked); while it is entered, DISPLAY (and XAUTHORITY) name
its server.  Each window test gets one from sandbox.py.
The desktops' compositors and their Xwayland are in compositors.py.
"""
import os
import shutil
import struct
import subprocess
import tempfile

from support.children import spawn
from support.deadlines import read_line_within, wait_for

SCREEN = ["-screen", "0", "1280x1024x24"]
START_SECONDS = 30.0
STOP_SECONDS = 10.0


def write_authority(path):
    """Writes an X authority file of one fresh MIT-MAGIC-COOKIE-1 for any
    display (FamilyWild), as xvfb-run makes one: the server started with
    -auth path admits only the clients that hold it."""
    def counted(data):
        return struct.pack(">H", len(data)) + data
    entry = struct.pack(">H", 0xFFFF) + counted(b"") + counted(b"") + counted(b"MIT-MAGIC-COOKIE-1") + \
        counted(os.urandom(16))
    with open(os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600), "wb") as out:
        out.write(entry)


def start_server(authority):
    """Starts Xvfb on a free display, admitting only the clients that hold
    the authority file it writes at authority; returns (display, process)."""
    write_authority(authority)
    read_end, write_end = os.pipe()
    said = authority + ".log"
    # -noreset: root window properties (a Spaceball daemon's) outlive each
    # client, as on a real desktop.
    with open(said, "w") as log:
        process = spawn(["Xvfb", "-displayfd", write_end, "-auth", authority, "-nolisten", "tcp", "-noreset",
                         *SCREEN], pass_fds=[write_end], stdout=log, stderr=log, start_new_session=True)
    os.close(write_end)
    try:
        with os.fdopen(read_end, "rb") as numbers:
            display = ":" + read_line_within(numbers, START_SECONDS, "Xvfb to name its display")
        wait_answering(display, process, authority)
    except BaseException as error:
        process.kill()
        process.wait()
        if isinstance(error, Exception):
            with open(said) as log:
                raise RuntimeError("%s; Xvfb said:\n%s" % (error, log.read())) from error
        raise
    return display, process


def stop_server(process):
    """Stops a server (or a window manager) of ours."""
    process.terminate()
    try:
        process.wait(timeout=STOP_SECONDS)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def succeeds(*command, env=None):
    """Whether a query tool ends with status 0."""
    return subprocess.run(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                          timeout=START_SECONDS).returncode == 0


def alive_and(process, condition):
    """condition(), failing at once if process (a server, or what starts
    it) has ended."""
    if process.poll() is not None:
        raise RuntimeError("%s ended with status %d" % (process.args[0], process.returncode))
    return condition()


def wait_answering(display, process, xauthority=None):
    """Waits until the X server on display (with its authority file, where
    it has one) answers."""
    env = dict(os.environ, XAUTHORITY=xauthority) if xauthority else None
    wait_for(lambda: alive_and(process, lambda: succeeds("xdpyinfo", "-display", display, env=env)),
             timeout=START_SECONDS, what="the X server on %s to answer" % display)


def openbox_started():
    """Whether openbox on DISPLAY has started: it names itself on the root
    window early, but puts its theme there only once it has loaded it (on
    a machine without a font cache, after building one); a window mapped
    before then may never be managed."""
    theme = subprocess.run(["xprop", "-root", "_OB_THEME"], capture_output=True, text=True,
                           timeout=START_SECONDS).stdout
    return "=" in theme and succeeds("wmctrl", "-m")


class Display:
    """DISPLAY (and XAUTHORITY, where the server has an authority file)
    name the server while this is entered, and what they named before
    afterwards."""

    NAMES = ("DISPLAY", "XAUTHORITY")

    def _use(self, display, xauthority=None):
        self.saved = {name: os.environ.get(name) for name in self.NAMES}
        os.environ["DISPLAY"] = display
        if xauthority:
            os.environ["XAUTHORITY"] = xauthority

    def _restore(self):
        for name, value in self.saved.items():
            if value is None:
                os.environ.pop(name, None)
            else:
                os.environ[name] = value


class XServer(Display):
    """A server of its own, with a window manager (openbox) on it where
    managed is set."""

    def __init__(self, managed=False):
        self.managed = managed

    def __enter__(self):
        self.private = tempfile.mkdtemp(prefix="vessora-xauth-")
        try:
            self.display, self.process = start_server(os.path.join(self.private, "authority"))
        except BaseException:
            shutil.rmtree(self.private, ignore_errors=True)
            raise
        self._use(self.display, os.path.join(self.private, "authority"))
        self.manager = None
        if self.managed:
            self.manager = spawn(["openbox", "--sm-disable"], env=dict(os.environ, DISPLAY=self.display),
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                wait_for(lambda: alive_and(self.manager, openbox_started), timeout=START_SECONDS,
                         what="openbox to manage " + self.display)
            except BaseException:
                self.__exit__()
                raise
        return self

    def __exit__(self, *exc):
        if self.manager:
            stop_server(self.manager)
        stop_server(self.process)
        shutil.rmtree(self.private, ignore_errors=True)
        self._restore()
        return False
