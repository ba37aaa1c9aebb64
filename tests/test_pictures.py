"""The smallest, a middle and the largest mug in the first frame, and the
middle one turned to show its foot, against reference pictures that were
checked by eye (tests/reference, made by scripts/pictures)."""
import os
import unittest

from harness import Image, Viewer
import runner

HERE = os.path.dirname(os.path.abspath(__file__))

# (reference name, answers to the dialogue, pixels dragged upwards first)
REFERENCES = [
    ("smallest", "1\n4\n12\n", 0),
    ("middle", "2.5\n10\n20\n", 0),
    ("largest", "4\n15\n32\n", 0),
    ("middle-from-below", "2.5\n10\n20\n", 180),  # angleX -150: the foot faces the viewer
]

# A few pixels may differ where edges fall between pixels; a missing or
# misplaced section changes thousands.
EDGE_PIXELS = 60


def picture(answers, drag_up, **viewer_options):
    """What the viewer shows for these answers, after a drag upwards."""
    with Viewer(answers, **viewer_options) as viewer:
        if not drag_up:
            return viewer.first
        viewer.drag((256, 200 + drag_up), (256, 200))
        return viewer.wait_changed(viewer.first)


class Pictures(unittest.TestCase):
    def test_each_mug_matches_its_reference(self):
        for name, answers, drag_up in REFERENCES:
            with self.subTest(picture=name):
                reference = Image.load(os.path.join(HERE, "reference", name + ".png"))
                self.assertLessEqual(picture(answers, drag_up).differing(reference), EDGE_PIXELS)


if __name__ == "__main__":
    runner.main()
