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

/* Radii of the inner and the outer bottom fillet; each is set just before
   the section that first uses it. */
static float innerFilletRadius;
static float outerFilletRadius;

/* The mug is green. */
static const GLfloat mugDiffuse[4] = {0.1f, 1.0f, 0.1f, 1.0f};

/* Offsets that make neighbouring sections overlap a little, as fractions
   of r or h. */
static const long double FILLET_INSET = 0.01L; /* inner fillet centre inside the floor rim */
static const long double OVERLAP = 0.005L;     /* wall, lip, foot ring and base disc overlaps */

/* The shift of p in the half-widths of the lip, the outer parts and the handle. */
static const double PI_HUNDREDTH = 0.031415926535897934;

/* Half-width of a ribbon at profile angle p: half of a term that grows
   along the profile, scale * sin(2 pi (p + shift) / N), plus one sector's
   half-chord at the given radius. */
static double ribbonHalfWidth(double p, double shift, double scale, double chordRadius)
{
    return 0.5f * (scale * sin((p + shift) * 2.0f * PI / segmentCount) + chordRadius * sin(sectorAngle()));
}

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

/* ---- Inner fillet: a quarter round of radius f from the inner wall down
   to the floor, about (r - 0.01 r, -h/2 + f). */

static void innerFilletProfile(double p, double *x, double *z)
{
    *x = innerFilletRadius * sin(p);
    *z = -innerFilletRadius * cos(p);
}

static double innerFilletHalfWidth(double p)
{
    return ribbonHalfWidth(p, 0.0, innerFilletRadius, r);
}

static void innerFillet(void)
{
    innerFilletRadius = 1.0f;
    sectorRibbonLoop(TWO_PI, 1.0f, -1.0f, 1.0f, (float)(r - FILLET_INSET * r),
                     (float)(-h * 0.5f + innerFilletRadius), QUARTER_TURN_START, innerFilletProfile,
                     innerFilletHalfWidth);
}

/* ---- Inner wall: radius r + f from just below the fillet's top up to
   z = h/2; sine to x, cosine to y. */

static void innerWallSample(double s)
{
    double rho = r + innerFilletRadius;
    glVertex3f((float)(rho * sin(s)), (float)(rho * cos(s)),
               (float)((-h * 0.5f + innerFilletRadius) - OVERLAP * h));
    glVertex3f((float)(rho * sin(s)), (float)(rho * cos(s)), (float)(h * 0.5f));
}

static void innerWall(void)
{
    glNormal3f(-1.0f, 1.0f, 1.0f);
    glBegin(GL_QUAD_STRIP);
    circleLoop(innerWallSample);
    glEnd();
}

/* ---- Lip: a half round of radius t/2 over the top of the wall, from the
   outer side over the top to the inner side, about (r + f + t/2, h/2 - 0.005 h). */

static void lipProfile(double p, double *x, double *z)
{
    *x = -(t * 0.5f) * cos(p);
    *z = (t * 0.5f) * sin(p);
}

static double lipHalfWidth(double p)
{
    return ribbonHalfWidth(p, PI_HUNDREDTH, t * 0.5f, r + innerFilletRadius);
}

static void lip(void)
{
    sectorRibbonLoop(TWO_PI, 1.0f, 0.0f, 1.0f, (float)((r + innerFilletRadius) + t * 0.5f),
                     (float)(h * 0.5f - OVERLAP * h), HALF_TURN_START, lipProfile, lipHalfWidth);
}

/* ---- Outer wall: radius r + f + t from the foot's top, z = -h/2 - t, up
   to z = h/2; sine to x, cosine to y. */

static void outerWallSample(double s)
{
    double rho = (r + innerFilletRadius) + t;
    glVertex3f((float)(rho * sin(s)), (float)(rho * cos(s)), (float)(-h * 0.5f - t));
    glVertex3f((float)(rho * sin(s)), (float)(rho * cos(s)), (float)(h * 0.5f));
}

static void outerWall(void)
{
    glNormal3f(1.0f, 1.0f, 1.0f);
    glBegin(GL_QUAD_STRIP);
    circleLoop(outerWallSample);
    glEnd();
}

/* ---- Outer fillet: a quarter round of radius F from the outer wall down
   to the foot ring's plane, about (r + f + t - F, -h/2 - t). */

