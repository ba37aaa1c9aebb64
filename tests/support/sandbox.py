"""Each test on a machine of its own, as a command:

    sandbox.py run [--display] COMMAND...

runs COMMAND in namespaces of its own, made by bubblewrap.  Its own
network: the abstract sockets that X servers listen on are the
network's, so every display
number is free there, however many the machine's other programs hold.
Its own System V IPC.  This machine's files read-only, but for the
clone and the build, and for its own /tmp, /run, /var/lib/xkb, /var/tmp
and /dev/shm, fresh and empty: X servers' locks,
sockets and keymaps, daemons' pid files, runtime and temporary folders
and the test's HOME (and the folders for caches, settings, data and
state in it) are its own, and go with it.  Its own process numbers: when
it ends, whatever it started ends with it, and what is still running
once COMMAND has ended (whatever session or group it moved to) is named,
killed and fails the test.  With --display, COMMAND runs with DISPLAY
naming an X server of its own (xserver.py).

For a user, they lie inside a user namespace of their own, where the
user is themselves, with no capabilities.  For root, COMMAND runs in a
user namespace of its own too, where every user is the one it is here:
root there may mount in namespaces that it makes, but cannot undo or
remount the sandbox's own mounts, which the kernel locks for it.  Where the kernel allows none (a
user without user namespaces, root in a plain chroot), the test says so
and runs on the machine as it is, with a home and runtime folder of its
own and an X server on a free display, and what it leaves running is
named, killed and fails it there too (in the project's own CI, VESSORA_CI
set, no namespaces fail it: its machines must give them).
"""
import ctypes
import functools
import os
import shutil
import subprocess
import sys
import tempfile
import time

from support.children import adopt_orphans
from support.xserver import XServer

HERE = os.path.abspath(__file__)
# bwrap's start of a namespace of its own: this machine's files as they
# are, with a /proc of its own, where each process has the number that
# namespace gives it.
SAME_FILES = ["bwrap", "--dev-bind", "/", "/", "--proc", "/proc"]
# The same, but for this machine's files read-only, and devices of its
# own (null, zero, the random sources, a terminal's), none of the disks.
READ_ONLY_FILES = ["bwrap", "--ro-bind", "/", "/", "--dev", "/dev", "--proc", "/proc"]
# How long what COMMAND started may take to end by itself after it.
SETTLE_SECONDS = 5.0
# The folders made fresh and empty, with their modes: where X servers keep
# their locks and sockets, and their keymaps (named, like the sockets, by
# display number, so that two machines' servers on :0 would share them),
# and the rest of the test's files.
FRESH_FOLDERS = (("/tmp", "1777"), ("/run", "755"), ("/var/lib/xkb", "755"), ("/var/tmp", "1777"),
                 ("/dev/shm", "1777"))
# The user's folders for caches (Mesa's shader cache among them),
# settings, data and state, where the environment may name the user's own:
# the test's are in its HOME, below each name's path there.
XDG_HOMES = {"XDG_CACHE_HOME": ".cache", "XDG_CONFIG_HOME": ".config", "XDG_DATA_HOME": ".local/share",
             "XDG_STATE_HOME": ".local/state"}
# The fonts every test draws with, whatever fonts the machine's other
# packages bring (fontconfig's file, beside this one).
FONTS = os.path.join(os.path.dirname(HERE), "fonts.conf")


def _under(path, folder):
    return path == folder or path.startswith(folder.rstrip("/") + "/")


def _kept():
    """The folders the test may write, bound in their places: this file's
    tree (the clone) and the build, and the working folder where it lies
    under a folder made fresh (a build under /tmp, say)."""
    tree = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))
    candidates = [os.path.realpath(path) for path in (tree, os.environ.get("VESSORA_BUILD")) if path]
    working = os.path.realpath(os.getcwd())
    if any(_under(working, fresh) for fresh, _ in FRESH_FOLDERS):
        candidates.append(working)
    kept = []
    for real in sorted(set(candidates)):
        if os.path.isdir(real) and not any(_under(real, path) for path in kept):
            kept.append(real)
    return kept


