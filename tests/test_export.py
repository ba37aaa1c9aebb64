"""vessora-export, judged by the tools people make and view things with:
PrusaSlicer finds the STL and the 3MF closed and slices them, admesh finds
every edge of the STL shared exactly, lib3mf reads the 3MF in millimetres,
Khronos's validator finds no error in the glTF, and f3d draws it on this
test's X server.  The volume each file holds is the mug's, worked out here
from its profile by Pappus's theorem, and its size the mug's in its unit.
Every command line the program cannot take, and every place it cannot
write, is said, with its status, and leaves no file behind.  The build is
the one that VESSORA_BUILD names."""
import json
import math
import os
import re
import struct
import subprocess
import tempfile
import unittest

from support import runner
from support.build import BUILD, EXPORTER, SOURCE, program
from support.children import run
from support.sandbox import namespaces_here

THREEMF_READER = program("tests", "threemf_reader")
VALIDATE_GLTF = os.path.join(SOURCE, "tests", "web", "validate_gltf.mjs")

# The default scale, millimetres a unit, as the help says it.
DEFAULT_SCALE = 4.0
# The mugs: the dialogue's smallest and largest, and the README's.
MUGS = [(1, 4, 12), (4, 15, 32), (2, 8, 20)]
SHOWN = (2, 8, 20)
# How near a file's volume must come to the mug's, as a fraction.
VOLUME_TOLERANCE = 0.005


def pappus_volume(t, r, h, samples=4000):
    """The mug's volume in units, from its profile: the body's closed
    profile turned about the axis (Pappus: 2 pi times the integral of the
    distance from the axis over the profile's area, here by Green's
    theorem round its edge), and the handle's elliptical section carried
    along its half ring and its two straight ends in the wall.  The file
    holds both shells whole, so the handle's ends are counted too."""
    lip_z = h / 2 - 0.005 * h
    points = []  # the profile, (distance from the axis, z), clockwise round the material

    def arc(centre, radial, upward, start, end):
        for i in range(samples + 1):
            a = start + (end - start) * i / samples
            points.append((centre[0] + radial * math.sin(a), centre[1] - upward * math.cos(a)))

    points.append((0, -h / 2))
    arc((0.99 * r, -h / 2 + 1), 1, 1, 0, math.pi / 2)             # inner fillet
    points.append((r + 1, -h / 2 + 1))                             # to the inner wall
    arc((r + 1 + t / 2, lip_z), t / 2, -t / 2, -math.pi / 2, math.pi / 2)  # lip, over the wall
    arc((r + t, -h / 2 - t), 1, 1, math.pi / 2, 0)                 # outer fillet, from the outer wall
    arc((r, -h / 2 - t - 1), t / 2, -1, math.pi / 2, 0)            # foot fillet, from the foot ring
    points.append((0, -h / 2 - t))                                 # the recess's ceiling
    # Green's theorem, clockwise: the integral of rho over the area is
    # minus the integral of rho^2 / 2 dz round the edge.
    moment = 0.0
    for (r0, z0), (r1, z1) in zip(points, points[1:] + points[:1]):
        moment -= (r0 * r0 + r0 * r1 + r1 * r1) / 6 * (z1 - z0)
    body = 2 * math.pi * moment
    section = math.pi * 1.1 * 2.2
    handle = section * (math.pi * 3 * h / 8 + 2 * 0.3 * t)
    return body + handle


def height_of(t, r, h):
    """The mug's height in units: from the foot ring up to the lip's top."""
    return (h / 2 - 0.005 * h + t / 2) - (-h / 2 - t - 1)


def prusa_info(path):
    said = run("prusa-slicer", "--info", path, timeout=120).stdout
    return dict(re.findall(r"^(\w+) = +(\S+)$", said, re.M))


