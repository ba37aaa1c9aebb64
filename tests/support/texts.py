"""The program's own texts, as a user sees them, and the answers the tests
give most: one place for each."""

TITLE = "Vessora - Use mouse to rotate"
# The application's id, which names the menu's entry, icon and metainfo.
APP_ID = "invalid.vessora.vessora"

ASK_THICKNESS = "Enter thickness (between 1 and 4):"
ASK_RADIUS = "Enter radius (between 4 and 15):"
ASK_HEIGHT = "Enter height (between 12 and 32):"
ALL_ASKED = ASK_THICKNESS + ASK_RADIUS + ASK_HEIGHT
# Begun on a line of its own: the last prompt stands unanswered before it.
END_OF_INPUT = "\nvessora: the input ended before thickness, radius and height were all given\n"
# What the viewer says, once, when the Spaceball registration names no daemon.
NO_DAEMON = "vessora: the Spaceball registration on this display names no window; " \
            "going on without a Spaceball\n"

# Answers: the smallest and the largest mug, one between, and the mug of
# the README's screenshot and the benchmarks.
SMALLEST = "1\n4\n12\n"
LARGEST = "4\n15\n32\n"
MIDDLE = "2.5\n10\n20\n"
SHOWN = "2\n8\n20\n"

# Streams that end before all three answers are accepted, over which the
# Windows build and the web page must ask as the console does: junk, numbers
# out of range, numbers the two C libraries might read differently, and
# the end of the input in every row.
DIALOGUE_STREAMS = [
    "", "\n\n", "2", "2\n10\n", "2\n10\n40\n", "0\n-2\n0.99\n3\n15.5\n7\n32.5\n",
    "4.0000001\n5\n32.5\n", "4.000001\n2\n", "1.5\n0.6e1\n", "\n\n   2\n \t\n 10\n", "2 10\n",
    "2.5mm\n10\n", "abc 3\n2\nx\n10\n", "nan\ninf\n2\n-inf\n10\nNAN\ninfinity\n", "1e400\n-1e400\n4e-400\n",
    "0x2\n0x1p3\n", "+3\n-0\n4\n", "abc", ".5\n1.\n4e0\n12e-1\n",
]
