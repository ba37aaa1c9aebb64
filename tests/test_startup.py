"""Start-up, the scene set-up and the frames the viewer draws by itself."""
import math
import os
import subprocess
import unittest

from support import runner
from support.build import VESSORA
from support.deadlines import read_within
from support.gltrace import frames, list_content
from support.texts import ALL_ASKED, ASK_HEIGHT, ASK_RADIUS, ASK_THICKNESS, END_OF_INPUT
from support.viewer import Viewer

SETUP_AFTER_LIST = [
    ("glEnable", {"cap": "GL_DEPTH_TEST"}),
    ("glMatrixMode", {"mode": "GL_PROJECTION"}),
    ("glMultMatrixd", None),                    # gluPerspective(60, 1, 1, 100)
    ("glMatrixMode", {"mode": "GL_MODELVIEW"}),
    ("glMultMatrixf", None),                    # gluLookAt: no turn ...
    ("glTranslated", {"x": -0.0, "y": -0.0, "z": -50.0}),  # ... and the eye 50 up z
    ("glPushMatrix", {}),
    ("glLightModeli", {"pname": "GL_LIGHT_MODEL_LOCAL_VIEWER", "param": 1.0}),
    ("glLightfv", {"light": "GL_LIGHT0", "pname": "GL_POSITION", "params": [0.0, 0.0, 10.0, 0.0]}),
    ("glLightfv", {"light": "GL_LIGHT0", "pname": "GL_DIFFUSE", "params": [0.8, 1.0, 0.8, 1.0]}),
    ("glLightf", {"light": "GL_LIGHT0", "pname": "GL_CONSTANT_ATTENUATION", "param": 0.1}),
    ("glLightf", {"light": "GL_LIGHT0", "pname": "GL_LINEAR_ATTENUATION", "param": 0.05}),
    ("glLightfv", {"light": "GL_LIGHT1", "pname": "GL_POSITION", "params": [0.0, 10.0, -10.0, 1.0]}),
    ("glLightfv", {"light": "GL_LIGHT1", "pname": "GL_DIFFUSE", "params": [0.6, 0.3, 0.2, 20.0]}),
    ("glEnable", {"cap": "GL_LIGHT0"}),
    ("glEnable", {"cap": "GL_LIGHT1"}),
    ("glEnable", {"cap": "GL_LIGHTING"}),
]


def working_matrix(angle_x, angle_y):
    """The calls that rebuild the working matrix for the given angles."""
    return [("glPopMatrix", {}), ("glPushMatrix", {}),
            ("glRotatef", {"angle": angle_x, "x": 1.0, "y": 0.0, "z": 0.0}),
            ("glRotatef", {"angle": angle_y, "x": 0.0, "y": 1.0, "z": 0.0})]


DRAW = [("glClear", {"mask": "GL_DEPTH_BUFFER_BIT | GL_COLOR_BUFFER_BIT"}),
        ("glCallList", {"list": 1.0})]
SWAP = [("glXSwapBuffers", None)]


def shape(calls):
    return [(c.name, c.args) for c in calls]


def assert_calls(test, calls, expected):
    test.assertEqual(len(calls), len(expected), shape(calls))
    for call, (name, args) in zip(calls, expected):
        test.assertEqual(call.name, name)
        if args is not None:
            test.assertEqual(call.args, args)


def project(point, angle_x=30.0, angle_y=0.0, width=512, height=512):
    """Window pixel (from the top left) of a model point in the first frame's view."""
    x, y, z = point
    ay, ax = math.radians(angle_y), math.radians(angle_x)
    x, z = x * math.cos(ay) + z * math.sin(ay), -x * math.sin(ay) + z * math.cos(ay)
    y, z = y * math.cos(ax) - z * math.sin(ax), y * math.sin(ax) + z * math.cos(ax)
    z -= 50.0
    focal = 1.0 / math.tan(math.radians(30.0))
    return (round((focal * x / -z + 1.0) * width / 2), round((1.0 - focal * y / -z) * height / 2))


