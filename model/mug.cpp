/* The mug, built once into MUG_LIST from the three dimensions.
 *
 * Model frame: the mug's axis is z, its open end towards +z; the inside
 * floor lies at z = -h/2 and the top of the inner wall at z = +h/2.
 * Every section is one of the two loops of sweep.cpp: a circle loop for
 * discs and bands, a sector ribbon loop for the rounded parts.  Numbers are
 * formed in double (or long double where a constant is held so) and rounded
 * to float once, when they are handed to GL. */
#include "model/mug.h"

#include <GL/gl.h>
#include <cmath>

#include "app/dialogue.h"
#include "model/sweep.h"

/* The dimensions widened to double for all arithmetic below. */
static double t; /* thickness */
static double r; /* radius */
static double h; /* height */

/* The mug is green. */
static const GLfloat mugDiffuse[4] = {0.1f, 1.0f, 0.1f, 1.0f};

/* ---- Floor disc: radius r at z = -h/2, the inside floor. */

static void floorDiscRim(double s)
{
    glVertex3f((float)(r * cos(s)), (float)(r * sin(s)), (float)(-h * 0.5f));
}

static void floorDisc(void)
{
    glNormal3f(1.0f, 1.0f, 1.0f);
    glBegin(GL_TRIANGLE_FAN);
    glVertex3f(0.0f, 0.0f, (float)(-h * 0.5f));
    circleLoop(floorDiscRim);
    glEnd();
}

void buildMugList(void)
{
    t = thickness;
    r = radius;
    h = height;
    glNewList(MUG_LIST, GL_COMPILE);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, mugDiffuse);
    floorDisc();
    glEndList();
}
