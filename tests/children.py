"""Processes that a test starts end with it, however it ends: each is
killed by the kernel when the test's process goes (Linux's parent-death
signal), a timeout's kill or a Ctrl-C included."""
import ctypes
import os
import signal
import subprocess

_PR_SET_PDEATHSIG = 1
_libc = ctypes.CDLL(None, use_errno=True)


def _die_with_parent():
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGKILL)


def spawn(cmd, closed=(), **options):
    """subprocess.Popen(cmd, **options) for a child that dies with this
    process; closed names descriptors (of 0, 1 and 2) it starts without."""
    def prepare():
        _die_with_parent()
        for fd in closed:
            os.close(fd)
    return subprocess.Popen([str(c) for c in cmd], preexec_fn=prepare, **options)
