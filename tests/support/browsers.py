"""The web page in real browsers, for the benchmarks and the page's
server's test (the page's own tests are tests/web/*.test.mjs): the page
as the build made it, served on 127.0.0.1 by the page's own server, and
driven by tests/web/drive.mjs (puppeteer-core) in Debian's Chromium,
headless, or Firefox ESR, on the X server DISPLAY names (headless
Firefox gives no WebGL here)."""
import json
import os
import re
import subprocess
import sys

from support.build import SOURCE, program
from support.children import spawn
from support.deadlines import read_line_within

# The page (one file, index.html, in this folder) and the module that the
# build put into it, as the suite's build made them.
PAGE = program("web", "web", "page")
MODULE = program("web", "web", "vessora.wasm")
DRIVER = os.path.join(SOURCE, "tests", "web", "drive.mjs")
# The page's own server, which scripts/web serves it with.
SERVER = os.path.join(SOURCE, "web", "serve.py")


class Served:
    """A static server of the page (or of folder), on 127.0.0.1 and a port
    that the server chose itself; .url is its address."""

    def __init__(self, folder=PAGE):
        self.folder = folder

    def __enter__(self):
        self.process = spawn([sys.executable, SERVER, "0", self.folder], stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL)
        said = read_line_within(self.process.stdout, 30, "the page's server to say its port")
        self.url = re.search(r"http://127\.0\.0\.1:\d+/", said).group(0)
        return self

    def __exit__(self, *exc):
        self.process.kill()
        self.process.wait()
        self.process.stdout.close()
        return False


def browse(kind, steps):
    """Runs steps (drive.mjs's) in a browser of kind ("chrome", "firefox");
    returns (the values its evaluations gave, what the page's console said).
    No limit of its own: the caller's is the one."""
    done = subprocess.run(["node", DRIVER, kind], input=json.dumps({"steps": steps}), capture_output=True, text=True)
    if done.returncode != 0:
        raise RuntimeError("%s's steps failed (status %d):\n%s" % (kind, done.returncode, done.stderr))
    said = json.loads(done.stdout)
    return said["results"], said["console"]