def _bubblewrap():
    """bwrap's command line for the machine of its own: this machine's
    files read-only, but for fresh folders and what is kept; its own
    network (the loopback up), IPC, process numbers (the command's first
    process its first, which every orphan comes to) and, for a user, user
    namespace, as that user; gone with what started it."""
    line = list(READ_ONLY_FILES)
    for folder, mode in FRESH_FOLDERS:
        if os.path.isdir(folder):
            line += ["--perms", mode, "--tmpfs", folder]
    for path in _kept():
        line += ["--bind", path, path]
    return line + ["--unshare-net", "--unshare-ipc", "--unshare-pid", "--as-pid-1", "--die-with-parent", "--"]


# unshare(2)'s flags, and umount2(2)'s for a lazy unmount.
CLONE_NEWNS, CLONE_NEWUSER, MNT_DETACH = 0x00020000, 0x10000000, 2
# Every user and group, each the one it is on this machine.
EVERY_ID = "0 0 4294967295\n"


def _locked():
    """As root, this first process moves into a user namespace (and a
    mount namespace) of its own, where every user is still who it is,
    root with every capability there: the kernel then locks every mount
    the sandbox made, so that what runs here may mount in namespaces of
    its own but not unmount, move or remount those.  A /proc of its own
    is left bare first (bwrap covers two of its folders read-only), as
    the kernel lets a namespace mount a /proc of its own only where one is
    wholly in sight.  A child still outside writes the namespace's maps
    of users and groups, as only a process with the power to may."""
    libc = ctypes.CDLL(None, use_errno=True)
    libc.umount2.argtypes = (ctypes.c_char_p, ctypes.c_int)
    with open("/proc/self/mountinfo") as table:
        points = {line.split()[4] for line in table}
    for point in sorted((point for point in points if point.startswith("/proc/")), key=len, reverse=True):
        if libc.umount2(point.encode(), MNT_DETACH) != 0:
            raise OSError(ctypes.get_errno(), "sandbox: cannot unmount " + point)
    first = os.getpid()
    unshared, unshared_said = os.pipe()
    writer = os.fork()
    if writer == 0:
        os.close(unshared_said)
        status = 1
        try:
            if os.read(unshared, 1) == b"u":
                for name in ("uid_map", "gid_map"):
                    with open("/proc/%d/%s" % (first, name), "w") as ids:
                        ids.write(EVERY_ID)
                status = 0
        finally:
            os._exit(status)
    os.close(unshared)
    failed = libc.unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0
    error = ctypes.get_errno()
    os.write(unshared_said, b"x" if failed else b"u")
    os.close(unshared_said)
    _, status = os.waitpid(writer, 0)
    if failed or status != 0:
        raise OSError(error, "sandbox: cannot give root a user namespace of its own")
    print("sandbox: root runs in a user namespace of its own here: it may mount in namespaces that it makes, "
          "but not undo or remount the sandbox's mounts", file=sys.stderr)


def _reaped():
    """Reaps what of this process's children has ended."""
    while True:
        try:
            if os.waitpid(-1, os.WNOHANG)[0] == 0:
                break
        except ChildProcessError:
            break


def _others():
    """The processes of this namespace but the first, after reaping what
    has ended: what is still running."""
    _reaped()
    return [int(pid) for pid in os.listdir("/proc") if pid.isdigit() and int(pid) != os.getpid()]


def _children():
    """This process's children, after reaping what has ended: without the
    namespaces, as the subreaper of what COMMAND started, every orphan of
    it comes here."""
    _reaped()
    children = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/stat" % pid) as stat:
                parent = int(stat.read().rsplit(")", 1)[1].split()[1])
        except (OSError, IndexError, ValueError):
            continue
        if parent == os.getpid():
            children.append(int(pid))
    return children


def _command_line(pid):
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as line:
            return line.read().replace(b"\0", b" ").decode(errors="replace").strip()
    except OSError:
        return "?"


