/* freeglut on X11 finds the Spaceball daemon by the window that a property
   of the root window names, and asks that window for its name: when the
   callbacks are registered, and again while it sorts the client messages
   that come in (a close request is one).  A daemon that died without
   taking its registration down (or left one that names no window) makes
   that request fail with BadWindow, which Xlib's default handler turns
   into the end of the program; freeglut itself takes the failed answer as
   "no daemon".  This file lets exactly that failure through. */
#include "input/spaceball_daemon.h"

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <cstdio>

/* The X error handler that was in force before ours (Xlib's default):
   never ours, so that every other error ends where it would have. */
static XErrorHandler previousErrorHandler;

/* The viewer's own window: an error about it is never the daemon's. */
static XID viewerWindow;

/* 1.0 once the missing daemon has been reported. */
static float daemonGoneReported;

static int ignoreGoneDaemon(Display *display, XErrorEvent *error)
{
    if (error->error_code == BadWindow && error->request_code == X_GetProperty &&
        error->resourceid != viewerWindow) {
        if (daemonGoneReported == 0.0f)
            fputs("vessora: the Spaceball registration on this display names no window; "
                  "going on without a Spaceball\n",
                  stderr);
        daemonGoneReported = 1.0f;
        return 0;
    }
    return previousErrorHandler(display, error);
}

void tolerateGoneSpaceballDaemon(void)
{
    viewerWindow = glXGetCurrentDrawable();
    XErrorHandler previous = XSetErrorHandler(ignoreGoneDaemon);
    if (previous != ignoreGoneDaemon) /* installed again: keep the first one's */
        previousErrorHandler = previous;
}
