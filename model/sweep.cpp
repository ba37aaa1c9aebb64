#include "model/sweep.h"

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
static void circleLoop(CircleSample emitSample)
{
    for (sweepAngle = FULL_TURN_START; sweepAngle >= 0.0f; sweepAngle = (float)(sweepAngle - sectorAngle()))
        emitSample(sweepAngle);
}

void circleBand(const GLfloat normal[3], CircleSample emitSample)
{
    glNormal3f(normal[0], normal[1], normal[2]);
    glBegin(GL_QUAD_STRIP);
    circleLoop(emitSample);
    glEnd();
}

void circleFan(const GLfloat normal[3], const GLfloat centre[3], CircleSample emitSample)
{
    glNormal3f(normal[0], normal[1], normal[2]);
    glBegin(GL_TRIANGLE_FAN);
    glVertex3f(centre[0], centre[1], centre[2]);
    circleLoop(emitSample);
    glEnd();
}

void sectorRibbonLoop(double sweepLimit, const GLfloat normal[3], const GLfloat centre[2], float profileStart,
                      RibbonProfile profile, RibbonHalfWidth halfWidth)
{
    for (sweepAngle = 0.0f; sweepAngle <= sweepLimit; sweepAngle = (float)(sweepAngle + sectorAngle())) {
        glRotatef(sectorDegrees(1.0), 0.0f, 0.0f, 1.0f);
        glNormal3f(normal[0], normal[1], normal[2]);
        glPushMatrix();
        glTranslatef(centre[0], 0.0f, centre[1]);
        glBegin(GL_QUAD_STRIP);
        for (profileAngle = profileStart; profileAngle >= 0.0f;
             profileAngle = (float)(profileAngle - sectorAngle())) {
            double x, z;
            profile(profileAngle, &x, &z);
            double w = halfWidth(profileAngle);
            glVertex3f((float)x, (float)w, (float)z);
            glVertex3f((float)x, (float)-w, (float)z);
        }
        glEnd();
        glPopMatrix();
    }
}
