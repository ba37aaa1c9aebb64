"""The mug in display list 1, as the real program compiles it, read back
from its traced GL calls."""
import math
import unittest

from support import runner
from support.gltrace import list_content, sections
from support.viewer import Viewer

FAN, STRIP = "GL_TRIANGLE_FAN", "GL_QUAD_STRIP"
SECTOR = 360 / 73

# Per section: name, primitive, normal, primitives x vertices each.
LAYOUT = [
    ("floor disc", FAN, (1, 1, 1), 1, 75),
    ("inner fillet", STRIP, (1, -1, 1), 74, 38),
    ("inner wall", STRIP, (-1, 1, 1), 1, 148),
    ("lip", STRIP, (1, 0, 1), 74, 74),
    ("outer wall", STRIP, (1, 1, 1), 1, 148),
    ("outer fillet", STRIP, (1, 0, 0), 74, 38),
    ("foot ring", STRIP, (0, -1, 0), 1, 148),
    ("foot fillet", STRIP, (1, 1, 1), 74, 38),
    ("base disc", FAN, (0, -1, 0), 1, 75),
    ("handle", STRIP, (1, 1, 1), 37, 148),
]


def ribbon(centre, first, last, second=None):
    """A ribbon section: its profile centre and the first, (second) and last
    samples, each a vertex pair (x, +w, z), (x, -w, z)."""
    samples = {0: first, -2: last}
    if second:
        samples[2] = second
    return {"centre": centre, "samples": samples}


def circle(rings, cos_to_x, samples=None):
    """A circle section: (radius, z) of the vertices of each sample in turn,
    which axis takes the cosine, and literal vertices by index."""
    return {"rings": rings, "cos_to_x": cos_to_x, "vertices": samples or {}}


# The smallest and the largest mug, and one between: expected numbers by section.
MUGS = {
    (1, 4, 12): {
        "floor disc": circle([(4, -6)], True, {0: (0, 0, -6), 1: (4, 7e-7, -6), -1: (4, 5.176e-6, -6)}),
        "inner fillet": ribbon((3.96, 0, -5), (1, 0.239324, 4.37114e-8), (0.0215163, 0.172856, -0.999768)),
        "inner wall": circle([(5, -5.06), (5, 6)], False,
                             {0: (8.7e-7, 5, -5.06), 1: (8.7e-7, 5, 6), 2: (-0.429823, 4.98149, -5.06)}),
        "lip": ribbon((5.5, 0, 5.94), (0.5, 0.282342, -4.37114e-8), (-0.499537, 0.216514, 0.0215114)),
        "outer wall": circle([(6, -7), (6, 6)], False,
                             {0: (1.05e-6, 6, -7), 1: (1.05e-6, 6, 6), 2: (-0.515788, 5.97779, -7)}),
        "outer fillet": ribbon((5, 0, -7), (1, 0.326628, 4.37114e-8), (0.0215163, 0.260172, -0.999768)),
        "foot ring": circle([(4.44, -8), (5.06, -8)], True,
                            {0: (4.44, 7.76e-7, -8), 1: (5.06, 8.85e-7, -8), 2: (4.42356, -0.381683, -8)}),
        "foot fillet": ribbon((4, 0, -8), (0.5, 0.326628, -4.37114e-8), (0.0107582, 0.260172, 0.999768)),
        "base disc": circle([(4.06, -7)], True, {0: (0, 0, -7), 1: (4.06, 7.1e-7, -7), 2: (4.04497, -0.349016, -7)}),
        "handle": ribbon((4.5, 0, 0), (1.9233e-7, 0.762273, -2.2), (1.42351e-6, 0.196395, -2.2),
                         second=(-0.0945611, 0.755283, -2.19186)),
        "root": 5.8,
    },
    (4, 15, 32): {
        "floor disc": circle([(15, -16)], True, {0: (0, 0, -16)}),
        "inner fillet": ribbon((14.85, 0, -15), (1, 0.712130, 4.37114e-8), (0.0215163, 0.645662, -0.999768)),
        "inner wall": circle([(16, -15.16), (16, 16)], False),
        "lip": ribbon((18, 0, 15.84), (2, 0.957440, -1.74846e-7), (-1.998148, 0.6941265, 0.0860456)),
        "outer wall": circle([(20, -20), (20, 16)], False),
        "outer fillet": ribbon((19, 0, -20), (1, 0.928382, 4.37114e-8), (0.0215163, 0.861926, -0.999768)),
        "foot ring": circle([(16.84, -21), (19.16, -21)], True),
        "foot fillet": ribbon((15, 0, -21), (2, 0.928382, -4.37114e-8), (0.0430326, 0.861926, 0.999768)),
        "base disc": circle([(15.16, -20)], True, {0: (0, 0, -20)}),
        "handle": ribbon((12, 0, 0), (1.9233e-7, 1.08464, -2.2), (1.42351e-6, 0.518763, -2.2)),
        "root": 19.2,
    },
    # t 2.5, r 10, h 20: centres and radii from the mug's shape with f = F = 1.
    (2.5, 10, 20): {
        "floor disc": circle([(10, -10)], True, {0: (0, 0, -10)}),
        "inner fillet": {"centre": (9.9, 0, -9)},
        "inner wall": circle([(11, -9.1), (11, 10)], False),
        "lip": {"centre": (12.25, 0, 9.9)},
        "outer wall": circle([(13.5, -12.5), (13.5, 10)], False),
        "outer fillet": {"centre": (12.5, 0, -12.5)},
        "foot ring": circle([(11.15, -13.5), (12.6, -13.5)], True),
        "foot fillet": {"centre": (10, 0, -13.5)},
        "base disc": circle([(10.1, -12.5)], True, {0: (0, 0, -12.5)}),
        "handle": {"centre": (7.5, 0, 0)},
        "root": 13.0,
    },
}


