"""The first frame of the smallest, a middle and the largest mug, against
reference pictures that were checked by eye (tests/reference, made by
scripts/pictures)."""
import os
import unittest

from harness import Image, Viewer

HERE = os.path.dirname(os.path.abspath(__file__))

# (reference name, answers to the dialogue)
REFERENCES = [("smallest", "1\n4\n12\n"), ("middle", "2.5\n10\n20\n"), ("largest", "4\n15\n32\n")]

# A few pixels may differ where edges fall between pixels; a missing or
# misplaced section changes thousands.
EDGE_PIXELS = 60


class FirstFrames(unittest.TestCase):
    def test_each_size_matches_its_reference(self):
        for name, answers in REFERENCES:
            with self.subTest(mug=name), Viewer(answers) as viewer:
                reference = Image.load(os.path.join(HERE, "reference", name + ".png"))
                self.assertLessEqual(viewer.first.differing(reference), EDGE_PIXELS)


if __name__ == "__main__":
    unittest.main()
