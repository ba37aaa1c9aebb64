#include "input/spaceball.h"

#include <GL/glut.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <cstdio>

#include "app/view.h"

static int spinEnabled = 1; /* not 0: Spaceball rotation turns the mug */

/* Degrees of turn per unit of Spaceball rotation. */
static const float SPIN_RATE = 0.5f;

void tabletMotion(int, int)
{
    redrawView();
}

void spaceballRotate(int rx, int, int)
{
    if (spinEnabled == 0)
        return;
    angleY = (float)(angleY + SPIN_RATE * (double)rx);
    redrawView();
}

void spaceballButton(int button, int state)
{
    if (state != GLUT_DOWN)
        return;
    switch (button) {
    case 1:
    case 8:
        spinEnabled = 1;
        break;
    case 5:
    case 6:
    case 7:
        spinEnabled = 0;
        break;
    case 9:
        redrawView();
        break;
    default:
        break;
    }
}

/* The X error handler that was in force before registerSpaceball's. */
static XErrorHandler previousErrorHandler;

/* 1.0 once the missing daemon has been reported. */
static float daemonGoneReported;

/* In force only while the Spaceball callbacks are registered.  GLUT reads
   the daemon's window from the root window and asks that window for its
   name; if the daemon died without taking its registration down (or left
   one that names no window), that request fails with BadWindow, and GLUT
   treats the answer as "no daemon".  Every other error goes on to the
   handler that was in force before, as if this one did not exist. */
static int ignoreMissingDaemon(Display *display, XErrorEvent *error)
{
    if (error->error_code == BadWindow && error->request_code == X_GetProperty) {
        if (daemonGoneReported == 0.0f)
            fputs("vessora: the Spaceball registration on this display names no window; "
                  "going on without a Spaceball\n",
                  stderr);
        daemonGoneReported = 1.0f;
        return 0;
    }
    return previousErrorHandler(display, error);
}

void registerSpaceball(void)
{
    previousErrorHandler = XSetErrorHandler(ignoreMissingDaemon);
    glutSpaceballRotateFunc(spaceballRotate);
    glutSpaceballButtonFunc(spaceballButton);
    XSetErrorHandler(previousErrorHandler);
}
