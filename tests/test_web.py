"""The viewer on a web page (web/), in real browsers: its module computes
the model to the bit, as the desktop's digest; its measures beside the
mug, each field one answer and each refusal said; zoom, full screen, a
link that shows what was seen, and, from a server, a page that installs
and opens without the network; in Chromium, the first
frames of the reference mugs, the same on every run and like the
desktop's pictures; a drag with the mouse, a finger and a pen; one
pointer's drag at a time, and the left button's alone, going on outside
the canvas; the arrow keys; the dialogue as the console's over a table of
answers; an address that opens a mug, each of its answers its own
question's; no frame while idle, one frame for a burst of requests, and
whole frames when drawn at once; a hidden page ending a drag; a drawing
buffer of the screen's own pixels; a phone's screen; a lost context given
back; the page opened from disk; the files it makes, the exporter's to
the byte; what axe-core finds; words where there is no WebGL; and
nothing said on the console.  In Firefox, the same
mugs' first frames, a drag, and what its engine does apart: capture, the
screen's pixels, a lost context, the page from disk."""
import hashlib
import os
import re
import subprocess
import tempfile
import unittest

from support import runner
from support.browsers import PAGE, Served, browse, model_digest
from support.build import EXPORTER, VESSORA
from support.pictures import REFERENCE, REFERENCES, Image, reference
from support.texts import ASK_HEIGHT, ASK_RADIUS, ASK_THICKNESS, DIALOGUE_STREAMS, MIDDLE, SHOWN, SMALLEST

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
# A drag that turns the mug 60 degrees about y and 30 about x, in CSS
# pixels of the canvas: its picture on the desktop is desktop_after_drag's.
TURNING = [[100, 100], [130, 115], [160, 130]]
# What the page says of a refused answer: the text, the question's name, its range.
REFUSED = "\u201c%s\u201d is refused: the %s must be one number between %s."
# A measure beside the mug given a new value, as a user's edit commits it.
MEASURE = ("document.getElementById('measure-%s').value = '%s'; "
           "document.getElementById('measure-%s').dispatchEvent(new Event('change'))")
# Waits until the page has had two display refreshes (so that a frame asked
# for has been drawn), and gives the frames drawn.
SETTLED = "new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => done(window.vessora.frames))))"
CANVAS = "document.getElementById('view')"
# The canvas's drawing buffer and its size on the page, in CSS pixels.
CANVAS_SIZES = "[%s.width, %s.height, %s.clientWidth, %s.clientHeight]" % ((CANVAS,) * 4)
# Takes the context from the page, and gives it back, as a graphics reset does.
LOSE = "(window.loser = %s.getContext('webgl').getExtension('WEBGL_lose_context')).loseContext()" % CANVAS
RESTORE = "window.loser.restoreContext()"
LOST_WORDS = "document.getElementById('lost').textContent"
# A burst of five arrow keys within one task, before any refresh: the
# requests for frames they make must come to one frame.
KEY_BURST = ("for (let i = 0; i < 5; ++i) %s.dispatchEvent(new KeyboardEvent('keydown', "
             "{key: 'ArrowRight', bubbles: true}))" % CANVAS)


