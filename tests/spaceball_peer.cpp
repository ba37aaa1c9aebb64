// Plays a Spaceball daemon on the X server, as freeglut expects one: the
// four Magellan atoms, a window named "Magellan Window" whose id stands in
// the root window's CommandEvent property, and 16-bit client messages.
//
// Commands, one a line on standard input, each answered on standard output:
//   app                      waits for the viewer to name its window; prints the id
//   motion WIN tx ty tz rx ry rz   sends a motion event to WIN
//   press WIN N, release WIN N     sends a button event, N counted from 0
// At the end of its input it takes its property off the root window.
//
// With an argument it plays a daemon that went wrong instead, leaves a
// registration on the root window and ends at once:
//   stale    names its window, which it destroys (as kill -9 leaves it)
//   empty    a WINDOW property, format 32, holding nothing
//   string   an 8-bit string in place of a window id
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

static Display *display;
static Window daemonWindow;
static Atom motionEvent, buttonPressEvent, buttonReleaseEvent, commandEvent;

static void sendToViewer(Window viewer, Atom type, const short *values, int count)
{
    XEvent event;
    memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.display = display;
    event.xclient.window = viewer;
    event.xclient.message_type = type;
    event.xclient.format = 16;
    for (int i = 0; i < count; ++i)
        event.xclient.data.s[2 + i] = values[i];
    XSendEvent(display, viewer, False, 0, &event);
    XSync(display, False);
}

static Window awaitViewerWindow(void)
{
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == ClientMessage && event.xclient.message_type == commandEvent)
            return ((Window)(unsigned short)event.xclient.data.s[0] << 16) |
                   (unsigned short)event.xclient.data.s[1];
    }
}

// Leaves the registration that kind names; false for an unknown kind.
static bool leaveBrokenRegistration(const char *kind, Window root)
{
    if (strcmp(kind, "stale") == 0) {
        XChangeProperty(display, root, commandEvent, XA_WINDOW, 32, PropModeReplace,
                        (unsigned char *)&daemonWindow, 1);
        XDestroyWindow(display, daemonWindow); // gone before the viewer starts
    } else if (strcmp(kind, "empty") == 0)
        XChangeProperty(display, root, commandEvent, XA_WINDOW, 32, PropModeReplace, nullptr, 0);
    else if (strcmp(kind, "string") == 0)
        XChangeProperty(display, root, commandEvent, XA_STRING, 8, PropModeReplace,
                        (const unsigned char *)"spacenav", 8);
    else
        return false;
    XSync(display, False);
    return true;
}

int main(int argc, char **argv)
{
    display = XOpenDisplay(nullptr);
    if (!display) {
        fprintf(stderr, "spaceball_peer: cannot open the display\n");
        return 1;
    }
    motionEvent = XInternAtom(display, "MotionEvent", False);
    buttonPressEvent = XInternAtom(display, "ButtonPressEvent", False);
    buttonReleaseEvent = XInternAtom(display, "ButtonReleaseEvent", False);
    commandEvent = XInternAtom(display, "CommandEvent", False);
    Window root = DefaultRootWindow(display);
    daemonWindow = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    XStoreName(display, daemonWindow, "Magellan Window");
    if (argc > 1) {
        bool left = leaveBrokenRegistration(argv[1], root);
        printf(left ? "left\n" : "unknown registration\n");
        XCloseDisplay(display);
        return left ? 0 : 2;
    }
    XChangeProperty(display, root, commandEvent, XA_WINDOW, 32, PropModeReplace,
                    (unsigned char *)&daemonWindow, 1);
    XSync(display, False);
    printf("ready\n");
    fflush(stdout);

    char line[256];
    while (fgets(line, sizeof line, stdin)) {
        char verb[16];
        unsigned long viewer = 0;
        short v[6] = {0, 0, 0, 0, 0, 0};
        if (sscanf(line, "%15s", verb) != 1)
            continue;
        if (strcmp(verb, "app") == 0) {
            printf("%lu\n", (unsigned long)awaitViewerWindow());
        } else if (strcmp(verb, "motion") == 0 && sscanf(line, "%*s %lu %hd %hd %hd %hd %hd %hd", &viewer,
                                                         &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) == 7) {
            sendToViewer(viewer, motionEvent, v, 6);
            printf("ok\n");
        } else if ((strcmp(verb, "press") == 0 || strcmp(verb, "release") == 0) &&
                   sscanf(line, "%*s %lu %hd", &viewer, &v[0]) == 2) {
            sendToViewer(viewer, verb[0] == 'p' ? buttonPressEvent : buttonReleaseEvent, v, 1);
            printf("ok\n");
        } else {
            printf("unknown command\n");
        }
        fflush(stdout);
    }
    XDeleteProperty(display, root, commandEvent);
    XDestroyWindow(display, daemonWindow);
    XCloseDisplay(display);
    return 0;
}
