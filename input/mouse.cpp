#include "input/mouse.h"

#include <GL/glut.h>

#include "app/view.h"

static float dragging; /* 1.0 while the left button drags, else 0.0 */
static float lastX;    /* pointer x at the drag's press or last motion, pixels */
static float lastY;    /* pointer y likewise, growing downwards */

void mouseButton(int button, int state, int x, int y)
{
    if (button != GLUT_LEFT_BUTTON)
        return;
    if (state == GLUT_DOWN) {
        dragging = 1.0f;
        lastX = x;
        lastY = y;
    } else if (state == GLUT_UP) {
        dragging = 0.0f;
    }
}

void mouseMotion(int x, int y)
{
    if (dragging == 0.0f)
        return;
    angleY = (float)(angleY + (x - (double)lastX));
    angleX = (float)(angleX + (y - (double)lastY));
    lastX = x;
    lastY = y;
    redrawView();
}

void endDragWhenHidden(int state)
{
    if (state == GLUT_HIDDEN)
        dragging = 0.0f;
}
