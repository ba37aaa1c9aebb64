"""Writes the pictures the project keeps: the README's screenshot, the
reference pictures that test_pictures compares the viewer with, and the
menu's icon, made from the screenshot.  Run it through scripts/pictures,
and look at every picture before committing it."""
import os
import subprocess

from harness import Image
from test_pictures import REFERENCES, picture
from xserver import XServer

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCREENSHOT = os.path.join(TOP, "docs", "screenshot.png")
ICON = os.path.join(TOP, "docs", "invalid.vessora.vessora.png")
ICON_SIZE = 256

PICTURES = [(SCREENSHOT, "2\n8\n20\n", 0)] + [
    (os.path.join(TOP, "tests", "reference", name + ".png"), answers, drag_up)
    for name, answers, drag_up in REFERENCES]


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


def main():
    with XServer():
        for path, answers, drag_up in PICTURES:
            picture(answers, drag_up).save_png(path)
            print("wrote", os.path.relpath(path, TOP))
    make_icon(SCREENSHOT, ICON)
    print("wrote", os.path.relpath(ICON, TOP))


if __name__ == "__main__":
    main()
