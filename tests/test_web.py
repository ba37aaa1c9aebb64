"""The viewer on a web page (web/), in real browsers: its module computes
the model to the bit, as the desktop's digest; in Chromium, the first
frames of the reference mugs, the same on every run and like the
desktop's pictures; a drag with the mouse, a finger and a pen; the
dialogue as the console's over a table of answers; an address that opens
a mug, and one that brings its question; no frame while idle; words
where there is no WebGL; and nothing said on the console.  In Firefox,
the same mugs' first frames and a drag."""
import os
import subprocess
import tempfile
import unittest

from support import runner
from support.browsers import Served, browse, model_digest
from support.build import VESSORA
from support.pictures import REFERENCE, REFERENCES, Image, reference
from support.texts import DIALOGUE_STREAMS, MIDDLE, SHOWN, SMALLEST

# Answers as the address gives them.
ADDRESSES = {SMALLEST: "thickness=1&radius=4&height=12", MIDDLE: "thickness=2.5&radius=10&height=20",
             "4\n15\n32\n": "thickness=4&radius=15&height=32", SHOWN: "thickness=2&radius=8&height=20"}
# How far a browser's picture may stray from the desktop's, per browser and
# picture (the measured values, with room, are in docs/benchmarks.md):
# where the desktop's picture is flat, by more than OFF_LEVELS at no more
# pixels than SEAMS says, all of them on seams between sections that
# overlap, where the two rasterisers' depths settle a near tie apart; by
# more than EDGE_LEVELS at no more pixels than EDGES says, nearly all on
# silhouettes, where the browsers' 4x multisampling puts its samples
# elsewhere than llvmpipe's (their patterns are mirrored in GL's window
# coordinates).
OFF_LEVELS = 2
EDGE_LEVELS = 20
SEAMS = {"chrome": {"smallest": 5, "middle": 5, "largest": 5, "middle-from-below": 100, "turned": 15},
         "firefox": {"smallest": 5, "middle": 5, "largest": 5, "middle-from-below": 10, "turned": 15}}
EDGES = {"chrome": {"smallest": 400, "middle": 950, "largest": 1150, "middle-from-below": 1300, "turned": 450},
         "firefox": {"smallest": 400, "middle": 950, "largest": 1150, "middle-from-below": 750, "turned": 450}}
# The drag of the desktop's test_pictures: the middle mug from below.
FROM_BELOW = [[256, 200 + 180], [256, 290], [256, 200]]


def shoot(kind, server, folder, runs=1):
    """Each reference mug's picture in the browser, from the address that
    opens it (and a drag where the reference has one), runs times over,
    each in a browser of its own: {name: [Image, ...]}."""
    shots = {}
    for run_number in range(runs):
        steps = []
        for name, answers, drag_up in REFERENCES:
            path = os.path.join(folder, "%s-%d.png" % (name, run_number))
            steps += [{"goto": server.url + "#" + ADDRESSES[answers]},
                      {"waitFor": "window.vessora.frames > 0"}]
            if drag_up:
                steps.append({"drag": FROM_BELOW})
            steps.append({"screenshot": path})
        browse(kind, steps)
        for name, _, _ in REFERENCES:
            shots.setdefault(name, []).append(Image.load(os.path.join(folder, "%s-%d.png" % (name, run_number))))
    return shots


