// Moves the pointer and presses its buttons as a mouse does, through
// XTest, at places given in a window's coordinates.  It never warps the
// pointer, which Xwayland cannot take.
// Usage: pointer WINDOW ACTION...  where each ACTION is "move X Y",
// "press BUTTON" or "release BUTTON"; each is done before the next.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Moves the pointer to (x, y) in window.
static void moveTo(Display *display, Window window, int x, int y)
{
    int rootX, rootY;
    Window child;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
}

int main(int argc, char **argv)
{
    Display *display = XOpenDisplay(nullptr);
    int event, error, major, minor;
    if (argc < 3 || !display || !XTestQueryExtension(display, &event, &error, &major, &minor)) {
        fprintf(stderr, "usage: pointer WINDOW move X Y | press BUTTON | release BUTTON ... "
                        "(with DISPLAY set to a server with XTest)\n");
        return 2;
    }
    Window window = strtoul(argv[1], nullptr, 0);
    for (int i = 2; i < argc;) {
        if (strcmp(argv[i], "move") == 0 && i + 2 < argc) {
            moveTo(display, window, atoi(argv[i + 1]), atoi(argv[i + 2]));
            i += 3;
        } else if ((strcmp(argv[i], "press") == 0 || strcmp(argv[i], "release") == 0) && i + 1 < argc) {
            XTestFakeButtonEvent(display, atoi(argv[i + 1]), strcmp(argv[i], "press") == 0, CurrentTime);
            i += 2;
        } else {
            fprintf(stderr, "pointer: no action %s\n", argv[i]);
            return 2;
        }
        XSync(display, False);
    }
    XCloseDisplay(display);
    return 0;
}
