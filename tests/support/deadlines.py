"""Waits with deadlines, for the tests, the benchmarks and the soak: each
waits on something it observes, and fails saying what it waited for."""
import os
import select
import time


# How long a wait may take where it names no limit of its own: as long as
# the test may (ctest's limit, which the suite hands to every test), so
# that no such wait gives up before the test's own limit would, however
# busy the machine; 15 s for what runs outside ctest (the benchmarks).
TEST_SECONDS = float(os.environ.get("VESSORA_TEST_SECONDS") or 15)


def wait_for(predicate, timeout=None, step=0.05, what="condition"):
    """Calls predicate until it returns something true, and returns that;
    raises TimeoutError after timeout seconds (the test's own limit unless
    given)."""
    timeout = TEST_SECONDS if timeout is None else timeout
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(step)
    raise TimeoutError("timed out waiting for " + what)


def read_within(stream, size, timeout, what):
    """Reads size bytes from a pipe, or fails after timeout seconds saying
    what it waited for and what came instead."""
    fd, got = stream.fileno(), b""
    deadline = time.monotonic() + timeout
    while len(got) < size:
        ready, _, _ = select.select([fd], [], [], max(0.0, deadline - time.monotonic()))
        if not ready:
            raise TimeoutError("waited %.0f s for %s; got only %r" % (timeout, what, got))
        chunk = os.read(fd, size - len(got))
        if not chunk:
            raise EOFError("the pipe closed while waiting for %s; got only %r" % (what, got))
        got += chunk
    return got


def read_line_within(stream, timeout, what):
    """One line from a pipe, without its line break, within timeout seconds."""
    line, deadline = b"", time.monotonic() + timeout
    while not line.endswith(b"\n"):
        line += read_within(stream, 1, max(0.0, deadline - time.monotonic()), what)
    return line.decode().rstrip("\n")
