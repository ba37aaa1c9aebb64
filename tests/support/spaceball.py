"""A Spaceball daemon for the viewer to meet: our peer (spaceball_peer),
which speaks the daemon's X11 protocol, up before the viewer as a real
daemon would be; and whether the display holds a daemon's registration."""
import os
import subprocess

from support.build import SPACEBALL_PEER
from support.children import run, spawn
from support.deadlines import read_line_within

# For a viewer that meets a live Spaceball daemon: freeglut keeps the
# daemon window's name each time it looks the daemon up while events come
# in, and the leak checker of a sanitized build sees no stack to tell that
# allocation by, so it is off there (every other session keeps it on).
LIVE_DAEMON_ENV = {"ASAN_OPTIONS": os.environ["ASAN_OPTIONS"] + ":detect_leaks=0"} \
    if "ASAN_OPTIONS" in os.environ else {}


class Daemon:
    """The peer, up before the viewer, as a real daemon would be."""

    def __init__(self):
        self.process = spawn([SPACEBALL_PEER], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        assert read_line_within(self.process.stdout, 5, "the peer to register") == "ready"

    def say(self, *words):
        self.process.stdin.write((" ".join(map(str, words)) + "\n").encode())
        self.process.stdin.flush()
        return read_line_within(self.process.stdout, 5, "the peer's answer to %r" % (words,))

    def close(self):
        self.process.stdin.close()
        self.process.wait(timeout=10)
        self.process.stdout.close()


def registered():
    """Whether the root window holds a Spaceball daemon's registration."""
    return run("xprop", "-root", "CommandEvent").stdout.startswith("CommandEvent(")
