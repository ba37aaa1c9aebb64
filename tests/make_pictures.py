"""Writes the pictures the project keeps: the README's screenshot, and the
reference frames that test_pictures compares the viewer with.  Run it
through scripts/pictures, and look at every picture before committing it."""
import os
import sys

from harness import Viewer
from test_pictures import REFERENCES

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# (file, answers): the README's mug, then the smallest, a middle and the largest.
PICTURES = [("docs/screenshot.png", "2\n8\n20\n")] + [
    ("tests/reference/%s.png" % name, answers) for name, answers in REFERENCES]


def main():
    for path, answers in PICTURES:
        with Viewer(answers) as viewer:
            viewer.first.save_png(os.path.join(TOP, path))
        print("wrote", path)


if __name__ == "__main__":
    sys.exit(main())
