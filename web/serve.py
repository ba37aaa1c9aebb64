"""The page's server, for scripts/web and the tests: the files of one
folder, on 127.0.0.1 alone, and nothing else.
- It follows no link: a path that is a link, or passes through one, is
  not found, so nothing outside the folder is served.
- It lists no folder: / is index.html, and any other folder is not found.
- A path that is no path (a NUL, an escape that decodes to none, a step
  up out of the folder) gets 400, never a traceback.
- A request's line and headers together may take HEADER_BYTES and no
  more; a client that sends nothing for IDLE_SECONDS is dropped.
- GET and HEAD only.
Usage: serve.py PORT FOLDER   (PORT 0: the system chooses one)
It says where the page is once it listens."""
import http.server
import os
import socket
import sys
import urllib.parse

# What one request's line and headers may take, together: a browser's
# request for the page takes well under 2 KiB.
HEADER_BYTES = 16 * 1024
# How long a client may send nothing before it is dropped.
IDLE_SECONDS = 10
# What is read and thrown away, at the most, of a request refused as too
# long, so that the client reads the refusal before the connection ends
# (a connection closed with what it was sent unread is reset instead).
DRAINED_BYTES = 8 * 1024 * 1024
# What the served files are, by their ending (the page, and the
# benchmarks' pages beside it, are HTML; its service worker, manifest and
# icon are beside it); anything else is bytes.
TYPES = {".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
         ".webmanifest": "application/manifest+json", ".png": "image/png"}


class TooLong(Exception):
    """A request whose line and headers take more than HEADER_BYTES."""


class Bounded:
    """A request's stream that gives HEADER_BYTES of it at the most, then
    raises TooLong."""

    def __init__(self, stream):
        self.stream, self.left = stream, HEADER_BYTES

    def readline(self, limit=-1):
        line = self.stream.readline(self.left + 1 if limit < 0 else min(limit, self.left + 1))
        self.left -= len(line)
        if self.left < 0:
            raise TooLong()
        return line

    def __getattr__(self, name):
        return getattr(self.stream, name)


class PageHandler(http.server.BaseHTTPRequestHandler):
    timeout = IDLE_SECONDS
    folder = "."

    def setup(self):
        super().setup()
        self.rfile = Bounded(self.rfile)

    def handle_one_request(self):
        try:
            super().handle_one_request()
        except TooLong:
            self.close_connection = True
            self.send_error(431, "Request header fields too large")
            self.connection.shutdown(socket.SHUT_WR)
            drained = 0
            while drained < DRAINED_BYTES:
                chunk = self.connection.recv(65536)
                if not chunk:
                    break
                drained += len(chunk)

    def log_message(self, *args):
        pass  # nothing said for each request

    def file(self):
        """The file the request's path names in the folder: its path, or
        an error to answer with."""
        path = urllib.parse.urlsplit(self.path).path
        try:
            path = urllib.parse.unquote(path, errors="strict")
        except UnicodeDecodeError:
            return None, 400
        if "\0" in path or not path.startswith("/"):
            return None, 400
        parts = [part for part in path.split("/") if part]
        if any(part in (".", "..") for part in parts):
            return None, 400
        if not parts:
            parts = ["index.html"]
        here = self.folder
        for part in parts:
            here = os.path.join(here, part)
            if os.path.islink(here):
                return None, 404
        if not os.path.isfile(here):
            return None, 404
        return here, 200

    def answer(self, body):
        path, status = self.file()
        if status != 200:
            self.send_error(status)
            return
        with open(path, "rb") as served:
            data = served.read()
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(path)[1], "application/octet-stream"))
        self.send_header("Content-Length", str(len(data)))
        self.send_header("X-Content-Type-Options", "nosniff")
        self.end_headers()
        if body:
            self.wfile.write(data)

    def do_GET(self):
        self.answer(True)

    def do_HEAD(self):
        self.answer(False)


def serve(port, folder):
    PageHandler.folder = os.path.realpath(folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), PageHandler)
    server.daemon_threads = True
    print("The page is at http://127.0.0.1:%d/ (Ctrl-C ends the server)" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: serve.py PORT FOLDER")
    try:
        serve(int(sys.argv[1]), sys.argv[2])
    except OSError as error:
        sys.exit("web: cannot serve on port %s: %s; choose another, as scripts/web PORT" % (
            sys.argv[1], error.strerror))
