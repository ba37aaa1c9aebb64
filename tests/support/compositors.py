"""The compositors of the desktops people use, each headless, of the test's
own, running X clients through its own Xwayland: weston, GNOME's mutter,
KDE's kwin and sway.  While one is entered, DISPLAY (and XAUTHORITY, where
it makes an authority file) name its X server, learned from what the
compositor says or writes at start, never assumed.  Each runs with a
private runtime directory, and everything it starts (its session bus, its
Xwayland, its helpers) ends with it, however the test ends: found by a
mark in its environment, whatever session it moved to, and ended and
reaped; as root, in a PID namespace of its own besides."""
import glob
import os
import re
import shlex
import shutil
import signal
import subprocess
import tempfile

from support.build import CLOSE_WINDOW
from support.children import adopt_orphans, ended, marked, run, spawn
from support.deadlines import wait_for
from support.sandbox import SAME_FILES, namespaces_here
from support.texts import TITLE
from support.xserver import START_SECONDS, STOP_SECONDS, Display, alive_and, wait_answering, write_authority

KINDS = ("weston", "mutter", "kwin", "sway")
SIZE = (1024, 768)
# The user that sway, which refuses root, runs as when the test is root.
NOBODY = 65534


def _contained(command):
    """command in a PID namespace of its own, where this process may make
    one (root, but not in a plain chroot): when it ends, the kernel ends
    everything in it."""
    if os.geteuid() == 0 and namespaces_here():
        # The namespace's first process, which takes no signal it has no
        # handler for, is bwrap's own, not the compositor (weston's
        # Xwayland, for one, says it is ready by a signal to its parent).
        # Its own /proc, where kwin's Qt finds itself (it reads /proc/<its
        # pid>/exe to know it is kwin).
        return SAME_FILES + ["--unshare-pid", "--die-with-parent", "--"] + command
    return command


def _read(path):
    try:
        with open(path) as text:
            return text.read()
    except FileNotFoundError:
        return ""


def _environment(path):
    """The variables that a program the compositor started wrote (env)."""
    return dict(line.split("=", 1) for line in _read(path).splitlines() if "=" in line)


