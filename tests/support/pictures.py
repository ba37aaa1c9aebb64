"""Pictures of the viewer's window: screenshots as RGB images, the
reference pictures the tests compare with, and the menu's icon made from
the README's screenshot."""
import os
import subprocess

from support.build import SOURCE
from support.texts import LARGEST, MIDDLE, SMALLEST

REFERENCE = os.path.join(SOURCE, "tests", "reference")
SCREENSHOT = os.path.join(SOURCE, "docs", "screenshot.png")
ICON = os.path.join(SOURCE, "docs", "invalid.vessora.vessora.png")
ICON_SIZE = 256
# The Windows program's icon, made from the menu's: its sizes, each scaled
# down from the one icon, as Windows picks one for each place it shows it.
WINDOWS_ICON = os.path.join(SOURCE, "windows", "vessora.ico")
WINDOWS_ICON_SIZES = (256, 48, 32, 16)

class Image:
    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    def pixel(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.rgb[i:i + 3])

    def box(self, threshold=40):
        """Bounding box (left, top, right, bottom) of the lit pixels, or None:
        those with a channel above threshold.  Byte operations, not a loop
        over pixels, so that a large window costs little on a busy machine."""
        lit = bytes(1 if value > threshold else 0 for value in range(256))
        marks, row_bytes = self.rgb.translate(lit), 3 * self.width
        xs, ys = [], []
        for y in range(self.height):
            start = y * row_bytes
            first = marks.find(1, start, start + row_bytes)
            if first >= 0:
                last = marks.rfind(1, start, start + row_bytes)
                xs += [(first - start) // 3, (last - start) // 3]
                ys.append(y)
        return (min(xs), min(ys), max(xs), max(ys)) if ys else None

    def differing(self, other, tolerance=20):
        """How many pixels differ by more than tolerance in some channel."""
        assert (self.width, self.height) == (other.width, other.height), \
            "pictures of different sizes: %dx%d and %dx%d" % (self.width, self.height, other.width, other.height)
        a, b, n = self.rgb, other.rgb, 0
        for i in range(0, len(a), 3):
            if (abs(a[i] - b[i]) > tolerance or abs(a[i + 1] - b[i + 1]) > tolerance
                    or abs(a[i + 2] - b[i + 2]) > tolerance):
                n += 1
        return n

    def off_away_from_edges(self, reference, levels=2, spread=2):
        """The pixels that differ from the reference by more than levels in
        some channel where the reference is flat: where every pixel of the
        3 x 3 square about it lies within spread of it (away from edges
        and seams, where rasterisers may differ, even between dark parts)."""
        assert (self.width, self.height) == (reference.width, reference.height)
        a, b, w, off = self.rgb, reference.rgb, self.width, []
        for i in range(0, len(a), 3):
            if max(abs(a[i] - b[i]), abs(a[i + 1] - b[i + 1]), abs(a[i + 2] - b[i + 2])) <= levels:
                continue
            x, y = (i // 3) % w, (i // 3) // w
            if 0 < x < w - 1 and 0 < y < self.height - 1 and all(
                    abs(b[3 * ((y + dy) * w + x + dx) + c] - b[i + c]) <= spread
                    for dy in (-1, 0, 1) for dx in (-1, 0, 1) for c in range(3)):
                off.append((x, y))
        return off

    def ppm(self):
        return b"P6\n%d %d\n255\n" % (self.width, self.height) + self.rgb

    def save_png(self, path):
        subprocess.run(["convert", "ppm:-", "-strip", "png:" + path], input=self.ppm(), check=True, timeout=30)

    @staticmethod
    def load(path):
        ppm = subprocess.run(["convert", path, "ppm:-"], capture_output=True, check=True, timeout=30).stdout
        return Image.from_ppm(ppm)

    def scaled(self, size):
        """This picture at size pixels square, each pixel the mean of those it
        covers (a box filter)."""
        ppm = subprocess.run(["convert", "ppm:-", "-filter", "box", "-resize", "%dx%d!" % (size, size), "ppm:-"],
                             input=self.ppm(), capture_output=True, check=True, timeout=30).stdout
        return Image.from_ppm(ppm)

    @staticmethod
    def from_ppm(ppm):
        fields, rest = [], ppm
        while len(fields) < 4:  # magic, width, height, maximum; comments between
            rest = rest.lstrip()
            if rest.startswith(b"#"):
                rest = rest.split(b"\n", 1)[1]
                continue
            field, rest = rest.split(maxsplit=1) if len(fields) < 3 else rest.split(b"\n", 1)
            fields.append(field)
        assert fields[0] == b"P6" and fields[3].strip() == b"255"
        return Image(int(fields[1]), int(fields[2]), rest)


def screenshot(window):
    xwd = subprocess.run(["xwd", "-silent", "-id", str(window)], capture_output=True, check=True,
                         timeout=30).stdout
    ppm = subprocess.run(["convert", "xwd:-", "ppm:-"], input=xwd, capture_output=True, check=True,
                         timeout=30).stdout
    return Image.from_ppm(ppm)


# The reference pictures, checked by eye (scripts/pictures makes them):
# name, answers to the dialogue, pixels dragged upwards first.
REFERENCES = [
    ("smallest", SMALLEST, 0),
    ("middle", MIDDLE, 0),
    ("largest", LARGEST, 0),
    ("middle-from-below", MIDDLE, 180),  # angleX -150: the foot faces the viewer
]

# A few pixels may differ where edges fall between pixels; a missing or
# misplaced section changes thousands.
EDGE_PIXELS = 60


def reference(name):
    """A reference picture, by its name."""
    return Image.load(os.path.join(REFERENCE, name + ".png"))


def make_icon(screenshot, icon):
    """The icon from the screenshot: the mug cropped to a square around it,
    its black background transparent, scaled to ICON_SIZE; a file with no
    time stamp in it, so that the same screenshot always gives the same
    file."""
    left, top, right, bottom = Image.load(screenshot).box(threshold=0)
    width, height = right - left + 1, bottom - top + 1
    side = max(width, height)
    subprocess.run(["convert", screenshot, "-transparent", "black",
                    "-crop", "%dx%d+%d+%d" % (width, height, left, top), "+repage",
                    "-background", "none", "-gravity", "center", "-extent", "%dx%d" % (side, side),
                    "-resize", "%dx%d" % (ICON_SIZE, ICON_SIZE), "-strip",
                    "-define", "png:exclude-chunks=date,time", "png32:" + icon], check=True, timeout=30)


def make_windows_icon(icon, windows_icon):
    """The Windows icon from the menu's icon, in each of WINDOWS_ICON_SIZES."""
    subprocess.run(["convert", icon, "-define", "icon:auto-resize=" + ",".join(map(str, WINDOWS_ICON_SIZES)),
                    windows_icon], check=True, timeout=30)