static void outerFilletProfile(double p, double *x, double *z)
{
    *x = outerFilletRadius * sin(p);
    *z = -outerFilletRadius * cos(p);
}

/* The outer fillet's half-width; the foot fillet takes it unchanged. */
static double footHalfWidth(double p)
{
    return ribbonHalfWidth(p, PI_HUNDREDTH, outerFilletRadius, (r + innerFilletRadius) + t);
}

static void outerFillet(void)
{
    outerFilletRadius = 1.0f;
    sectorRibbonLoop(TWO_PI, 1.0f, 0.0f, 0.0f, (float)(((r + innerFilletRadius) + t) - outerFilletRadius),
                     (float)(-h * 0.5f - t), QUARTER_TURN_START, outerFilletProfile, footHalfWidth);
}

/* ---- Foot ring: the flat ring the mug stands on, in the plane
   z = -h/2 - t - F; cosine to x, sine to y. */

static void footRingSample(double s)
{
    long double inner = r + innerFilletRadius + t - outerFilletRadius - t * 0.5f - OVERLAP * h;
    long double outer = (r + innerFilletRadius + t - outerFilletRadius) + OVERLAP * h;
    float z = (float)((-h * 0.5f - t) - outerFilletRadius);
    glVertex3f((float)(inner * cos(s)), (float)(inner * sin(s)), z);
    glVertex3f((float)(outer * cos(s)), (float)(outer * sin(s)), z);
}

static void footRing(void)
{
    glNormal3f(0.0f, -1.0f, 0.0f);
    glBegin(GL_QUAD_STRIP);
    circleLoop(footRingSample);
    glEnd();
}

/* ---- Foot fillet: a quarter ellipse rising from the foot ring's inner
   edge into the recess under the floor, about (r, -h/2 - t - 1). */

static void footFilletProfile(double p, double *x, double *z)
{
    *x = (((innerFilletRadius + t) - 1.0f) - t * 0.5f) * sin(p);
    *z = outerFilletRadius * cos(-p);
}

static void footFillet(void)
{
    sectorRibbonLoop(TWO_PI, 1.0f, 1.0f, 1.0f, (float)r, (float)((-h * 0.5f - t) - 1.0f), QUARTER_TURN_START,
                     footFilletProfile, footHalfWidth);
}

/* ---- Base disc: the ceiling of the recess, radius r + 0.005 h at
   z = -h/2 - t; cosine to x, sine to y. */

static void baseDiscRim(double s)
{
    long double rho = OVERLAP * h + r;
    glVertex3f((float)(rho * cos(s)), (float)(rho * sin(s)), (float)(-h * 0.5f - t));
}

static void baseDisc(void)
{
    glNormal3f(0.0f, -1.0f, 0.0f);
    glBegin(GL_TRIANGLE_FAN);
    glVertex3f(0.0f, 0.0f, (float)(-h * 0.5f - t));
    circleLoop(baseDiscRim);
    glEnd();
}

/* ---- Handle: a half ring of elliptical bands (semi-axes 1.1 and 2.2)
   about a centre line of radius 3h/8, standing out from the root at
   r + f + 0.8 t on the mid-plane. */

static void handleProfile(double p, double *x, double *z)
{
    *x = 1.1 * sin(p);
    *z = cos(p) * -2.2;
}

static double handleHalfWidth(double p)
{
    return ribbonHalfWidth(p, PI_HUNDREDTH, 2.2, (3.0f * h) * 0.125f);
}

static void handle(void)
{
    glTranslatef((float)((r + innerFilletRadius) + (8.0f * t) * 0.1L), 0.0f, 0.0f);
    glRotatef(90.0f, 0.0f, 1.0f, 0.0f);
    glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
    glRotatef(sectorDegrees(-1.0f), 0.0f, 0.0f, 1.0f); /* the first pass turns it back */
    sectorRibbonLoop(PI, 1.0f, 1.0f, 1.0f, (float)((3.0f * h) * 0.125f), 0.0f, FULL_TURN_START, handleProfile,
                     handleHalfWidth);
}

void buildMugList(void)
{
    t = thickness;
    r = radius;
    h = height;
    glNewList(MUG_LIST, GL_COMPILE);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, mugDiffuse);
    floorDisc();
    innerFillet();
    innerWall();
    lip();
    outerWall();
    outerFillet();
    footRing();
    footFillet();
    baseDisc();
    handle();
    glEndList();
}
