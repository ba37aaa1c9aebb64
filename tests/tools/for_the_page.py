"""What the web page's tests (tests/web/*.test.mjs) take from the desktop's
side, so that each is written once: the program's texts and the reference
pictures' list, as JSON; and the desktop viewer's picture of a drag, made
on the X server DISPLAY names.
Usage: for_the_page.py facts
       for_the_page.py drawn ANSWERS OUT.png X,Y X,Y ...   (the viewer's window points)"""
import json
import sys

from support import pictures, texts


def facts():
    said = {name: value for name, value in vars(texts).items() if name.isupper()}
    said["REFERENCES"] = pictures.REFERENCES
    print(json.dumps(said))


def drawn(answers, out, *points):
    from support.viewer import Viewer
    with Viewer(answers, traced=False) as viewer:
        viewer.drag(*[tuple(int(n) for n in point.split(",")) for point in points])
        viewer.wait_changed(viewer.first).save_png(out)
        viewer.close()
        viewer.stop()


if __name__ == "__main__":
    {"facts": facts, "drawn": drawn}[sys.argv[1]](*sys.argv[2:])