class ExportedFiles(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory(prefix="vessora-export-")
        cls.files = {}
        for mug in MUGS:
            for extension in (".stl", ".3mf", ".glb"):
                path = os.path.join(cls.tmp.name, "mug-%g-%g-%g%s" % (mug + (extension,)))
                run(EXPORTER, *map(str, mug), path)
                cls.files[mug, extension] = path

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def assertVolume(self, volume, mug, what):
        expected = pappus_volume(*mug) * DEFAULT_SCALE ** 3
        self.assertLess(abs(volume - expected) / expected, VOLUME_TOLERANCE,
                        "%s holds %.0f mm3, the mug %.0f" % (what, volume, expected))

    def test_prusaslicer_finds_the_stl_and_the_3mf_closed_of_the_mug_s_size_and_volume(self):
        for mug in MUGS:
            for extension in (".stl", ".3mf"):
                with self.subTest(mug=mug, format=extension):
                    info = prusa_info(self.files[mug, extension])
                    self.assertEqual(info.get("manifold"), "yes", info)
                    for repaired in ("open_edges", "edges_fixed", "facets_reversed"):
                        self.assertNotIn(repaired, info)
                    self.assertEqual(info["number_of_parts"], "2")
                    self.assertAlmostEqual(float(info["size_z"]), height_of(*mug) * DEFAULT_SCALE, delta=0.01)
                    self.assertVolume(float(info["volume"]), mug, extension)

    def test_prusaslicer_slices_the_stl_and_the_3mf_to_g_code(self):
        for extension in (".stl", ".3mf"):
            with self.subTest(format=extension):
                gcode = os.path.join(self.tmp.name, "sliced%s.gcode" % extension)
                run("prusa-slicer", "--export-gcode", "--output", gcode, self.files[SHOWN, extension], timeout=300)
                with open(gcode) as sliced:
                    moves = sum(1 for line in sliced if line.startswith("G1 "))
                self.assertGreater(moves, 10000, "too few moves for a mug")

    def test_admesh_finds_every_edge_of_the_stl_shared_exactly(self):
        said = run("admesh", "--exact", self.files[SHOWN, ".stl"]).stdout
        for count in ("Facets with 1 disconnected edge", "Facets with 2 disconnected edges",
                      "Facets with 3 disconnected edges", "Degenerate facets", "Facets reversed",
                      "Backwards edges", "Normals fixed"):
            with self.subTest(count=count):
                self.assertRegex(said, r"%s +: +0\b" % count)
        self.assertVolume(float(re.search(r"Volume +: +(\S+)", said).group(1)), SHOWN, "admesh's STL")

    def test_lib3mf_reads_the_3mf_in_millimetres_as_one_sound_mesh(self):
        said = run(THREEMF_READER, self.files[SHOWN, ".3mf"]).stdout
        self.assertIn("warnings = 0\n", said)
        self.assertIn("unit = millimeter\n", said)
        self.assertIn("build_items = 1\n", said)
        meshes = re.findall(r"^mesh = .*, (manifold and oriented|not manifold and oriented), volume (\S+)$",
                            said, re.M)
        self.assertEqual([sound for sound, _ in meshes], ["manifold and oriented"], said)
        self.assertVolume(float(meshes[0][1]), SHOWN, "lib3mf's 3MF")

    def test_the_gltf_validator_finds_no_error_and_the_mug_is_in_metres_standing_on_y(self):
        said = run("node", VALIDATE_GLTF, self.files[SHOWN, ".glb"], check=False)
        self.assertEqual((said.returncode, said.stdout.splitlines()[:1]), (0, ["errors 0 warnings 0 infos 0"]),
                         said.stdout + said.stderr)
        with open(self.files[SHOWN, ".glb"], "rb") as glb:
            data = glb.read()
        length, = struct.unpack_from("<I", data, 12)
        document = json.loads(data[20:20 + length])
        low = min(a["min"][1] for a in document["accessors"] if "min" in a)
        high = max(a["max"][1] for a in document["accessors"] if "max" in a)
        self.assertAlmostEqual(high - low, height_of(*SHOWN) * DEFAULT_SCALE / 1000, delta=1e-5)
        colour = document["materials"][0]["pbrMetallicRoughness"]["baseColorFactor"]
        self.assertEqual([round(part, 3) for part in colour], [0.01, 1, 0.01, 1], "not the mug's green")

    def test_f3d_draws_the_gltf_green(self):
        shot = os.path.join(self.tmp.name, "f3d.png")
        run("f3d", "--output=" + shot, "--resolution=200,200", self.files[SHOWN, ".glb"], timeout=120)
        raw = subprocess.run(["convert", shot, "-depth", "8", "rgb:-"], capture_output=True, check=True,
                             timeout=30).stdout
        green = sum(1 for i in range(0, len(raw), 3) if raw[i + 1] > 2 * max(raw[i], raw[i + 2]) + 40)
        self.assertGreater(green, 200 * 200 // 5, "f3d drew too little of the mug's green")


def listing(folder):
    return sorted(os.listdir(folder))


class Refusals(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="vessora-export-")
        self.folder = self.tmp.name
        os.mkdir(os.path.join(self.folder, "folder.stl"))

    def tearDown(self):
        self.tmp.cleanup()

    def export(self, *args):
        return subprocess.run([EXPORTER, *args], cwd=self.folder, capture_output=True, text=True, timeout=30)

    def test_help_and_version_as_debian_s_programs_give_them(self):
        helped = self.export("--help")
        self.assertEqual((helped.returncode, helped.stderr), (0, ""))
        self.assertTrue(helped.stdout.startswith("Usage: vessora-export [--scale MM] THICKNESS RADIUS HEIGHT FILE\n"))
        self.assertIn("(default 4:", helped.stdout)
        with open(os.path.join(BUILD, "CMakeCache.txt")) as cache:
            version = re.search(r"^CMAKE_PROJECT_VERSION:STATIC=(.*)$", cache.read(), re.M).group(1)
        versioned = self.export("--version")
        self.assertEqual((versioned.returncode, versioned.stdout), (0, "vessora-export %s\n" % version))

    def test_each_command_line_it_cannot_take_is_said_with_status_2_and_no_file(self):
        table = [
            (["0.5", "8", "20", "m.stl"], "the thickness must be a number between 1 and 4, not '0.5'"),
            (["4.000001", "8", "20", "m.stl"], "the thickness must be a number between 1 and 4"),
            (["2", "abc", "20", "m.stl"], "the radius must be a number between 4 and 15, not 'abc'"),
            (["2", "8mm", "20", "m.stl"], "the radius must be a number between 4 and 15, not '8mm'"),
            (["2", "8", "nan", "m.stl"], "the height must be a number between 12 and 32, not 'nan'"),
            (["2", "8", "1e400", "m.stl"], "the height must be a number between 12 and 32"),
            (["2", "8", "20", "m.obj"], "'m.obj' names no format it writes: its name must end in .stl, .3mf, .glb"),
            (["2", "8", "20", "stl"], "names no format"),
            (["--scale", "0", "2", "8", "20", "m.stl"], "the scale must be a number of millimetres more than 0"),
            (["--scale", "-4", "2", "8", "20", "m.stl"], "the scale must be"),
            (["--scale=abc", "2", "8", "20", "m.stl"], "the scale must be"),
            (["--scale", "1e9", "2", "8", "20", "m.stl"], "at most 1000"),
            (["--scale", "nan", "2", "8", "20", "m.stl"], "the scale must be"),
            (["2", "8", "20", "m.stl", "--scale"], "--scale needs a number of millimetres"),
            (["2", "8", "m.stl"], "needs the thickness, the radius, the height and a file"),
            (["2", "8", "20", "m.stl", "n.stl"], "one file at a time"),
            (["--fast", "2", "8", "20", "m.stl"], "no option '--fast'"),
        ]
        for args, said in table:
            with self.subTest(args=args):
                done = self.export(*args)
                self.assertEqual(done.returncode, 2, done.stderr)
                self.assertIn(said, done.stderr)
                self.assertTrue(done.stderr.startswith("vessora-export: "), done.stderr)
                self.assertEqual(done.stdout, "")
                self.assertEqual(listing(self.folder), ["folder.stl"])

    def test_a_place_it_cannot_write_is_said_with_status_1_and_nothing_is_left(self):
        table = [
            ("no/such/folder/m.stl", "cannot write 'no/such/folder/m.stl': No such file or directory"),
            ("folder.stl", "cannot write 'folder.stl': Is a directory"),
        ]
        for path, said in table:
            with self.subTest(path=path):
                done = self.export("2", "8", "20", path)
                self.assertEqual((done.returncode, done.stderr), (1, "vessora-export: %s\n" % said))
                self.assertEqual(listing(self.folder), ["folder.stl"])
                self.assertEqual(listing(os.path.join(self.folder, "folder.stl")), [])

    @unittest.skipUnless(namespaces_here(), runner.NO_NAMESPACES + ": a full disk of its own needs a mount namespace")
    def test_a_full_disk_is_said_and_leaves_neither_the_file_nor_a_part_of_it(self):
        full = os.path.join(self.folder, "full")
        os.mkdir(full)
        script = 'mount -t tmpfs -o size=64k full "$1" && "$2" 2 8 20 "$1/m.stl"; status=$?; ls -A "$1"; exit $status'
        done = subprocess.run(["unshare", "--user", "--map-root-user", "--mount", "sh", "-c", script, "sh", full,
                               EXPORTER], capture_output=True, text=True, timeout=30)
        self.assertEqual((done.returncode, done.stdout), (1, ""), done.stderr)
        self.assertIn("No space left on device", done.stderr)

    def test_a_file_is_replaced_only_by_a_whole_one(self):
        path = os.path.join(self.folder, "m.stl")
        with open(path, "w") as old:
            old.write("the old one")
        self.assertEqual(self.export("2", "8", "20", "m.stl").returncode, 0)
        with open(path, "rb") as new:
            data = new.read()
        count, = struct.unpack_from("<I", data, 80)
        self.assertEqual(len(data), 84 + 50 * count)
        self.assertEqual(listing(self.folder), ["folder.stl", "m.stl"])


if __name__ == "__main__":
    runner.main()
