#include "model/sweep.h"

/* Not a free choice: stepped down from the float just above 2 pi in float
   steps, a circle loop takes 74 samples whose last meets the first, so
   that 73 segments close the circle.  For 10 of the 21 counts from 60 to
   80 the same loop stops one sample short and leaves a one-sector gap. */
const float segmentCount = 73.0f;

const float FULL_TURN_START = 6.2831855f;
const float HALF_TURN_START = 3.1415927f;
const float QUARTER_TURN_START = 1.5707964f;
const double TWO_PI = 6.283185307179586;
const double PI = 3.141592653589793;

/* 1/pi, for turning radians into degrees. */
static const long double INVERSE_PI = 0.31830988618379068L;

/* Both accumulators are stepped in double and stored back as floats: their
   float values decide how many samples every loop takes. */
static float sweepAngle;   /* s: angle around the mug's axis, radians */
static float profileAngle; /* p: angle along a ribbon's profile, radians */

double sectorAngle(void)
{
    return TWO_PI / segmentCount;
}

float sectorDegrees(double factor)
{
    return (float)(sectorAngle() * factor * 180 * INVERSE_PI);
}

/* Hands emitSample every sweep angle of a circle, inside a primitive that
   the caller has begun. */
static void circleLoop(CircleSample emitSample, const void *section)
{
    for (sweepAngle = FULL_TURN_START; sweepAngle >= 0.0f; sweepAngle = (float)(sweepAngle - sectorAngle()))
        emitSample(section, sweepAngle);
}

void circleBand(const GLfloat normal[3], CircleSample emitSample, const void *section)
{
    glNormal3f(normal[0], normal[1], normal[2]);
    glBegin(GL_QUAD_STRIP);
    circleLoop(emitSample, section);
    glEnd();
}

void circleFan(const GLfloat normal[3], const GLfloat centre[3], CircleSample emitSample, const void *section)
{
    glNormal3f(normal[0], normal[1], normal[2]);
    glBegin(GL_TRIANGLE_FAN);
    glVertex3f(centre[0], centre[1], centre[2]);
    circleLoop(emitSample, section);
    glEnd();
}

void sectorRibbonLoop(double sweepLimit, const GLfloat normal[3], const GLfloat centre[2], float profileStart,
                      RibbonSample sample)
{
    for (sweepAngle = 0.0f; sweepAngle <= sweepLimit; sweepAngle = (float)(sweepAngle + sectorAngle())) {
        glRotatef(sectorDegrees(1.0), 0.0f, 0.0f, 1.0f);
        glNormal3f(normal[0], normal[1], normal[2]);
        glPushMatrix();
        glTranslatef(centre[0], 0.0f, centre[1]);
        glBegin(GL_QUAD_STRIP);
        for (profileAngle = profileStart; profileAngle >= 0.0f;
             profileAngle = (float)(profileAngle - sectorAngle())) {
            double x, w, z;
            sample(profileAngle, &x, &w, &z);
            glVertex3f((float)x, (float)w, (float)z);
            glVertex3f((float)x, (float)-w, (float)z);
        }
        glEnd();
        glPopMatrix();
    }
}
