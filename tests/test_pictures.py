"""The smallest, a middle and the largest mug in the first frame, and the
middle one turned to show its foot, against reference pictures that were
checked by eye (tests/reference, made by scripts/pictures)."""
import unittest

from support import runner
from support.pictures import EDGE_PIXELS, REFERENCES, reference
from support.sessions import picture

class Pictures(unittest.TestCase):
    def test_each_mug_matches_its_reference(self):
        for name, answers, drag_up in REFERENCES:
            with self.subTest(picture=name):
                self.assertLessEqual(picture(answers, drag_up).differing(reference(name)), EDGE_PIXELS)


if __name__ == "__main__":
    runner.main()