class SetUpAndFirstFrames(unittest.TestCase):
    """A wide shallow mug (t 1, r 15, h 12), whose floor the first frame shows."""

    @classmethod
    def setUpClass(cls):
        with Viewer("1\n15\n12\n") as viewer:
            def redrawn(*commands):
                """The settled picture after the frame that commands make GLUT draw."""
                shown = viewer.frames_shown()
                viewer.xdotool(*commands)
                viewer.wait_frames(shown + 1)
                return viewer.wait_drawn()
            cls.first = viewer.first
            cls.shown_again = redrawn("windowunmap", "--sync", viewer.window, "windowmap", "--sync", viewer.window)
            cls.wide = redrawn("windowsize", "--sync", viewer.window, 1024, 512)
            cls.resized_back = redrawn("windowsize", "--sync", viewer.window, 512, 512)
            cls.calls = viewer.stop()
            cls.stdout = viewer.stdout

    def test_dialogue_answered_before_any_gl_call(self):
        self.assertEqual(self.stdout, ALL_ASKED)
        names = [c.name for c in self.calls]
        before_list = self.calls[:names.index("glNewList")]
        self.assertEqual([c for c in before_list if not (c.fake or c.name.startswith("glX"))], [])

    def test_list_compiled_then_scene_set_up_in_order(self):
        names = [c.name for c in self.calls]
        self.assertEqual(self.calls[names.index("glNewList")].args,
                         {"list": 1.0, "mode": "GL_COMPILE"})
        after = self.calls[names.index("glEndList") + 1:]
        setup = [c for c in after if not c.fake and not c.name.startswith("glX")][:len(SETUP_AFTER_LIST)]
        assert_calls(self, setup, SETUP_AFTER_LIST)
        perspective = setup[2]["m"]
        expected = [1.7320508, 0, 0, 0, 0, 1.7320508, 0, 0, 0, 0, -101 / 99, -1, 0, 0, -200 / 99, 0]
        for got, want in zip(perspective, expected):
            self.assertAlmostEqual(got, want, places=6)
        self.assertEqual(setup[4]["m"][:11:5], [1.0, 1.0, 1.0])  # look-at turns nothing

    def test_list_begins_with_material_and_floor_disc(self):
        content = list_content(self.calls)
        self.assertEqual(content[0].args, {"face": "GL_FRONT", "pname": "GL_DIFFUSE",
                                           "params": [0.1, 1.0, 0.1, 1.0]})
        self.assertEqual(content[1].nums("nx", "ny", "nz"), (1, 1, 1))
        self.assertEqual(content[2].args, {"mode": "GL_TRIANGLE_FAN"})
        end = [c.name for c in content].index("glEnd")
        fan = content[3:end]
        self.assertEqual(len(fan), 75)
        self.assertTrue(all(c.name == "glVertex3f" for c in fan))
        self.assertEqual(fan[0].nums("x", "y", "z"), (0, 0, -6))
        self.assertTrue(all(c["z"] == -6 for c in fan))
        radii = [math.hypot(c["x"], c["y"]) for c in fan[1:]]
        self.assertTrue(all(abs(rho - 15) < 1e-5 for rho in radii))

    def test_first_frame_builds_the_view_and_every_frame_restores_it(self):
        drawn = frames(self.calls)
        assert_calls(self, drawn[0], working_matrix(30.0, 0.0) + DRAW + working_matrix(30.0, 0.0) + SWAP)
        # Frames GLUT asks for by itself (shown again, resized) find the view
        # up to date: nothing before the list, the working matrix rebuilt after it.
        self.assertGreaterEqual(len(drawn), 4)
        for frame in drawn[1:]:
            assert_calls(self, frame, DRAW + working_matrix(30.0, 0.0) + SWAP)

    def test_resize_sets_the_viewport_only(self):
        viewports = [c.nums("x", "y", "width", "height") for c in self.calls
                     if c.name == "glViewport" and not c.fake]
        self.assertIn((0, 0, 1024, 512), viewports)
        self.assertEqual(viewports[-1], (0, 0, 512, 512))
        names = [c.name for c in self.calls]
        self.assertEqual(names.count("glMultMatrixd"), 1)  # the projection is never set again

    def test_floor_lit_by_light_zero_where_the_first_frame_shows_it(self):
        # Normal (1, 1, 1) tilted 30 degrees faces light 0 with n.l = 1.366:
        # green saturates, red and blue are ambient 0.04 plus 0.8 * 0.1 * 1.366.
        x, y = project((0.0, 0.0, -6.0))
        red, green, blue = self.first.pixel(x, y)
        self.assertLessEqual(abs(red - 38), 3)
        self.assertEqual(green, 255)
        self.assertLessEqual(abs(blue - 38), 3)

    def test_picture_unchanged_when_shown_again_and_resized_back(self):
        self.assertEqual(self.shown_again.differing(self.first), 0)
        self.assertEqual(self.resized_back.differing(self.first), 0)

    def test_wide_window_stretches_the_picture(self):
        left, top, right, bottom = self.first.box()
        wide_left, wide_top, wide_right, wide_bottom = self.wide.box()
        self.assertEqual((wide_top, wide_bottom), (top, bottom))
        self.assertAlmostEqual((wide_right - wide_left + 1) / (right - left + 1), 2.0, delta=0.02)
        self.assertAlmostEqual(wide_left, 2 * left, delta=2)