class WebPage(unittest.TestCase):
    def setUp(self):
        self.server = self.enterContext(Served())
        self.folder = self.enterContext(tempfile.TemporaryDirectory(prefix="vessora-web-"))

    def assert_like(self, kind, name, shot, desktop):
        off, edges = len(shot.off_away_from_edges(desktop, OFF_LEVELS)), shot.differing(desktop, EDGE_LEVELS)
        self.assertTrue(off <= SEAMS[kind][name] and edges <= EDGES[kind][name],
                        "%s, %s: %d pixels off where the desktop's is flat, %d over %d levels" % (
                            kind, name, off, edges, EDGE_LEVELS))

    def assert_like_the_desktop(self, kind, shots):
        for name, pictures in shots.items():
            with self.subTest(browser=kind, mug=name):
                self.assert_like(kind, name, pictures[0], reference(name))

    def test_the_module_computes_the_model_to_the_bit(self):
        with open(os.path.join(REFERENCE, "model.digest")) as kept:
            self.assertEqual(model_digest(), kept.read())

    def test_chromium_draws_the_reference_mugs_as_the_desktop_the_same_every_time(self):
        shots = shoot("chrome", self.server, self.folder, runs=2)
        for name, (first, second) in shots.items():
            self.assertTrue(first.rgb == second.rgb, "%s differs between two runs" % name)
        self.assert_like_the_desktop("chrome", shots)

    def test_firefox_draws_the_reference_mugs_as_the_desktop(self):
        self.assert_like_the_desktop("firefox", shoot("firefox", self.server, self.folder))

    def test_a_drag_with_a_mouse_a_finger_or_a_pen_turns_it_one_degree_a_pixel(self):
        turned = {}
        for kind, pointers in (("chrome", ("mouse", "touch", "pen")), ("firefox", ("mouse",))):
            steps = []
            for pointer in pointers:
                steps += [{"goto": self.server.url + "#" + ADDRESSES[SMALLEST]},
                          {"waitFor": "window.vessora.frames > 0"},
                          {"drag": [[100, 100], [130, 115], [160, 130]], "with": pointer},
                          {"screenshot": os.path.join(self.folder, "%s-%s.png" % (kind, pointer))}]
            browse(kind, steps)
            for pointer in pointers:
                turned[kind, pointer] = Image.load(os.path.join(self.folder, "%s-%s.png" % (kind, pointer)))
        # The desktop's picture of the same drag: 60 degrees about y, 30 about x;
        # each pointer's the mouse's.
        desktop = self.desktop_after_drag()
        for (kind, pointer), shot in turned.items():
            with self.subTest(browser=kind, pointer=pointer):
                self.assert_like(kind, "turned", shot, desktop)
                self.assertTrue(shot.rgb == turned[kind, "mouse"].rgb, "the drag with a %s differs" % pointer)

    def desktop_after_drag(self):
        from support.viewer import Viewer
        with Viewer(SMALLEST, traced=False) as viewer:
            viewer.drag((100, 100), (130, 115), (160, 130))
            shot = viewer.wait_changed(viewer.first)
            viewer.close()
            viewer.stop()
        return shot

    def test_the_dialogue_asks_as_the_console_over_the_table_of_answers(self):
        steps = []
        for answers in DIALOGUE_STREAMS:
            lines = answers.split("\n")
            steps += [{"goto": self.server.url}] + [{"answer": line} for line in lines[:-1] + [lines[-1]] * (
                lines[-1] != "")] + [{"evaluate": "window.vessora.prompts.join('')"}]
        asked, said = browse("chrome", steps)
        for answers, page in zip(DIALOGUE_STREAMS, asked):
            with self.subTest(answers=answers):
                console = subprocess.run([VESSORA], input=answers, capture_output=True, text=True, timeout=30,
                                         env={"PATH": os.environ["PATH"]}).stdout
                self.assertEqual(page, console)
        self.assertEqual(said, [])

    def test_the_address_opens_its_mug_and_a_bad_answer_in_it_brings_its_question(self):
        steps = [{"goto": self.server.url + "#" + ADDRESSES[SHOWN]}, {"waitFor": "window.vessora.frames > 0"},
                 {"evaluate": "[document.title, location.hash, window.vessora.prompts.length]"},
                 {"goto": self.server.url + "#thickness=2&radius=99&height=20"},
                 {"evaluate": "[document.getElementById('question').textContent, window.vessora.frames]"},
                 {"type": "8"}, {"evaluate": "document.getElementById('question').textContent"},
                 {"type": "20"}, {"waitFor": "window.vessora.frames > 0"}, {"evaluate": "location.hash"},
                 {"goto": self.server.url + "#thickness=0x2&radius=8e0&height=2e1"},
                 {"waitFor": "window.vessora.frames > 0"}, {"evaluate": "location.hash"}]
        (opened, bad, next_question, kept, hexadecimal), said = browse("chrome", steps)
        self.assertEqual(opened, ["Vessora - Use mouse to rotate", "#" + ADDRESSES[SHOWN], 3])
        self.assertEqual(bad, ["Enter radius (between 4 and 15):", 0])
        self.assertEqual(next_question, "Enter height (between 12 and 32):")
        self.assertEqual(kept, "#thickness=2&radius=8&height=20")
        self.assertEqual(hexadecimal, "#thickness=2&radius=8&height=20")
        self.assertEqual(said, [])

    def test_the_idle_page_draws_no_frame(self):
        steps = [{"goto": self.server.url + "#" + ADDRESSES[SMALLEST]}, {"waitFor": "window.vessora.frames > 0"},
                 {"sleep": 1}, {"evaluate": "window.vessora.frames"}, {"sleep": 5},
                 {"evaluate": "window.vessora.frames"}]
        (before, after), said = browse("chrome", steps)
        self.assertEqual((before, after), (1, 1))
        self.assertEqual(said, [])

    def test_without_webgl_the_page_says_so(self):
        steps = [{"goto": self.server.url}, {"waitFor": "!document.getElementById('no-webgl').hidden"},
                 {"evaluate": "[document.getElementById('dialogue').hidden, document.getElementById('view').hidden]"}]
        (hidden,), said = browse("chrome", steps, env={"BROWSER_ARGS": "--disable-3d-apis"})
        self.assertEqual(hidden, [True, True])


if __name__ == "__main__":
    runner.main()
