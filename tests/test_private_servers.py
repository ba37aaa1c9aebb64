"""The suite's X servers are its own: the one each window test runs on
(xserver.py) admits a client that holds its authority file and refuses
one that does not, so that no other user of the machine can watch a test
or send it input."""
import os
import unittest

from support import runner
from support.children import run


def answers(authority):
    return run("xdpyinfo", check=False, env=dict(os.environ, XAUTHORITY=authority)).returncode == 0


class OwnServer(unittest.TestCase):
    def test_only_the_holders_of_its_authority_are_admitted(self):
        self.assertTrue(answers(os.environ["XAUTHORITY"]))
        self.assertFalse(answers(os.devnull))


if __name__ == "__main__":
    runner.main()
