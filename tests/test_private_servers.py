"""The suite's X servers are its own: the one each window test runs on
(xserver.py) admits a client that holds its authority file and refuses
one that does not, so that no other user of the machine can watch a test
or send it input."""
import os
import unittest

from support import runner
from support.children import run
from support.xserver import XServer


def answers(authority, display=None):
    """Whether the server on display (DISPLAY's by default) admits a client
    holding the authority file given."""
    return run("xdpyinfo", "-display", display or os.environ["DISPLAY"], check=False,
               env=dict(os.environ, XAUTHORITY=authority)).returncode == 0


class OwnServer(unittest.TestCase):
    def test_only_the_holders_of_its_authority_are_admitted(self):
        self.assertTrue(answers(os.environ["XAUTHORITY"]))
        self.assertFalse(answers(os.devnull))

    def test_each_server_has_a_cookie_of_its_own_that_no_other_admits(self):
        display, authority = os.environ["DISPLAY"], os.environ["XAUTHORITY"]
        with XServer() as other:
            others = os.environ["XAUTHORITY"]
            with open(authority, "rb") as one, open(others, "rb") as two:
                self.assertNotEqual(one.read(), two.read())
            for server, holding, admitted in ((display, authority, True), (display, others, False),
                                              (other.display, authority, False), (other.display, others, True)):
                with self.subTest(server=server, holding=holding):
                    self.assertEqual(answers(holding, server), admitted)

if __name__ == "__main__":
    runner.main()