class Compositor(Display):
    def __init__(self, kind="weston"):
        assert kind in KINDS, kind
        self.kind = kind

    # Each kind: its command line and environment, and what tells its X
    # display and authority file, (display, authority) once known.

    def _weston(self):
        # weston starts its Xwayland without an authority file; through a
        # starter of ours it gets one, so that it admits the test's clients
        # alone, as the other desktops' do.
        authority = os.path.join(self.runtime, "authority")
        write_authority(authority)
        starter = os.path.join(self.runtime, "Xwayland")
        with open(starter, "w") as out:
            out.write('#!/bin/sh\nexec Xwayland "$@" -auth %s\n' % shlex.quote(authority))
        os.chmod(starter, 0o755)
        config = os.path.join(self.runtime, "weston.ini")
        with open(config, "w") as out:
            out.write("[xwayland]\npath=%s\n" % starter)
        command = ["weston", "--config=" + config, "--backend=headless-backend.so", "--xwayland",
                   "--width=%d" % SIZE[0], "--height=%d" % SIZE[1], "--socket=wayland-vessora", "--log=" + self.said]
        return command, self._env()

    def _weston_display(self):
        found = re.search(r"xserver listening on display (:\d+)", _read(self.said))
        return found and (found.group(1), os.path.join(self.runtime, "authority"))

    def _mutter(self):
        command = ["dbus-run-session", "--", "mutter", "--headless", "--wayland", "--wayland-display",
                   "wayland-vessora", "--virtual-monitor", "%dx%d" % SIZE]
        return command, self._env()

    def _mutter_display(self):
        found = re.search(r"Using public X11 display (:\d+)", _read(self.said))
        authority = glob.glob(os.path.join(self.runtime, ".mutter-Xwaylandauth.*"))
        return found and authority and (found.group(1), authority[0])

    def _kwin(self):
        # Installed with a file capability that a container cannot grant;
        # a copy of its own, its name still ending in kwin_wayland, runs.
        kwin = os.path.join(self.runtime, "kwin_wayland")
        shutil.copy(shutil.which("kwin_wayland"), kwin)
        command = ["dbus-run-session", "--", kwin, "--virtual", "--xwayland", "--width", str(SIZE[0]), "--height",
                   str(SIZE[1]), "--socket", "wayland-vessora", "sh -c '%s'" % self._report_environment()]
        return command, self._env()

    def _sway(self):
        config = os.path.join(self.runtime, "config")
        with open(config, "w") as out:
            out.write('xwayland enable\n'
                      # Tiled, the window would not be 512 x 512.
                      'for_window [title="^%s$"] floating enable\n'
                      # Its Xwayland admits sway's user alone.
                      'exec sh -c "xhost +si:localuser:%s >/dev/null; %s"\n'
                      % (re.escape(TITLE), run("id", "-un").stdout.strip(), self._report_environment()))
        env = {"PATH": os.environ["PATH"], "HOME": self.runtime, "XDG_RUNTIME_DIR": self.runtime,
               "WLR_BACKENDS": "headless", "WLR_LIBINPUT_NO_DEVICES": "1"}
        command = ["sway", "-c", config]
        if os.geteuid() == 0:  # as nobody, in a runtime folder of nobody's (__enter__)
            os.chown(self.runtime, NOBODY, NOBODY)
            command = ["setpriv", "--reuid=%d" % NOBODY, "--regid=%d" % NOBODY, "--clear-groups"] + command
        return command, env

    def _reported_display(self):
        reported = _environment(self.reported)
        return "DISPLAY" in reported and (reported["DISPLAY"], reported.get("XAUTHORITY") or None)

    _kwin_display = _sway_display = _reported_display

    def _report_environment(self):
        """A shell command for the compositor to start, which hands us the
        environment it gives its clients, X display among it."""
        return "env > %s.new && mv %s.new %s && exec sleep 86400" % ((self.reported,) * 3)

    def _env(self):
        return dict(os.environ, XDG_RUNTIME_DIR=self.runtime)

    @property
    def mark(self):
        """What the environment of everything this compositor starts holds."""
        return "VESSORA_COMPOSITOR=" + self.runtime

    def close_window(self, window):
        """Closes the window as the compositor's window manager does: weston
        offers no _NET_CLOSE_WINDOW, so its close button's WM_DELETE_WINDOW
        is sent as it sends it; sway ignores it, and takes its own command."""
        if self.kind == "weston":
            run(CLOSE_WINDOW, window)
        elif self.kind == "sway":
            run("swaymsg", "-s", _environment(self.reported)["SWAYSOCK"], "[id=%d] kill" % int(window))
        else:
            run("wmctrl", "-i", "-c", window)

    def __enter__(self):
        adopt_orphans()
        # sway, which refuses root, runs as nobody, who must reach its
        # runtime folder: it is in /tmp (the sandbox's own), not in the
        # build, which may lie in a home that nobody may enter (/root).
        as_nobody = self.kind == "sway" and os.geteuid() == 0
        self.runtime = tempfile.mkdtemp(prefix="vessora-%s-" % self.kind, dir="/tmp" if as_nobody else None)
        os.chmod(self.runtime, 0o700)
        self.said = os.path.join(self.runtime, "said")
        self.reported = os.path.join(self.runtime, "environment")
        command, env = getattr(self, "_" + self.kind)()
        env = dict(env, VESSORA_COMPOSITOR=self.runtime)
        with open(self.said, "a") as said:
            self.process = spawn(_contained(command), env=env, stdin=subprocess.DEVNULL, stdout=said,
                                 stderr=said, start_new_session=True)
        try:
            self.display, self.xauthority = wait_for(
                lambda: alive_and(self.process, getattr(self, "_%s_display" % self.kind)),
                timeout=START_SECONDS, what="%s to name its X display" % self.kind)
            wait_answering(self.display, self.process, self.xauthority)
        except BaseException as error:
            said = _read(self.said)
            self.__exit__()
            if isinstance(error, Exception):
                raise RuntimeError("%s; %s said:\n%s" % (error, self.kind, said)) from error
            raise
        self._use(self.display, self.xauthority)
        return self

    def __exit__(self, *exc):
        if hasattr(self, "saved"):
            self._restore()
        self._end_group()
        shutil.rmtree(self.runtime, ignore_errors=True)
        return False

    # The compositor's own process, by name, which a TERM ends in order:
    # its Xwayland stopped, its sockets and locks removed, and then what
    # started it (a session bus's runner) ends by itself.
    PROCESS = {"weston": "weston", "mutter": "mutter", "kwin": "kwin_wayland", "sway": "sway"}

    def _end_group(self):
        """A TERM to the compositor; then, to what is left after STOP_SECONDS
        (or of a compositor that did not start), a TERM and a KILL to all
        that it started, found by the mark in their environment whatever
        session they moved to; each waited for, or reaped where it is ours."""
        members = marked(self.mark)
        compositor = [pid for pid in members if _read("/proc/%d/comm" % pid).strip() == self.PROCESS[self.kind]]
        steps = [(compositor, signal.SIGTERM), (members, signal.SIGTERM), (members, signal.SIGKILL)]
        for targets, sent in steps[0 if compositor else 1:]:
            for pid in targets:
                try:
                    os.kill(pid, sent)
                except ProcessLookupError:
                    pass
            try:
                wait_for(lambda: all(ended(pid) for pid in members), timeout=STOP_SECONDS, step=0.02,
                         what="%s and all it started to end" % self.kind)
                break
            except TimeoutError:
                if sent == signal.SIGKILL:
                    raise
        self.process.poll()  # reaped above: let the process object know
