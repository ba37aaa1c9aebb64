"""The web page's figures for scripts/bench, each against a baseline
measured in the same run, in Debian's Chromium (headless, SwiftShader):
the page's weight (what it loads, gzipped); the time from opening its
address (a link with the answers) to the first frame, against an empty
WebGL page's first clear, and from the last answer typed to the first
frame; a frame, against the same triangles drawn from one vertex buffer
in one call by a peer page (bench/web); and a new measure, the mug built
again and drawn, against a frame alone."""
import gzip
import os
import shutil
import tempfile

from support.browsers import MODULE, PAGE, Served, browse

HERE = os.path.dirname(os.path.abspath(__file__))
# What the page loads (one file, the module and the script in it), and the
# frames each timing draws.
LOADED = ("index.html",)
FRAMES = 200


def weight():
    """The gzipped bytes of what the page loads."""
    total = 0
    for name in LOADED:
        with open(os.path.join(PAGE, name), "rb") as loaded:
            total += len(gzip.compress(loaded.read(), 9))
    return total


def first_frames(url):
    """In milliseconds: the time from opening the page's address (a link
    with the answers) to its first frame, and the empty page's to its first
    clear; and the time from the last answer typed to the first frame."""
    (linked,), _ = browse("chrome", [{"goto": url + "index.html#thickness=2&radius=8&height=20"},
                                     {"waitFor": "window.vessora.firstFrameAt !== null"},
                                     {"evaluate": "window.vessora.firstFrameAt"}])
    (empty,), _ = browse("chrome", [{"goto": url + "empty.html"}, {"evaluate": "window.vessora.firstFrameAt"}])
    (typed,), _ = browse("chrome", [{"goto": url + "index.html"}, {"type": "2"}, {"type": "8"}, {"type": "20"},
                                    {"waitFor": "window.vessora.firstFrameAt !== null"},
                                    {"evaluate": "window.vessora.firstFrameAt - window.vessora.answeredAt"}])
    return linked, empty, typed


def frames(url):
    """A frame of the page's, and of the peer's, in milliseconds."""
    (page,), _ = browse("chrome", [{"goto": url + "index.html#thickness=2&radius=8&height=20"},
                                   {"waitFor": "window.vessora.frames > 0"},
                                   {"evaluate": "window.vessora.drawFrames(%d)" % FRAMES}])
    (peer,), _ = browse("chrome", [{"goto": url + "peer.html"}, {"evaluate": "window.vessora.drawFrames(%d)" % FRAMES}])
    return page, peer


# A new radius for each of the rebuilds timed, as a field's edit commits
# it, the mug built again and its frame drawn; then frames alone.
REBUILDS = ("(() => { const field = document.getElementById('measure-radius'), start = performance.now(); "
            "for (let i = 0; i < %d; ++i) { field.value = String(4 + i %% 12); "
            "field.dispatchEvent(new Event('change')); window.vessora.drawFrames(1); } "
            "return [(performance.now() - start) / %d, window.vessora.drawFrames(%d)]; })()" % (FRAMES, FRAMES, FRAMES))


def rebuilds(url):
    """A new measure built and drawn, and a frame alone, in milliseconds."""
    (timed,), _ = browse("chrome", [{"goto": url + "index.html#thickness=2&radius=8&height=20"},
                                    {"waitFor": "window.vessora.frames > 0"}, {"evaluate": REBUILDS}])
    return timed


def web_figures(runs, row):
    """The rows of the web page's figures (row: bench.py's)."""
    with tempfile.TemporaryDirectory(prefix="vessora-bench-web-") as folder:
        for source in [os.path.join(PAGE, name) for name in LOADED] + [MODULE] + [
                os.path.join(HERE, "web", name) for name in ("empty.html", "peer.html", "peer.js")]:
            shutil.copy(source, folder)
        with Served(folder) as server:
            firsts = [first_frames(server.url) for _ in range(runs)]
            each = [frames(server.url) for _ in range(runs)]
            rebuilt = [rebuilds(server.url) for _ in range(runs)]
    return [row("web page: weight, gzipped", [weight() / 1024], "KiB"),
            row("web page: its address opened to the first frame", [linked for linked, _, _ in firsts], "ms",
                [empty for _, empty, _ in firsts], "an empty WebGL page's first clear"),
            row("web page: the last answer typed to the first frame", [typed for _, _, typed in firsts], "ms"),
            row("web page: a frame", [page for page, _ in each], "ms", [peer for _, peer in each],
                "one vertex buffer in one call"),
            row("web page: a new measure, the mug built again and drawn", [built for built, _ in rebuilt], "ms",
                [frame for _, frame in rebuilt], "a frame alone")]
