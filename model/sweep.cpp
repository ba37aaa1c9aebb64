#include "model/sweep.h"

/* Both accumulators are stepped in double and stored back as floats: their
   float values decide how many samples every loop takes. */
static float sweepAngle;   /* s: angle around the mug's axis, radians */
static float profileAngle; /* p: angle along a ribbon's profile, radians */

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