def close(got, want, rel=5e-6, floor=1e-8):
    """Equal to about six significant digits; numbers near 0 to within floor."""
    return abs(got - want) <= max(rel * abs(want), floor)


class ModelOfEachSize(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.lists = {}
        for dims in MUGS:
            with Viewer("%g\n%g\n%g\n" % dims) as viewer:
                pass
            cls.lists[dims] = sections(list_content(viewer.calls))

    def assert_point(self, got, want, what, floor=1e-8):
        self.assertTrue(all(close(g, w, floor=floor) for g, w in zip(got, want)),
                        "%s: %s != %s" % (what, got, want))

    def test_sections_in_order_with_their_counts_and_normals(self):
        for dims, (found, _) in self.lists.items():
            self.assertEqual(len(found), len(LAYOUT), dims)
            self.assertEqual(sum(len(p.vertices) for s in found for p in s), 19982, dims)
            for (name, mode, normal, count, each), section in zip(LAYOUT, found):
                with self.subTest(dims=dims, section=name):
                    self.assertEqual({p.mode for p in section}, {mode})
                    self.assertEqual(section[0].normal, normal)
                    self.assertEqual(len(section), count)
                    self.assertEqual({len(p.vertices) for p in section}, {each})

    def test_every_section_where_its_shape_puts_it(self):
        for dims, (found, _) in self.lists.items():
            for (name, *_), section in zip(LAYOUT, found):
                want = MUGS[dims][name]
                with self.subTest(dims=dims, section=name):
                    strip = section[0].vertices
                    if "centre" in want:
                        self.assert_point(section[0].centre, want["centre"], "centre")
                        # Every ribbon repeats the same strip; only the turn before it differs.
                        self.assertTrue(all(p.vertices == strip for p in section))
                        self.assertTrue(all(p.centre == section[0].centre for p in section))
                    for index, sample in want.get("samples", {}).items():
                        x, w, z = sample
                        self.assert_point(strip[index], (x, w, z), "sample %d" % index)
                        self.assert_point(strip[index + 1], (x, -w, z), "sample %d" % (index + 1))
                    if "rings" in want:
                        self.assert_circle(strip, want)
                    for index, vertex in want.get("vertices", {}).items():
                        self.assert_point(strip[index], vertex, "vertex %d" % index)

    def assert_circle(self, strip, want):
        rings = want["rings"]
        rim = strip[1:] if len(rings) == 1 and strip[0][:2] == (0, 0) else strip
        self.assertEqual(len(rim), 74 * len(rings))
        for i, (x, y, z) in enumerate(rim):
            rho, plane = rings[i % len(rings)]
            self.assertTrue(close(math.hypot(x, y), rho, rel=1e-6), (i, x, y, rho))
            self.assertTrue(close(z, plane), (i, z, plane))
        # The first sample sits on the axis that takes the cosine, and the
        # second one sector further round in the sense that follows from it.
        first, second = rim[0], rim[len(rings)]
        along, across = (0, 1) if want["cos_to_x"] else (1, 0)
        self.assertAlmostEqual(first[across] / rings[0][0], 0, places=5)
        turn = math.degrees(math.atan2(second[1], second[0]) - math.atan2(first[1], first[0]))
        self.assertAlmostEqual((turn + 180) % 360 - 180, -SECTOR if want["cos_to_x"] else SECTOR, places=3)
        self.assert_point(rim[-len(rings)], first, "last sample back on the first", floor=2e-6 * rings[0][0])

    def test_turns_and_handle_placement_the_list_leaves(self):
        for dims, (_, outside) in self.lists.items():
            with self.subTest(dims=dims):
                shape = [(c.name, tuple(c.args.values())) for c in outside]
                turn = ("glRotatef", (4.931507, 0.0, 0.0, 1.0))
                expected = ([turn] * 296 +
                            [("glTranslatef", (MUGS[dims]["root"], 0.0, 0.0)),
                             ("glRotatef", (90.0, 0.0, 1.0, 0.0)),
                             ("glRotatef", (90.0, 1.0, 0.0, 0.0)),
                             ("glRotatef", (-4.931507, 0.0, 0.0, 1.0))] +
                            [turn] * 37)
                self.assertEqual(len(shape), len(expected))
                for got, want in zip(shape, expected):
                    self.assertEqual(got[0], want[0])
                    self.assertTrue(all(close(g, w, rel=1e-7) for g, w in zip(got[1], want[1])), (got, want))

    def test_net_transform_is_the_handle_root_frame(self):
        theta1, theta2 = math.radians(1440 / 73), math.radians(12960 / 73)
        for dims, (_, outside) in self.lists.items():
            with self.subTest(dims=dims):
                matrix = identity()
                for c in outside:
                    step = rotation(c["angle"], c.nums("x", "y", "z")) if c.name == "glRotatef" \
                        else translation(c.nums("x", "y", "z"))
                    matrix = multiply(matrix, step)
                d = MUGS[dims]["root"]
                c1, s1, c2, s2 = math.cos(theta1), math.sin(theta1), math.cos(theta2), math.sin(theta2)
                columns = {"x axis": (c1 * s2, s1 * s2, -c2), "y axis": (c1 * c2, s1 * c2, s2),
                           "z axis": (s1, -c1, 0.0), "origin": (d * c1, d * s1, 0.0)}
                for column, (what, want) in enumerate(columns.items()):
                    got = [matrix[row][column] for row in range(3)]
                    for g, w in zip(got, want):
                        self.assertAlmostEqual(g, w, delta=1e-4 * max(1.0, d), msg=(what, got, want))
                self.assertAlmostEqual(math.degrees(math.acos((matrix[0][0] + matrix[1][1] +
                                                               matrix[2][2] - 1) / 2)), 130.42, places=2)


def identity():
    return [[float(i == j) for j in range(4)] for i in range(4)]


def multiply(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(4)) for j in range(4)] for i in range(4)]


def translation(offset):
    m = identity()
    for i in range(3):
        m[i][3] = offset[i]
    return m


def rotation(degrees, axis):
    """The matrix glRotatef multiplies by."""
    length = math.sqrt(sum(a * a for a in axis))
    x, y, z = (a / length for a in axis)
    c, s = math.cos(math.radians(degrees)), math.sin(math.radians(degrees))
    return [[x * x * (1 - c) + c, x * y * (1 - c) - z * s, x * z * (1 - c) + y * s, 0],
            [y * x * (1 - c) + z * s, y * y * (1 - c) + c, y * z * (1 - c) - x * s, 0],
            [x * z * (1 - c) - y * s, y * z * (1 - c) + x * s, z * z * (1 - c) + c, 0],
            [0, 0, 0, 1]]


if __name__ == "__main__":
    runner.main()
