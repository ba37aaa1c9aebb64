// Asks a window to close, as a window manager does when its close button
// is clicked: a WM_DELETE_WINDOW client message.  Usage: close_window WINDOW
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char **argv)
{
    Display *display = XOpenDisplay(nullptr);
    if (argc != 2 || !display) {
        fprintf(stderr, "usage: close_window WINDOW (with DISPLAY set)\n");
        return 2;
    }
    Window window = strtoul(argv[1], nullptr, 0);
    XEvent event;
    memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = XInternAtom(display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XCloseDisplay(display);
    return 0;
}