def _machine(display, command):
    """The namespaces' first process, as the test's user: HOME and the
    runtime folder of its own, the server where asked, COMMAND; then what
    COMMAND left running."""
    if os.geteuid() == 0:
        _locked()
    home = os.path.join("/tmp", "home")
    runtime = os.path.join("/run", "user", str(os.getuid()))
    os.makedirs(home, mode=0o700)
    os.makedirs(runtime, mode=0o700)
    os.environ.update(TMPDIR="/tmp", VESSORA_SANDBOXED="yes")
    return _command_in(display, command, home, runtime, _others)


def _command_in(display, command, home, runtime, running):
    """COMMAND with HOME (and the folders for caches, settings, data and
    state in it) and the runtime folder given, the suite's fonts, the
    server where asked;
    then what it left running, as running says, named and killed."""
    os.environ.update(HOME=home, XDG_RUNTIME_DIR=runtime, FONTCONFIG_FILE=FONTS)
    os.environ.update((name, os.path.join(home, folder)) for name, folder in XDG_HOMES.items())
    if display == "display":
        with XServer():
            status = _wait(subprocess.Popen(command))
    else:
        status = _wait(subprocess.Popen(command))
    deadline = time.monotonic() + SETTLE_SECONDS
    while running() and time.monotonic() < deadline:
        time.sleep(0.05)
    left = []
    deadline = time.monotonic() + SETTLE_SECONDS
    while running() and time.monotonic() < deadline:  # what a killed one left comes here in turn
        for pid in running():
            if pid not in left:
                left.append(pid)
                print("sandbox: the test left pid %d running, which is killed: %s" % (pid, _command_line(pid)),
                      file=sys.stderr)
            try:
                os.kill(pid, 9)
            except ProcessLookupError:
                pass
        time.sleep(0.05)
    return 1 if left and status == 0 else status


def _wait(child):
    """COMMAND's status, reaping every orphan that comes to this first
    process on the way."""
    while True:
        try:
            pid, status = os.waitpid(-1, 0)
        except InterruptedError:
            continue
        if pid == child.pid:
            child.returncode = os.waitstatus_to_exitcode(status)
            return child.returncode if child.returncode >= 0 else 128 - child.returncode


@functools.lru_cache(maxsize=None)
def namespaces_here():
    """Whether this machine gives this user the namespaces a sandbox is
    made of: not in a plain chroot, nor where user namespaces are off, nor
    without bwrap."""
    return shutil.which("bwrap") is not None and subprocess.run(
        _bubblewrap() + ["true"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0


def _unconfined(display, command):
    """COMMAND on the machine as it is, as safely as it can be there: its
    own HOME and runtime folder, fresh and gone afterwards; an X server of
    its own on a free display, where asked; and whatever it leaves running
    named, killed and failing it, as this process adopts every orphan of
    what it started."""
    adopt_orphans()
    # Said to what it runs: a browser's own sandbox, made of the namespaces
    # the kernel refused here, cannot start either.
    os.environ["VESSORA_UNCONFINED"] = "yes"
    with tempfile.TemporaryDirectory(prefix="vessora-sandbox-") as own:
        home, runtime = os.path.join(own, "home"), os.path.join(own, "runtime")
        os.makedirs(home, mode=0o700)
        os.makedirs(runtime, mode=0o700)
        return _command_in(display, command, home, runtime, _children)


def run(display, command):
    if namespaces_here():
        os.execvp("bwrap", _bubblewrap() + [sys.executable, HERE, "machine", display] + command)
    why = "gives this test no namespaces of its own" if shutil.which("bwrap") else \
        "lacks bwrap (Debian's bubblewrap), which makes the test's namespaces"
    print("sandbox: this machine %s: it runs beside everything else on it, in a home and on a display of its own" % why,
          file=sys.stderr)
    if os.environ.get("VESSORA_CI"):
        sys.exit("sandbox: in the project's own CI every test runs on a machine of its own")
    sys.exit(_unconfined(display, command))


if __name__ == "__main__":
    verb, args = sys.argv[1:2], sys.argv[2:]
    if verb == ["run"] and args:
        display = "display" if args[0] == "--display" else "none"
        run(display, args[1:] if display == "display" else args)
    elif verb == ["machine"]:
        sys.exit(_machine(args[0], args[1:]))
    sys.exit("usage: sandbox.py run [--display] COMMAND...")
