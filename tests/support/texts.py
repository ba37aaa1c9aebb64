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