def is_number(line):
    """Whether line is one number, as a field's text is one answer."""
    try:
        float(line)
        return True
    except ValueError:
        return False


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

    def shot(self, name):
        """Where the screenshot step named name puts its picture."""
        return os.path.join(self.folder, name + ".png")

    def opened(self, answers=SMALLEST, *more):
        """The steps that open the mug of answers from the address and wait
        for its first frame, then more."""
        return [{"goto": self.server.url + "#" + ADDRESSES[answers]}, {"waitFor": "window.vessora.frames > 0"},
                *more]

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
                          {"drag": TURNING, "with": pointer},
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
            viewer.drag(*TURNING)
            shot = viewer.wait_changed(viewer.first)
            viewer.close()
            viewer.stop()
        return shot

    def test_the_dialogue_asks_as_the_console_over_the_table_of_answers(self):
        # Where each line is one answer, the page asks as the console does;
        # a line of more than one, or of none, is the page's own case (below).
        streams = [answers for answers in DIALOGUE_STREAMS if all(is_number(line) for line in
                                                                    answers.rstrip("\n").split("\n"))]
        steps = []
        for answers in streams:
            lines = answers.split("\n")
            steps += [{"goto": self.server.url}] + [{"answer": line} for line in lines[:-1] + [lines[-1]] * (
                lines[-1] != "")] + [{"evaluate": "window.vessora.prompts.join('')"}]
        asked, said = browse("chrome", steps)
        self.assertGreater(len(streams), 10)
        for answers, page in zip(streams, asked):
            with self.subTest(answers=answers):
                console = subprocess.run([VESSORA], input=answers, capture_output=True, text=True, timeout=30,
                                         env={"PATH": os.environ["PATH"]}).stdout
                self.assertEqual(page, console)
        self.assertEqual(said, [])

    def test_the_address_opens_its_mug_and_a_bad_answer_in_it_brings_its_question(self):
        steps = [{"goto": self.server.url + "#" + ADDRESSES[SHOWN]}, {"waitFor": "window.vessora.frames > 0"},
                 {"evaluate": "[document.title, location.hash, window.vessora.prompts.length]"},
                 {"goto": self.server.url + "#thickness=2&radius=99&height=10"},
                 {"evaluate": "[document.getElementById('question').textContent, window.vessora.frames]"},
                 {"type": "8"}, {"evaluate": "document.getElementById('question').textContent"},
                 {"type": "20"}, {"waitFor": "window.vessora.frames > 0"}, {"evaluate": "location.hash"},
                 {"goto": self.server.url + "#thickness=0x2&radius=8e0&height=2e1"},
                 {"waitFor": "window.vessora.frames > 0"}, {"evaluate": "location.hash"}]
        # Each key is one answer, all of it, to its own question: what
        # follows its number refuses it, and says so; a decimal comma is
        # its point.
        for spilling in ("thickness=2%0A9%0A30&radius=5&height=13", "thickness=2%209&radius=5&height=13",
                         "thickness=2&radius=5abc&height=13"):
            steps += [{"goto": self.server.url + "#" + spilling},
                      {"evaluate": "[document.getElementById('question').textContent, "
                                   "document.getElementById('refused').textContent, window.vessora.frames]"}]
        steps += [{"goto": self.server.url + "#thickness=2,5&radius=8&height=20"},
                  {"waitFor": "window.vessora.frames > 0"}, {"evaluate": "location.hash"}]
        (opened, bad, next_question, kept, hexadecimal, *spilt, comma), said = browse("chrome", steps)
        self.assertEqual(opened, ["Vessora - Use mouse to rotate", "#" + ADDRESSES[SHOWN], 3])
        self.assertEqual(bad, ["Enter radius (between 4 and 15):", 0])
        self.assertEqual(comma, "#thickness=2.5&radius=8&height=20")
        self.assertEqual(next_question, "Enter height (between 12 and 32):")
        self.assertEqual(kept, "#thickness=2&radius=8&height=20")
        self.assertEqual(hexadecimal, "#thickness=2&radius=8&height=20")
        self.assertEqual(spilt, [[ASK_THICKNESS, REFUSED % ("2\n9\n30", "thickness", "1 and 4"), 0],
                                 [ASK_THICKNESS, REFUSED % ("2 9", "thickness", "1 and 4"), 0],
                                 [ASK_RADIUS, REFUSED % ("5abc", "radius", "4 and 15"), 0]])
        self.assertEqual(said, [])

    def test_the_idle_page_draws_no_frame(self):
        steps = [{"goto": self.server.url + "#" + ADDRESSES[SMALLEST]}, {"waitFor": "window.vessora.frames > 0"},
                 {"sleep": 1}, {"evaluate": "window.vessora.frames"}, {"sleep": 5},
                 {"evaluate": "window.vessora.frames"}]
        (before, after), said = browse("chrome", steps)
        self.assertEqual((before, after), (1, 1))
        self.assertEqual(said, [])

    def test_a_burst_of_requests_is_one_frame_and_frames_drawn_at_once_are_whole(self):
        steps = self.opened(SMALLEST, {"screenshot": self.shot("first")}, {"evaluate": SETTLED},
                            {"evaluate": KEY_BURST}, {"evaluate": SETTLED},
                            {"evaluate": "window.vessora.drawFrames(3)"}, {"evaluate": SETTLED},
                            {"screenshot": self.shot("at-once")})
        (before, _, after, _, _), said = browse("chrome", steps)
        self.assertEqual(after, before + 1, "five requests before a refresh: one frame")
        # Each of the frames drawn at once clears its depth as well as its colour.
        first, at_once = Image.load(self.shot("first")), Image.load(self.shot("at-once"))
        self.assertGreater(first.differing(at_once), 0, "the burst turned the mug")
        # Read from the canvas in the task that drew them, before the page
        # can draw again: three frames at once, and one alone, each begun
        # once the frame before was shown.
        drawn = "window.vessora.drawFrames(%%d), %s.toDataURL()" % CANVAS
        steps = self.opened(SMALLEST, {"evaluate": SETTLED}, {"evaluate": drawn % 1}, {"evaluate": SETTLED},
                            {"evaluate": drawn % 3})
        (_, alone, _, at_once), said_again = browse("chrome", steps)
        self.assertTrue(alone == at_once, "frames drawn at once differ from one drawn alone")
        self.assertEqual(said + said_again, [])

    def test_a_hidden_page_ends_the_drag(self):
        steps = self.opened(SMALLEST, {"mouse": [["down", 100, 100], ["move", 110, 100]]}, {"evaluate": SETTLED},
                            {"hidden": True}, {"mouse": [["move", 140, 100]]}, {"hidden": False},
                            {"mouse": [["move", 170, 100], ["up", 170, 100]]}, {"evaluate": SETTLED},
                            {"screenshot": self.shot("hidden")},
                            *self.opened(SMALLEST, {"drag": [[100, 100], [110, 100]]}),
                            {"screenshot": self.shot("ten")})
        browse("chrome", steps)
        self.assertTrue(Image.load(self.shot("hidden")).rgb == Image.load(self.shot("ten")).rgb,
                        "the drag went on while the page was hidden, or after")

    def test_one_pointer_and_the_left_button_alone_turn_it_also_outside_the_canvas(self):
        # A second finger makes the first's drag a pinch, which turns
        # nothing (what it zooms is test_web_zoom's).
        pinch = [[[200, 250]], [[200, 250], [300, 250]], [[196, 250], [304, 250]], [[192, 250], [308, 250]], []]
        steps = self.opened(SMALLEST, {"touch": pinch}, {"evaluate": SETTLED}, {"evaluate": "location.hash"})
        # The right and middle buttons turn nothing, and do not end or start
        # again the left button's drag.
        steps += self.opened(SMALLEST, {"screenshot": self.shot("first")},
                             {"mouse": [["down", 100, 100, "right"], ["move", 200, 150], ["up", 200, 150, "right"],
                                        ["down", 200, 150, "middle"], ["move", 100, 50], ["up", 100, 50, "middle"]]},
                             {"evaluate": SETTLED}, {"screenshot": self.shot("other-buttons")})
        steps += self.opened(SMALLEST, {"mouse": [["down", 100, 100], ["move", 150, 100], ["down", 150, 100, "right"],
                                                  ["move", 180, 100], ["up", 180, 100, "right"], ["move", 200, 100],
                                                  ["up", 200, 100]]},
                             {"evaluate": SETTLED}, {"screenshot": self.shot("chorded")},
                             *self.opened(SMALLEST, {"drag": [[100, 100], [200, 100]]}),
                             {"screenshot": self.shot("left-alone")})
        pinched = browse("chrome", steps)[0][1]
        picture = lambda name: Image.load(self.shot(name))
        self.assertRegex(pinched, r"^#%s&zoom=[\d.]+$" % ADDRESSES[SMALLEST], "two fingers turned the mug")
        self.assertTrue(picture("other-buttons").rgb == picture("first").rgb, "another button turned the mug")
        self.assertTrue(picture("chorded").rgb == picture("left-alone").rgb, "another button changed the drag")
        # A drag that leaves the canvas goes on, and its release out there
        # ends it: 550 pixels to the right, and then a move back over the
        # canvas with no button turns nothing; as two drags of 490 and 60.
        for kind in ("chrome", "firefox"):
            with self.subTest(browser=kind):
                steps = self.opened(SMALLEST, {"mouse": [["down", 50, 100], ["move", 300, 100], ["move", 600, 100],
                                                         ["up", 600, 100], ["move", 200, 200]]},
                                    {"evaluate": SETTLED}, {"screenshot": self.shot(kind + "-outside")},
                                    *self.opened(SMALLEST, {"drag": [[10, 100], [500, 100]]},
                                                 {"drag": [[100, 100], [160, 100]]}),
                                    {"screenshot": self.shot(kind + "-inside")})
                browse(kind, steps)
                self.assertTrue(picture(kind + "-outside").rgb == picture(kind + "-inside").rgb,
                                "the drag outside the canvas turned it otherwise")

    def test_0_home_and_the_reset_button_bring_back_the_first_view(self):
        steps = self.opened(SMALLEST, {"screenshot": self.shot("first")})
        for name, reset in (("0", {"press": "0"}), ("home", {"press": "Home"}),
                            ("button", {"evaluate": "document.getElementById('reset').click()"})):
            steps += [{"drag": TURNING}, {"press": "+"}, {"evaluate": SETTLED}, {"screenshot": self.shot("turned-" + name)},
                      reset,
                      {"evaluate": SETTLED}, {"screenshot": self.shot("reset-" + name)}]
        _, said = browse("chrome", steps)
        first = Image.load(self.shot("first"))
        for name in ("0", "home", "button"):
            with self.subTest(reset=name):
                self.assertFalse(Image.load(self.shot("turned-" + name)).rgb == first.rgb, "the drag turned nothing")
                self.assertTrue(Image.load(self.shot("reset-" + name)).rgb == first.rgb, "not the first view")
        self.assertEqual(said, [])

    def test_the_drag_ends_when_the_left_button_is_let_go_whatever_else_is_held(self):
        for kind in ("chrome", "firefox"):
            with self.subTest(browser=kind):
                steps = self.opened(SMALLEST, {"mouse": [["down", 100, 100], ["move", 150, 100],
                                                         ["down", 150, 100, "middle"], ["up", 150, 100],
                                                         ["move", 210, 100], ["up", 210, 100, "middle"]]},
                                    {"evaluate": SETTLED}, {"screenshot": self.shot(kind + "-let-go")},
                                    *self.opened(SMALLEST, {"drag": [[100, 100], [150, 100]]}),
                                    {"screenshot": self.shot(kind + "-to-150")})
                _, said = browse(kind, steps)
                self.assertTrue(Image.load(self.shot(kind + "-let-go")).rgb == Image.load(self.shot(kind + "-to-150")).rgb,
                                "the drag went on after the left button was let go")
                self.assertEqual(said, [])

    def test_the_arrow_keys_turn_it_as_a_drag_of_five_pixels_once_it_has_the_focus(self):
        steps = [{"goto": self.server.url}, {"type": "1"}, {"type": "4"}, {"type": "12"},
                 {"waitFor": "window.vessora.frames > 0"}, {"evaluate": "document.activeElement.id"},
                 {"press": "ArrowRight"}, {"press": "ArrowRight"}, {"press": "ArrowDown"}, {"evaluate": SETTLED},
                 {"screenshot": self.shot("keys")}, {"press": "ArrowLeft"}, {"press": "ArrowLeft"},
                 {"press": "ArrowUp"}, {"evaluate": SETTLED}, {"screenshot": self.shot("keys-back")},
                 *self.opened(SMALLEST, {"screenshot": self.shot("first")},
                              {"drag": [[100, 100], [110, 105]]}), {"screenshot": self.shot("dragged")}]
        (focused, _, _), said = browse("chrome", steps)
        self.assertEqual(focused, "view")
        picture = lambda name: Image.load(self.shot(name))
        self.assertTrue(picture("keys").rgb == picture("dragged").rgb, "two keys right and one down: 10 and 5 pixels")
        self.assertTrue(picture("keys-back").rgb == picture("first").rgb, "the keys the other way turn it back")
        self.assertEqual(said, [])

    def test_its_drawing_buffer_is_the_screens_pixels_and_a_drag_turns_it_by_css_pixels(self):
        desktop = self.desktop_after_drag()
        twice = {"chrome": {"args": ["--force-device-scale-factor=2"]},
                 "firefox": {"prefs": {"layout.css.devPixelsPerPx": "2"}}}
        for kind, launch in twice.items():
            with self.subTest(browser=kind):
                steps = self.opened(SMALLEST, {"evaluate": CANVAS_SIZES}, {"drag": TURNING},
                                    {"screenshot": self.shot(kind + "-sharp")})
                (sizes,), said = browse(kind, steps, launch)
                self.assertEqual(sizes, [1024, 1024, 512, 512])
                # Seen at the desktop's size, the picture of the same drag.
                self.assert_like(kind, "turned", Image.load(self.shot(kind + "-sharp")).scaled(512), desktop)
        # A change of the canvas's device pixels is followed, and drawn anew:
        # a narrower window, and Firefox's own zoom.
        steps = self.opened(SMALLEST, {"window": {"width": 400, "height": 800}},
                            {"waitFor": "window.vessora.frames > 1"}, {"evaluate": SETTLED},
                            {"evaluate": CANVAS_SIZES})
        (frames, (width, height, css_width, css_height)), said = browse("chrome", steps, twice["chrome"])
        self.assertEqual((frames, width, height), (2, 2 * css_width, 2 * css_height))
        self.assertLess(css_width, 400)
        self.assertEqual(said, [])
        steps = self.opened(SMALLEST, {"xkey": "ctrl+plus"}, {"waitFor": "window.vessora.frames > 1"},
                            {"evaluate": SETTLED}, {"evaluate": "[devicePixelRatio, %s]" % CANVAS_SIZES})
        (frames, (ratio, (width, height, css_width, css_height))), said = browse("firefox", steps)
        self.assertGreater(ratio, 1, "zoomed in")
        self.assertEqual(frames, 2)
        # Its device pixels as the browser snaps them to the screen's.
        self.assertLessEqual(abs(width - css_width * ratio), 1, "the zoomed canvas's device pixels across")
        self.assertLessEqual(abs(height - css_height * ratio), 1, "the zoomed canvas's device pixels down")

    def test_an_emulated_pixel_ratio_gets_a_buffer_of_as_many_pixels(self):
        # DevTools' device mode: a pixel ratio of 2 whose canvas the browser
        # reports in CSS pixels.
        steps = [{"viewport": {"width": 800, "height": 900, "deviceScaleFactor": 2}}, *self.opened(SMALLEST),
                 {"evaluate": SETTLED}, {"evaluate": "[devicePixelRatio, %s]" % CANVAS_SIZES}]
        (_, (ratio, sizes)), said = browse("chrome", steps)
        self.assertEqual((ratio, sizes), (2, [1024, 1024, 512, 512]))
        self.assertEqual(said, [])

    def test_on_a_touch_screen_the_instructions_speak_of_fingers(self):
        how = "document.getElementById('how').textContent"
        phone = {"width": 375, "height": 667, "isMobile": True, "hasTouch": True}
        (on_a_phone,), said = browse("chrome", [{"viewport": phone}, *self.opened(SMALLEST, {"evaluate": how})])
        (with_a_mouse,), _ = browse("chrome", self.opened(SMALLEST, {"evaluate": how}))
        self.assertIn("finger", on_a_phone)
        self.assertNotIn("mouse", on_a_phone)
        self.assertIn("mouse", with_a_mouse)
        self.assertEqual(said, [])

    def test_it_fits_a_phone_and_a_narrow_window_and_turns_there_by_css_pixels(self):
        fits = ("[document.documentElement.scrollWidth <= innerWidth, %s.getBoundingClientRect().right <= innerWidth,"
                " %s.width, %s.height, %s.clientWidth, %s.clientHeight]" % ((CANVAS,) * 5))
        desktop = self.desktop_after_drag()
        for name, viewport in (("phone", {"width": 375, "height": 667, "isMobile": True, "hasTouch": True}),
                               ("narrow", {"width": 480, "height": 700})):
            with self.subTest(screen=name):
                pointer = "touch" if viewport.get("hasTouch") else "mouse"
                steps = [{"viewport": viewport}, {"goto": self.server.url},
                         {"evaluate": "document.documentElement.scrollWidth <= innerWidth"},
                         *self.opened(SMALLEST, {"evaluate": fits}, {"drag": TURNING, "with": pointer},
                                      {"screenshot": self.shot(name)})]
                (question_fits, (page_fits, canvas_fits, width, height, css_width, css_height)), _ = browse(
                    "chrome", steps)
                self.assertTrue(question_fits and page_fits and canvas_fits, "the page scrolls sideways")
                self.assertTrue(width == height == css_width == css_height < 512, (width, height, css_width, css_height))
                self.assert_like("chrome", "turned", Image.load(self.shot(name)), desktop.scaled(width))

    def test_a_lost_context_is_said_and_the_same_picture_comes_back(self):
        for kind in ("chrome", "firefox"):
            with self.subTest(browser=kind):
                steps = self.opened(SMALLEST, {"drag": TURNING}, {"screenshot": self.shot(kind + "-before")},
                                    {"evaluate": LOSE}, {"waitFor": LOST_WORDS + " !== ''"},
                                    {"evaluate": LOST_WORDS}, {"evaluate": RESTORE},
                                    {"waitFor": LOST_WORDS + " === ''"}, {"evaluate": SETTLED},
                                    {"screenshot": self.shot(kind + "-after")})
                (_, words, _, _), said = browse(kind, steps)
                self.assertIn("WebGL", words)
                self.assertTrue(Image.load(self.shot(kind + "-before")).rgb == Image.load(self.shot(kind + "-after")).rgb,
                                "the picture after the context came back")
                self.assertEqual([line for line in said if "loseContext" not in line], [])

    def test_the_page_works_opened_from_disk(self):
        from_disk = "file://" + os.path.join(PAGE, "index.html")
        for kind in ("chrome", "firefox"):
            with self.subTest(browser=kind):
                steps = [{"goto": from_disk}, {"evaluate": "window.vessora.prompts"},
                         {"goto": from_disk + "#" + ADDRESSES[SMALLEST]}, {"waitFor": "window.vessora.frames > 0"},
                         {"screenshot": self.shot(kind + "-disk")}, *self.opened(SMALLEST),
                         {"screenshot": self.shot(kind + "-served")}]
                (asked,), said = browse(kind, steps)
                self.assertEqual(asked, [ASK_THICKNESS])
                self.assertTrue(Image.load(self.shot(kind + "-disk")).rgb == Image.load(self.shot(kind + "-served")).rgb)
                self.assertEqual(said, [])

    def test_the_files_it_makes_are_the_exporter_s_to_the_byte(self):
        # Each download button clicked as a user clicks it, and the link it
        # follows held back and read: its name and the SHA-256 of its bytes.
        held = ("new Promise((done) => { const held = [];"
                " document.addEventListener('click', (event) => { const link = event.target.closest('a[download]');"
                " if (link) { event.preventDefault(); held.push([link.download, link.href]); } }, true);"
                " for (const button of document.querySelectorAll('#make button')) button.click();"
                " Promise.all(held.map(async ([name, address]) => { const bytes = await (await fetch(address))"
                ".arrayBuffer(); const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));"
                " return [name, Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('')]; }))"
                ".then(done); })")
        expected = []
        for extension in (".stl", ".3mf", ".glb"):
            name = "vessora-2-8-20" + extension
            subprocess.run([EXPORTER, "2", "8", "20", name], cwd=self.folder, check=True, timeout=30)
            with open(os.path.join(self.folder, name), "rb") as made:
                expected.append([name, hashlib.sha256(made.read()).hexdigest()])
        for kind in ("chrome", "firefox"):
            with self.subTest(browser=kind):
                (files, scale), said = browse(kind, self.opened(SHOWN, {"evaluate": held}, {
                    "evaluate": "document.getElementById('scale').textContent"}))
                self.assertEqual(files, expected)
                self.assertIn(" 4 mm to a unit", scale)
                self.assertEqual(said, [])

    def test_axe_finds_nothing_and_a_screen_reader_hears_each_question_again(self):
        field = "document.getElementById('answer')"
        state = ("[%s.getAttribute('aria-invalid'), %s.inputMode, document.getElementById('asked').textContent]"
                 % (field, field))
        steps = [{"goto": self.server.url}, {"axe": True}, {"type": "2"}, {"type": "99"}, {"evaluate": state},
                 {"axe": True}, {"type": "8"}, {"evaluate": state}, {"type": "20"},
                 {"waitFor": "window.vessora.frames > 0"}, {"axe": True},
                 {"evaluate": "[%s.getAttribute('aria-label'), document.getElementById('how').innerText]" % CANVAS}]
        (first, refused, after_refusal, taken, viewer, (name, how)), said = browse("chrome", steps)
        for state_name, found in (("the first question", first), ("a refused answer", after_refusal),
                                  ("the viewer", viewer)):
            self.assertEqual(found, [], state_name)
        self.assertEqual(refused, ["true", "decimal", ASK_RADIUS])
        self.assertEqual(taken, ["false", "decimal", ASK_HEIGHT])
        self.assertIn("mug", name)
        for words in ("Drag", "arrow keys"):
            self.assertIn(words, name)
        for words in ("Drag", "touch", "arrow keys"):
            self.assertIn(words, how)
        self.assertEqual(said, [])

    def measured(self, *measures):
        """The step that gives the measures beside the mug new values, each
        (name, value), and waits for the frame they ask for (its result)."""
        return {"evaluate": "(() => { %s; return %s; })()" % ("; ".join(MEASURE % (name, value, name)
                                                                        for name, value in measures), SETTLED)}

    def test_the_measures_beside_it_build_it_again_under_the_same_view(self):
        middle = self.measured(("thickness", "2.5"), ("radius", "10"), ("height", "20"))
        what = "[location.hash, document.getElementById('measure-radius-refused').textContent, " \
               "document.getElementById('measure-radius').getAttribute('aria-describedby')]"
        for kind in ("chrome", "firefox"):
            with self.subTest(browser=kind):
                steps = self.opened(SMALLEST, {"evaluate": "window.kept = history.length"}, middle,
                                    {"screenshot": self.shot(kind + "-rebuilt")}, {"drag": TURNING},
                                    self.measured(("radius", "10")), {"screenshot": self.shot(kind + "-turned")},
                                    {"evaluate": "[location.hash, history.length === window.kept, "
                                                 "window.vessora.prompts.length]"},
                                    self.measured(("radius", "99")), {"evaluate": what},
                                    {"screenshot": self.shot(kind + "-refused")}, {"axe": True},
                                    *self.opened(MIDDLE, {"drag": TURNING}),
                                    {"screenshot": self.shot(kind + "-opened-turned")})
                found, said = browse(kind, steps)
                (address, same_history, asked), _, (kept, words, described), violations = found[3:]
                # The desktop's picture of the new measures, and the same
                # turn kept through a new measure as a link to them shows.
                self.assert_like(kind, "middle", Image.load(self.shot(kind + "-rebuilt")), reference("middle"))
                turned = Image.load(self.shot(kind + "-turned"))
                self.assertTrue(turned.rgb == Image.load(self.shot(kind + "-opened-turned")).rgb)
                self.assertTrue(turned.rgb == Image.load(self.shot(kind + "-refused")).rgb, "a refusal changed it")
                self.assertRegex(address, r"^#thickness=2\.5&radius=10&height=20&turn=[-\d.]+,[-\d.]+$")
                self.assertEqual((same_history, asked), (True, 3))  # no reload, no entry for each change
                self.assertEqual(kept, address)
                self.assertEqual(words, REFUSED % ("99", "radius", "4 and 15"))
                self.assertEqual(described, "measure-radius-refused")
                self.assertEqual(violations, [])
                self.assertEqual(said, [])

    def test_each_field_is_one_answer_a_decimal_comma_its_point_and_each_refusal_said(self):
        # The dialogue's first field's text, and whether it is taken.
        answers = [("2,5", True), (" 3 ", True), ("+2", True), ("2 10", False), ("2.5mm", False),
                   ("2,5,1", False), ("abc", False), ("9", False), ("", False)]
        state = ("[document.getElementById('question').textContent, document.getElementById("
                 "document.getElementById('answer').getAttribute('aria-describedby')).textContent, "
                 "document.getElementById('answer').getAttribute('aria-invalid')]")
        steps = []
        for answer, _ in answers:
            steps += [{"goto": self.server.url}, {"answer": answer}, {"evaluate": state}]
        # In forced colours the words stay, where an outline alone would
        # take the system's colour and read as a focus ring.
        steps += [{"media": [{"name": "forced-colors", "value": "active"}]},
                  {"evaluate": "matchMedia('(forced-colors: active)').matches && "
                               "document.getElementById('refused').offsetHeight > 0 && "
                               "getComputedStyle(document.getElementById('refused')).visibility === 'visible'"}]
        found, said = browse("chrome", steps)
        self.assertTrue(found.pop(), "the refusal's words are not to be seen in forced colours")
        for (answer, taken), (question, words, invalid) in zip(answers, found):
            with self.subTest(answer=answer):
                if taken:
                    self.assertEqual((question, words, invalid), (ASK_RADIUS, "", "false"))
                else:
                    refused = "Nothing was given: the thickness must be one number between 1 and 4." if not answer \
                        else REFUSED % (answer.strip(), "thickness", "1 and 4")
                    self.assertEqual((question, words, invalid), (ASK_THICKNESS, refused, "true"))
        self.assertEqual(said, [])

    def test_the_wheel_a_pinch_and_the_plus_and_minus_keys_zoom_within_limits_and_never_turn_it(self):
        hash_ = {"evaluate": "location.hash"}
        for kind in ("chrome", "firefox"):
            with self.subTest(browser=kind):
                steps = self.opened(SHOWN, {"wheel": -100}, hash_, {"press": "-"}, hash_,
                                    *[{"press": "+"}] * 12, hash_, *[{"press": "-"}] * 12, hash_)
                if kind == "chrome":
                    # The first finger moves before the second comes: its
                    # turn is undone, and the two fingers' spread zooms.
                    steps += self.opened(SHOWN, {"touch": [[[200, 256]], [[230, 256]], [[230, 256], [330, 256]],
                                                           [[180, 256], [380, 256]], []]},
                                         {"evaluate": SETTLED}, hash_, {"screenshot": self.shot("pinched")},
                                         {"goto": self.server.url + "#" + ADDRESSES[SHOWN] + "&zoom=2"},
                                         {"waitFor": "window.vessora.frames > 0"}, {"screenshot": self.shot("linked")})
                found, said = browse(kind, steps)
                wheel, after_minus, nearest, farthest = found[:4]
                zoom = lambda address: float(re.search(r"&zoom=([\d.]+)", address).group(1))
                self.assertGreater(zoom(wheel), 1)
                self.assertAlmostEqual(zoom(after_minus), zoom(wheel) / 1.25, places=5)
                self.assertEqual((zoom(nearest), zoom(farthest)), (3, 0.5))
                if kind == "chrome":
                    self.assertEqual(found[5], "#" + ADDRESSES[SHOWN] + "&zoom=2")  # 200 px apart from 100
                    self.assertTrue(Image.load(self.shot("pinched")).rgb == Image.load(self.shot("linked")).rgb)
                self.assertEqual(said, [])

    def test_a_link_shows_exactly_what_was_seen(self):
        for kind in ("chrome", "firefox"):
            with self.subTest(browser=kind):
                steps = self.opened(SHOWN, {"drag": TURNING}, {"press": "+"}, {"press": "+"}, {"evaluate": SETTLED},
                                    {"screenshot": self.shot(kind + "-seen")}, {"evaluate": "location.href"})
                (_, link), said = browse(kind, steps)
                _, said_too = browse(kind, [{"goto": link}, {"waitFor": "window.vessora.frames > 0"},
                                            {"screenshot": self.shot(kind + "-linked")}])
                self.assertRegex(link, r"#thickness=2&radius=8&height=20&turn=[-\d.]+,[-\d.]+&zoom=1\.5625$")
                self.assertTrue(Image.load(self.shot(kind + "-seen")).rgb ==
                                Image.load(self.shot(kind + "-linked")).rgb, "the link shows another picture")
                self.assertEqual(said + said_too, [])

    def test_full_screen_is_sharp_at_the_screen_s_pixels_and_escape_brings_it_back(self):
        sizes = {"evaluate": SETTLED.replace("done(window.vessora.frames)", "done([%s.width, %s.height, "
                                             "Math.min(innerWidth, innerHeight) * devicePixelRatio, "
                                             "document.fullscreenElement === %s])" % (CANVAS, CANVAS, CANVAS))}
        for kind in ("chrome", "firefox"):
            with self.subTest(browser=kind):
                steps = self.opened(SHOWN, {"click": "#full-screen"},
                                    {"waitFor": "document.fullscreenElement !== null"}, sizes)
                if kind == "firefox":  # Chromium's headless shell leaves Escape to the page
                    steps += [{"press": "Escape"}, {"waitFor": "document.fullscreenElement === null"}, sizes]
                found, said = browse(kind, steps)
                width, height, screen, full = found[0]
                self.assertEqual((width, height, full), (screen, screen, True))
                self.assertGreater(screen, 512)
                if kind == "firefox":
                    self.assertEqual(found[1][:2] + found[1][3:], [512, 512, False])
                self.assertEqual(said, [])

    def test_from_a_server_it_can_be_installed_and_opened_again_without_the_network(self):
        for kind in ("chrome", "firefox"):
            with self.subTest(browser=kind):
                with Served() as served:
                    steps = [{"goto": served.url + "#" + ADDRESSES[SHOWN]}, {"waitFor": "window.vessora.frames > 0"},
                             {"waitFor": "navigator.serviceWorker.controller !== null"}]
                    if kind == "chrome":
                        steps.append({"installable": True})
                    steps += [{"kill": served.process.pid}, {"goto": served.url + "#" + ADDRESSES[MIDDLE]},
                              {"waitFor": "window.vessora.frames > 0"}, {"evaluate": "location.hash"}]
                    found, said = browse(kind, steps)
                if kind == "chrome":
                    self.assertEqual(found.pop(0), [], "what keeps it from being installed")
                self.assertEqual(found, ["#" + ADDRESSES[MIDDLE]])
                self.assertEqual(said, [])

    # Counts the WebGL buffers that the page makes and deletes from now on,
    # in window.live.
    COUNT_BUFFERS = ("(() => { const gl = %s.getContext('webgl'), make = gl.createBuffer.bind(gl), "
                     "drop = gl.deleteBuffer.bind(gl); window.live = 0; "
                     "gl.createBuffer = () => (++window.live, make()); "
                     "gl.deleteBuffer = (buffer) => (--window.live, drop(buffer)); })()" % CANVAS)

    def test_two_hundred_new_measures_leave_no_buffer_or_memory_behind(self):
        rebuilds = ";".join(MEASURE % ("radius", 4 + i % 12, "radius") for i in range(200))
        steps = self.opened(SHOWN, self.measured(("radius", "15")), {"evaluate": "window.vessora.memory"},
                            {"evaluate": self.COUNT_BUFFERS}, {"evaluate": rebuilds}, {"evaluate": SETTLED},
                            {"evaluate": "[window.live, window.vessora.memory, location.hash]"})
        (_, memory, _, _, _, (live, memory_after, address)), said = browse("chrome", steps)
        self.assertEqual((live, memory_after), (0, memory))
        self.assertEqual(address, "#thickness=2&radius=11&height=20")
        self.assertEqual(said, [])

    def test_without_webgl_the_page_says_so(self):
        steps = [{"goto": self.server.url}, {"waitFor": "!document.getElementById('no-webgl').hidden"},
                 {"evaluate": "[document.getElementById('dialogue').hidden, document.getElementById('view').hidden]"}]
        (hidden,), said = browse("chrome", steps, {"args": ["--disable-3d-apis"]})
        self.assertEqual(hidden, [True, True])


if __name__ == "__main__":
    runner.main()
