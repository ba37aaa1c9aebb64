"""The page's server (web/serve.py, which scripts/web and the page's tests
serve it with) serves the page and nothing else: the folder's files, /
as index.html; no folder listed, no link followed out of the folder or
within it; 400 for a path that is no path, never a traceback; a
request's line and headers bounded, 431 past the bound; a client that
sends nothing dropped; GET and HEAD only, and on 127.0.0.1 alone."""
import os
import re
import socket
import subprocess
import sys
import tempfile
import unittest

from support import runner
from support.browsers import SERVER
from support.children import spawn
from support.deadlines import read_line_within

PAGE_TEXT = b"<!DOCTYPE html><title>page</title>"
# Far longer than the server lets a client send nothing.
DROPPED_WITHIN = 60


class PageServer(unittest.TestCase):
    def setUp(self):
        tmp = self.enterContext(tempfile.TemporaryDirectory(prefix="vessora-serve-"))
        self.folder = os.path.join(tmp, "page")
        os.mkdir(self.folder)
        with open(os.path.join(self.folder, "index.html"), "wb") as page:
            page.write(PAGE_TEXT)
        with open(os.path.join(tmp, "secret"), "w") as secret:
            secret.write("not the page's")
        os.mkdir(os.path.join(self.folder, "inner"))
        os.symlink(os.path.join(tmp, "secret"), os.path.join(self.folder, "out"))
        os.symlink(tmp, os.path.join(self.folder, "up"))
        os.symlink("index.html", os.path.join(self.folder, "within.html"))
        self.server = spawn([sys.executable, SERVER, "0", self.folder], stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE)
        self.addCleanup(self.stop)
        said = read_line_within(self.server.stdout, 30, "the server to say where the page is")
        self.host, self.port = re.search(r"http://(127\.0\.0\.1):(\d+)/", said).groups()

    def stop(self):
        """Ends the server (once) and gives what it said on standard error."""
        if self.server.returncode is None:
            self.server.kill()
            self.server.wait()
            self.server.stdout.close()
            self.errors = self.server.stderr.read().decode()
            self.server.stderr.close()
        return self.errors

    def connection(self):
        sock = socket.create_connection((self.host, int(self.port)), timeout=DROPPED_WITHIN)
        self.addCleanup(sock.close)
        return sock

    def ask(self, request):
        """Sends request as it stands and gives the answer's status and body."""
        with self.connection() as sock:
            sock.sendall(request)
            sock.shutdown(socket.SHUT_WR)
            answer = b""
            while chunk := sock.recv(65536):
                answer += chunk
        head, _, body = answer.partition(b"\r\n\r\n")
        return int(head.split()[1]), body

    def get(self, path, method="GET"):
        return self.ask(b"%s %s HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n" % (method.encode(), path))

    def test_the_page_and_nothing_else(self):
        table = [(b"/", 200), (b"/index.html", 200), (b"/index.html?thickness=2", 200), (b"/inner/", 404),
                 (b"/inner", 404), (b"/out", 404), (b"/up/secret", 404), (b"/within.html", 404),
                 (b"/missing", 404), (b"/%00", 400), (b"/index.html%00.png", 400), (b"/../secret", 400),
                 (b"/%2e%2e/secret", 400), (b"/%ff", 400), (b"secret", 400)]
        for path, status in table:
            with self.subTest(path=path):
                got, body = self.get(path)
                self.assertEqual(got, status)
                if status == 200:
                    self.assertEqual(body, PAGE_TEXT)
                else:
                    self.assertNotIn(b"not the page's", body)
        self.assertEqual(self.get(b"/", "HEAD"), (200, b""))
        self.assertEqual(self.get(b"/", "POST")[0], 501)
        self.assertEqual(self.get(b"/")[0], 200, "the server is still there")
        self.assertNotIn("Traceback", self.stop())

    def test_headers_past_their_bound_get_431_and_the_connection_closed(self):
        # 99 headers of 60 KB with Host: within what Python's own parser takes
        headers = b"".join(b"X-Filler-%d: %s\r\n" % (i, b"x" * 60000) for i in range(98))
        status, _ = self.ask(b"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + b"\r\n")
        self.assertEqual(status, 431)
        self.assertEqual(self.get(b"/")[0], 200, "the server is still there")

    def test_a_client_that_sends_nothing_is_dropped(self):
        with self.connection() as sock:
            sock.sendall(b"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n")  # and never the end of the headers
            self.assertEqual(sock.recv(1), b"", "the connection is still open after %d s" % DROPPED_WITHIN)
        self.assertEqual(self.get(b"/")[0], 200, "the server is still there")

    def test_it_listens_on_the_loopback_alone(self):
        self.assertEqual(self.host, "127.0.0.1")
        with socket.socket(socket.AF_INET6) as sock:
            sock.settimeout(5)
            with self.assertRaises(OSError):
                sock.connect(("::1", int(self.port)))


if __name__ == "__main__":
    runner.main()
