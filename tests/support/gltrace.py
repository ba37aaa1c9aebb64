"""The GL calls that apitrace recorded of a viewer, read back from
`apitrace dump`: the calls, the display list's content and its sections,
and the frames with the view each was drawn under."""
import glob
import re

from support.children import run

TRACER = (glob.glob("/usr/lib/*/apitrace/wrappers/glxtrace.so") + [None])[0]

# Calls that freeglut makes of its own accord: its default reshape, the
# flush in glutSwapBuffers, the tracer's bookkeeping.
GLUT_OWN = {"glViewport", "glScissor", "glFlush"}


class Call:
    """One traced GL call: its name and its arguments by name."""

    def __init__(self, name, args, fake):
        self.name, self.args, self.fake = name, args, fake

    def __getitem__(self, key):
        return self.args[key]

    def nums(self, *keys):
        return tuple(float(self.args[k]) for k in keys)

    def __repr__(self):
        return "%s(%s)" % (self.name, ", ".join("%s=%s" % kv for kv in self.args.items()))


def _split_top(text):
    parts, depth, cur = [], 0, ""
    for ch in text:
        if ch in "{([":
            depth += 1
        elif ch in "})]":
            depth -= 1
        if ch == "," and depth == 0:
            parts.append(cur.strip())
            cur = ""
        else:
            cur += ch
    if cur.strip():
        parts.append(cur.strip())
    return parts


def _value(text):
    if text.startswith("{") and text.endswith("}"):
        return [_value(v) for v in _split_top(text[1:-1])]
    try:
        return float(text)
    except ValueError:
        return text


_CALL = re.compile(r"^(\w+)\((.*)\)( = .*?)?( // fake)?$")


def parse_dump(text):
    calls = []
    for line in text.splitlines():
        m = _CALL.match(line)
        if not m:
            continue
        args = {}
        for part in _split_top(m.group(2)):
            key, _, val = part.partition(" = ")
            args[key] = _value(val)
        calls.append(Call(m.group(1), args, bool(m.group(4))))
    return calls


def list_content(calls):
    """The calls compiled into the display list, between glNewList and glEndList."""
    names = [c.name for c in calls]
    assert "glNewList" in names and "glEndList" in names, \
        "expected a display list compiled, between glNewList and glEndList; the calls were %s" % names[:40]
    start, end = names.index("glNewList"), names.index("glEndList")
    return calls[start + 1:end]


def frames(calls):
    """The program's own calls frame by frame after start-up: the calls up to
    and including each glXSwapBuffers, without freeglut's own."""
    names = [c.name for c in calls]
    assert "glEnable" in names, "expected the set-up's glEnable before the frames; the calls were %s" % names[:40]
    setup_end = len(names) - 1 - names[::-1].index("glEnable")
    result, current = [], []
    for c in calls[setup_end + 1:]:
        if c.fake or c.name in GLUT_OWN or (c.name.startswith("glX") and c.name != "glXSwapBuffers"):
            continue
        current.append(c)
        if c.name == "glXSwapBuffers":
            result.append(current)
            current = []
    return result


def frame_angles(frame):
    """(angleX, angleY) of the working matrix a frame leaves behind: its
    last two rotations."""
    rotations = [c for c in frame if c.name == "glRotatef"]
    assert len(rotations) >= 2, "expected a frame that rotates about x, then y; it made %s" % frame
    return rotations[-2]["angle"], rotations[-1]["angle"]


def angles_drawn(calls):
    """(angleX, angleY) of each frame, the start-up's counted once: GLUT
    draws a new window once on its own and, when the exposure of its
    showing comes after that frame, once again."""
    drawn = [frame_angles(f) for f in frames(calls)]
    while len(drawn) > 1 and drawn[1] == drawn[0]:
        del drawn[0]
    return drawn


def gl_errors(trace):
    """The OpenGL errors that replaying a trace meets, one line each."""
    replay = run("apitrace", "replay", trace, timeout=120)
    return [line for line in (replay.stdout + replay.stderr).splitlines()
            if "glGetError(" in line or "api error" in line]


# ---- The model in the list

class Primitive:
    """One glBegin/glEnd of the list, with the normal and, for a ribbon, the
    profile centre (the translation inside its push) it is drawn with."""

    def __init__(self, mode, normal, centre):
        self.mode, self.normal, self.centre = mode, normal, centre
        self.vertices = []

    def key(self):
        return (self.mode, self.normal, self.centre)


def sections(content):
    """Splits the list's content into sections: runs of primitives with the
    same mode, normal and profile centre.  Returns them with the matrix
    commands made outside any push, as [(section primitives, ...)], commands."""
    result, outside, normal, centre, pushed, current = [], [], None, None, False, None
    for c in content:
        if c.name == "glNormal3f":
            normal = c.nums("nx", "ny", "nz")
        elif c.name == "glPushMatrix":
            pushed = True
        elif c.name == "glPopMatrix":
            pushed, centre = False, None
        elif c.name == "glTranslatef" and pushed:
            centre = c.nums("x", "y", "z")
        elif c.name in ("glRotatef", "glTranslatef"):
            outside.append(c)
        elif c.name == "glBegin":
            current = Primitive(c["mode"], normal, centre)
            if not result or result[-1][0].key() != current.key():
                result.append([])
            result[-1].append(current)
        elif c.name == "glVertex3f":
            current.vertices.append(c.nums("x", "y", "z"))
    return result, outside
