#include "app/scene.h"

#include <GL/glu.h>

/* Light 0: a greenish white light shining from the viewer's side.  Its w
   of 0 makes it directional, so its attenuation, which GL applies to
   positional lights alone, changes nothing; it is set all the same. */
static const GLfloat light0Position[4] = {0.0f, 0.0f, 10.0f, 0.0f};
static const GLfloat light0Diffuse[4] = {0.8f, 1.0f, 0.8f, 1.0f};
static const GLfloat LIGHT0_CONSTANT_ATTENUATION = 0.1f;
static const GLfloat LIGHT0_LINEAR_ATTENUATION = 0.05f;

/* Light 1: a brownish light above and beyond the mug. */
static const GLfloat light1Position[4] = {0.0f, 10.0f, -10.0f, 1.0f};
static const GLfloat light1Diffuse[4] = {0.6f, 0.3f, 0.2f, 20.0f};

void setUpScene(void)
{
    /* A fixed perspective and a camera 50 units up the z axis looking at
       the origin; the viewing matrix stays saved under the working one. */
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    gluPerspective(60.0, 1.0, 1.0, 100.0);
    glMatrixMode(GL_MODELVIEW);
    gluLookAt(0.0, 0.0, 50.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
    glPushMatrix();

    /* The lights are placed under the viewing matrix alone, so they stay
       fixed to the viewer while the mug turns. */
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
    glLightfv(GL_LIGHT0, GL_POSITION, light0Position);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, light0Diffuse);
    glLightf(GL_LIGHT0, GL_CONSTANT_ATTENUATION, LIGHT0_CONSTANT_ATTENUATION);
    glLightf(GL_LIGHT0, GL_LINEAR_ATTENUATION, LIGHT0_LINEAR_ATTENUATION);
    glLightfv(GL_LIGHT1, GL_POSITION, light1Position);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, light1Diffuse);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHT1);
    glEnable(GL_LIGHTING);
}
