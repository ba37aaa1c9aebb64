#include "app/view.h"

#include <GL/glut.h>

#include "model/mug.h"

const float START_ANGLE_X = 30.0f;
const float START_ANGLE_Y = 0.0f;
float angleX = START_ANGLE_X;
float angleY = START_ANGLE_Y;
float viewChanged = 1.0f;

void redrawView(void)
{
    viewChanged = 1.0f;
    glutPostRedisplay();
}

void applyView(void)
{
    glPopMatrix();
    glPushMatrix();
    glRotatef(angleX, 1.0f, 0.0f, 0.0f);
    glRotatef(angleY, 0.0f, 1.0f, 0.0f);
    viewChanged = 0.0f;
}

void display(void)
{
    if (viewChanged != 0.0f)
        applyView();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glCallList(MUG_LIST);
    /* The list leaves its sector turns and the handle's placement on the
       matrix.  Rebuild the working matrix now, so that a frame GLUT asks
       for by itself (the window uncovered, resized, shown again) is drawn
       under the same view as this one. */
    applyView();
    glutSwapBuffers();
}
