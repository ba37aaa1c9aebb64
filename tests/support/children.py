"""Processes that a test starts end with it, however it ends: each is
killed by the kernel when the test's process goes (Linux's parent-death
signal), a timeout's kill or a Ctrl-C included.  What they start and
leave (a terminal that a launcher starts, the X server that a compositor
starts) is adopted and waited for."""
import ctypes
import os
import signal
import subprocess

from support.deadlines import wait_for

_PR_SET_PDEATHSIG = 1
_libc = ctypes.CDLL(None, use_errno=True)


def die_with_parent():
    """This process killed by the kernel when its parent goes."""
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGKILL)


def spawn(cmd, closed=(), **options):
    """subprocess.Popen(cmd, **options) for a child that dies with this
    process; closed names descriptors (of 0, 1 and 2) it starts without."""
    def prepare():
        die_with_parent()
        for fd in closed:
            os.close(fd)
    return subprocess.Popen([str(c) for c in cmd], preexec_fn=prepare, **options)


_PR_SET_CHILD_SUBREAPER = 36


def adopt_orphans():
    """Makes this process the parent of its descendants' orphans: a program
    that a launcher or a compositor started and left behind is then ours to
    wait for, and none stays a zombie."""
    _libc.prctl(_PR_SET_CHILD_SUBREAPER, 1)


def ended(pid):
    """Whether process pid has ended: reaped here if it is a child (or an
    adopted orphan), or gone from /proc if another process is its parent."""
    try:
        return os.waitpid(pid, os.WNOHANG)[0] == pid
    except ChildProcessError:
        return not os.path.exists("/proc/%d" % pid)


def wait_gone(pid, timeout, what):
    """Waits up to timeout seconds for process pid to end."""
    wait_for(lambda: ended(pid), timeout=timeout, step=0.02, what="%s (pid %d) to end" % (what, pid))


def marked(mark):
    """The processes whose environment holds mark (NAME=value), which every
    process inherits from the one it was started by, whatever session or
    group it has moved to since."""
    found, wanted = [], b"\0" + mark.encode() + b"\0"
    for entry in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/environ" % entry, "rb") as environ:
                if wanted in b"\0" + environ.read():
                    found.append(int(entry))
        except OSError:  # gone, or not ours to read
            continue
    return found


def run(*cmd, check=True, timeout=30, env=None):
    """Runs a tool (in env, where given) to its end; when check is set, a
    failure raises an error that shows what the tool said."""
    done = subprocess.run([str(c) for c in cmd], timeout=timeout, capture_output=True, text=True, env=env)
    if check and done.returncode != 0:
        raise RuntimeError("%s ended with status %d:\n%s%s" % (" ".join(map(str, cmd)), done.returncode,
                                                              done.stdout, done.stderr))
    return done
