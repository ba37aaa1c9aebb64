"""Writes the pictures the project keeps: the README's screenshot, and the
reference pictures that test_pictures compares the viewer with.  Run it
through scripts/pictures, and look at every picture before committing it."""
import os

from test_pictures import REFERENCES, picture
from xserver import XServer

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

PICTURES = [("docs/screenshot.png", "2\n8\n20\n", 0)] + [
    ("tests/reference/%s.png" % name, answers, drag_up) for name, answers, drag_up in REFERENCES]


def main():
    with XServer() as server:
        os.environ["DISPLAY"] = server.display
        for path, answers, drag_up in PICTURES:
            picture(answers, drag_up).save_png(os.path.join(TOP, path))
            print("wrote", path)


if __name__ == "__main__":
    main()
