"""Writes the pictures the project keeps: the README's screenshot, the
reference pictures that test_pictures compares the viewer with, the
menu's icon, made from the screenshot, and the Windows program's, made
from the menu's.  Run it through scripts/pictures,
and look at every picture before committing it."""
import os
import subprocess

from support.build import SOURCE
from support.pictures import ICON, REFERENCE, REFERENCES, SCREENSHOT, WINDOWS_ICON, make_icon, make_windows_icon
from support.sessions import picture
from support.texts import SHOWN
from support.xserver import XServer

PICTURES = [(SCREENSHOT, SHOWN, 0)] + [
    (os.path.join(REFERENCE, name + ".png"), answers, drag_up) for name, answers, drag_up in REFERENCES]


def main():
    with XServer():
        for path, answers, drag_up in PICTURES:
            picture(answers, drag_up).save_png(path)
            print("wrote", os.path.relpath(path, SOURCE))
    make_icon(SCREENSHOT, ICON)
    print("wrote", os.path.relpath(ICON, SOURCE))
    make_windows_icon(ICON, WINDOWS_ICON)
    print("wrote", os.path.relpath(WINDOWS_ICON, SOURCE))


if __name__ == "__main__":
    main()
