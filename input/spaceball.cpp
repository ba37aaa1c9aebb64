/*
 * Feeds Spaceball events into the shared view: rotation adds to angleY while spinEnabled is set,
 * and button presses set or clear it.
 */
#include "input/spaceball.h"

#include <GL/glut.h>

#include "app/view.h"
#include "input/spaceball_daemon.h"

static int spinEnabled = 1; /* not 0: Spaceball rotation turns the mug */

/* Degrees of turn per unit of Spaceball rotation. */
static const float SPIN_RATE = 0.5f;

void spaceballRotate(int rx, int, int)
{
    if (spinEnabled == 0)
        return;
    // An rx of 3 adds 1.5 degrees, summed in double and rounded once.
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

void registerSpaceball(void)
{
    // On X11, registering can already query the daemon, so the error handler goes in first.
    tolerateGoneSpaceballDaemon();
    glutSpaceballRotateFunc(spaceballRotate);
    glutSpaceballButtonFunc(spaceballButton);
}