class CommandLine(unittest.TestCase):
    def test_glut_options_pass_through_but_the_size_is_fixed(self):
        with Viewer(args=["-geometry", "300x200+40+30"]) as viewer:
            geometry = viewer.xdotool("getwindowgeometry", viewer.window)
        self.assertIn("Position: 40,30", geometry)
        self.assertIn("Geometry: 512x512", geometry)


class Registrations(unittest.TestCase):
    def test_the_viewer_registers_its_callbacks_and_no_others(self):
        # The tablet's among them, which freeglut on X11 never calls.
        with Viewer(traced=False) as viewer:
            self.assertEqual(viewer.close(), 0)
            registered = [line for line in viewer.recorded() if line != "glutSwapBuffers"]
        self.assertEqual(registered, [name + " set" for name in (
            "glutDisplayFunc", "glutMouseFunc", "glutMotionFunc", "glutTabletMotionFunc",
            "glutSpaceballRotateFunc", "glutSpaceballButtonFunc", "glutWindowStatusFunc")])


class Closing(unittest.TestCase):
    def test_closing_the_window_ends_the_process(self):
        with Viewer() as viewer:
            self.assertEqual(viewer.close(), 0)
            viewer.stop()
        self.assertEqual(len(frames(viewer.calls)), 1)


class EndOfInput(unittest.TestCase):
    def test_program_ends_with_status_one_before_touching_the_window_system(self):
        env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
        done = subprocess.run([VESSORA], input="2\n10\n", capture_output=True, text=True, env=env, timeout=10)
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stdout, ALL_ASKED)
        # That line alone: freeglut, had it been started without a display,
        # would have complained here too.
        self.assertEqual(done.stderr, END_OF_INPUT)

    def test_each_prompt_shows_before_its_answer_is_typed(self):
        env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
        viewer = subprocess.Popen([VESSORA], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, env=env)
        try:
            for prompt, answer in [(ASK_THICKNESS, b"2\n"), (ASK_RADIUS, b"0\n"), (ASK_RADIUS, b"9\n"),
                                   (ASK_HEIGHT, None)]:
                prompt = prompt.encode()
                self.assertEqual(read_within(viewer.stdout, len(prompt), 5, "the prompt %r" % prompt),
                                 prompt)
                if answer:
                    viewer.stdin.write(answer)
                    viewer.stdin.flush()
            viewer.stdin.close()
            self.assertEqual(viewer.wait(timeout=10), 1)
        finally:
            viewer.kill()
            viewer.wait()
            viewer.stdout.close()

if __name__ == "__main__":
    runner.main()
