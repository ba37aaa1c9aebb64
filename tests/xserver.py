"""A private X server (Xvfb) on a display that nobody else uses.

As a command, it is the test suite's X server fixture:
    xserver.py start STATE   starts one, waits until it answers, writes
                             "DISPLAY PID" to STATE and returns
    xserver.py stop STATE    stops the one STATE names
As a module, `XServer()` is a context manager for a test that needs a
server to itself (one with a window manager, say).
"""
import os
import select
import signal
import subprocess
import sys
import time

SCREEN = ["-screen", "0", "1280x1024x24"]
START_SECONDS = 20.0


def start_server():
    """Starts Xvfb on a free display; returns (display, process)."""
    read_end, write_end = os.pipe()
    # -noreset: root window properties (a Spaceball daemon's) outlive each
    # client, as on a real desktop.
    process = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp",
                                "-noreset", *SCREEN], pass_fds=[write_end],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               start_new_session=True)
    os.close(write_end)
    deadline = time.monotonic() + START_SECONDS
    number = b""
    try:
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([read_end], [], [], max(0.0, deadline - time.monotonic()))
            chunk = os.read(read_end, 16) if ready else b""
            if not chunk:
                process.kill()
                raise RuntimeError("Xvfb did not name its display within %.0f s" % START_SECONDS)
            number += chunk
    finally:
        os.close(read_end)
    display = ":" + number.decode().strip()
    while subprocess.run(["xdpyinfo", "-display", display], stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL, timeout=START_SECONDS).returncode != 0:
        if time.monotonic() > deadline or process.poll() is not None:
            process.kill()
            raise RuntimeError("Xvfb on %s did not answer within %.0f s" % (display, START_SECONDS))
        time.sleep(0.05)
    return display, process


class XServer:
    def __enter__(self):
        self.display, self.process = start_server()
        return self

    def __exit__(self, *exc):
        self.process.terminate()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
        return False


def main(verb, state):
    if verb == "start":
        display, process = start_server()
        with open(state, "w") as out:
            out.write("%s %d\n" % (display, process.pid))
        print("X server %s (pid %d) for the tests" % (display, process.pid))
    elif verb == "stop":
        try:
            with open(state) as saved:
                display, pid = saved.read().split()
        except FileNotFoundError:
            return
        try:
            os.kill(int(pid), signal.SIGTERM)
        except ProcessLookupError:
            pass
        os.remove(state)
        print("X server %s stopped" % display)
    else:
        sys.exit("usage: xserver.py start|stop STATE")


if __name__ == "__main__":
    main(*sys.argv[1:3])
