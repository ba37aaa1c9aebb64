/* The mug, built once into MUG_LIST from the three dimensions.
 *
 * Model frame: the mug's axis is z, its open end towards +z; the inside
 * floor lies at z = -h/2 and the top of the inner wall at z = +h/2.
 * Every section is one of the loops of sweep.cpp: a circle band or fan for
 * discs and bands, a sector ribbon loop for the rounded parts.  Numbers are
 * formed in double (or long double where a constant is held so) and rounded
 * to float once, when they are handed to GL.
 *
 * Each section has one fixed normal, given before its vertices, not the
 * normal of its surface, and most are not of unit length: (1, 1, 1) is
 * sqrt 3 long.  That is on purpose: normals are not normalised, so the
 * lighting, and with it the mug's look, depends on those very vectors. */
#include "model/mug.h"

#include <GL/gl.h>
#include <cmath>

#include "model/measures.h"
#include "model/sweep.h"

/* A wall, as its section hands it to the circle loop: its radius, and its
   lower edge, rounded to float once (its top is topZ). */
struct Wall {
    double radius;
    float bottom;
};

/* The shift of p in the half-widths of the lip, the outer parts and the handle. */
static const double PI_HUNDREDTH = 0.031415926535897934;

/* Half-width of a ribbon at profile angle p: half of a term that grows
   along the profile, scale * sin(2 pi (p + shift) / N), plus one sector's
   half-chord at the given radius. */
static double ribbonHalfWidth(double p, double shift, double scale, double chordRadius)
{
    return 0.5f * (scale * sin((p + shift) * 2.0f * PI / segmentCount) + chordRadius * sin(sectorAngle()));
}

/* A fillet's profile at p: a quarter round of radius filletRadius (f or
   F), from beside its centre down to below it. */
static void quarterRound(float filletRadius, double p, double *x, double *z)
{
    *x = filletRadius * sin(p);
    *z = -filletRadius * cos(p);
}

/* A wall's two vertices at s: its lower edge and topZ at its radius; sine
   to x, cosine to y. */
static void wallSample(const void *section, double s)
{
    const Wall *wall = (const Wall *)section;
    glVertex3f((float)(wall->radius * sin(s)), (float)(wall->radius * cos(s)), wall->bottom);
    glVertex3f((float)(wall->radius * sin(s)), (float)(wall->radius * cos(s)), (float)topZ);
}

/* ---- Floor disc: radius r at z = -h/2, the inside floor. */

static const GLfloat floorNormal[3] = {1.0f, 1.0f, 1.0f};

/* In double, where the base disc's rim is in long double. */
static void floorDiscRim(const void *, double s)
{
    glVertex3f((float)(mugRadius * cos(s)), (float)(mugRadius * sin(s)), (float)floorZ);
}

static void floorDisc(void)
{
    const GLfloat centre[3] = {0.0f, 0.0f, (float)floorZ};
    circleFan(floorNormal, centre, floorDiscRim, nullptr);
}

/* ---- Inner fillet: a quarter round of radius f from the inner wall down
   to the floor, about (r - 0.01 r, -h/2 + f). */

static const GLfloat innerFilletNormal[3] = {1.0f, -1.0f, 1.0f};

static void innerFilletSample(double p, double *x, double *w, double *z)
{
    quarterRound(INNER_FILLET_RADIUS, p, x, z);
    *w = ribbonHalfWidth(p, 0.0, INNER_FILLET_RADIUS, mugRadius);
}

static void innerFillet(void)
{
    const GLfloat centre[2] = {(float)(mugRadius - FILLET_INSET * mugRadius),
                               (float)(floorZ + INNER_FILLET_RADIUS)};
    sectorRibbonLoop(TWO_PI, innerFilletNormal, centre, QUARTER_TURN_START, innerFilletSample);
}

/* ---- Inner wall: radius r + f from just below the fillet's top up to
   z = h/2. */

static const GLfloat innerWallNormal[3] = {-1.0f, 1.0f, 1.0f};

static void innerWall(void)
{
    const Wall wall = {innerWallRadius, (float)((floorZ + INNER_FILLET_RADIUS) - OVERLAP * mugHeight)};
    circleBand(innerWallNormal, wallSample, &wall);
}

/* ---- Lip: a half round of radius t/2 over the top of the wall, from the
   outer side over the top to the inner side, about (r + f + t/2, h/2 - 0.005 h). */

static const GLfloat lipNormal[3] = {1.0f, 0.0f, 1.0f};

static void lipSample(double p, double *x, double *w, double *z)
{
    *x = -(mugThickness * 0.5f) * cos(p);
    *z = (mugThickness * 0.5f) * sin(p);
    *w = ribbonHalfWidth(p, PI_HUNDREDTH, mugThickness * 0.5f, innerWallRadius);
}

static void lip(void)
{
    const GLfloat centre[2] = {(float)(innerWallRadius + mugThickness * 0.5f),
                               (float)(topZ - OVERLAP * mugHeight)};
    sectorRibbonLoop(TWO_PI, lipNormal, centre, HALF_TURN_START, lipSample);
}

/* ---- Outer wall: radius r + f + t from the foot's top, z = -h/2 - t, up
   to z = h/2. */

static const GLfloat outerWallNormal[3] = {1.0f, 1.0f, 1.0f};

static void outerWall(void)
{
    const Wall wall = {outerWallRadius, (float)footTopZ};
    circleBand(outerWallNormal, wallSample, &wall);
}

/* ---- Outer fillet: a quarter round of radius F from the outer wall down
   to the foot ring's plane, about (r + f + t - F, -h/2 - t). */

static const GLfloat outerFilletNormal[3] = {1.0f, 0.0f, 0.0f};

/* The half-width of the two ribbons of the foot's outside, the outer
   fillet and the foot fillet: one sector's half-chord at the outer wall. */
static double outsideHalfWidth(double p)
{
    return ribbonHalfWidth(p, PI_HUNDREDTH, OUTER_FILLET_RADIUS, outerWallRadius);
}

static void outerFilletSample(double p, double *x, double *w, double *z)
{
    quarterRound(OUTER_FILLET_RADIUS, p, x, z);
    *w = outsideHalfWidth(p);
}

static void outerFillet(void)
{
    const GLfloat centre[2] = {(float)(outerWallRadius - OUTER_FILLET_RADIUS), (float)footTopZ};
    sectorRibbonLoop(TWO_PI, outerFilletNormal, centre, QUARTER_TURN_START, outerFilletSample);
}

/* ---- Foot ring: the flat ring the mug stands on, in the plane
   z = -h/2 - t - F; cosine to x, sine to y. */

static const GLfloat footRingNormal[3] = {0.0f, -1.0f, 0.0f};

static void footRingSample(const void *, double s)
{
    long double inner = outerWallRadius - OUTER_FILLET_RADIUS - mugThickness * 0.5f - OVERLAP * mugHeight;
    long double outer = (outerWallRadius - OUTER_FILLET_RADIUS) + OVERLAP * mugHeight;
    float z = (float)(footTopZ - OUTER_FILLET_RADIUS);
    glVertex3f((float)(inner * cos(s)), (float)(inner * sin(s)), z);
    glVertex3f((float)(outer * cos(s)), (float)(outer * sin(s)), z);
}

static void footRing(void)
{
    circleBand(footRingNormal, footRingSample, nullptr);
}

/* ---- Foot fillet: a quarter ellipse rising from the foot ring's inner
   edge into the recess under the floor, about (r, -h/2 - t - 1).  Its 1
   (in the centre and the semi-axis across) is the recess's own depth, a
   number, not F. */

static const GLfloat footFilletNormal[3] = {1.0f, 1.0f, 1.0f};

static void footFilletSample(double p, double *x, double *w, double *z)
{
    *x = (((INNER_FILLET_RADIUS + mugThickness) - RECESS_DEPTH) - mugThickness * 0.5f) * sin(p);
    *z = OUTER_FILLET_RADIUS * cos(-p);
    *w = outsideHalfWidth(p);
}

static void footFillet(void)
{
    const GLfloat centre[2] = {(float)mugRadius, (float)(footTopZ - RECESS_DEPTH)};
    sectorRibbonLoop(TWO_PI, footFilletNormal, centre, QUARTER_TURN_START, footFilletSample);
}

/* ---- Base disc: the ceiling of the recess, radius r + 0.005 h at
   z = -h/2 - t; cosine to x, sine to y. */

static const GLfloat baseDiscNormal[3] = {0.0f, -1.0f, 0.0f};

static void baseDiscRim(const void *, double s)
{
    long double rho = OVERLAP * mugHeight + mugRadius;
    glVertex3f((float)(rho * cos(s)), (float)(rho * sin(s)), (float)footTopZ);
}

static void baseDisc(void)
{
    const GLfloat centre[3] = {0.0f, 0.0f, (float)footTopZ};
    circleFan(baseDiscNormal, centre, baseDiscRim, nullptr);
}

/* ---- Handle: a half ring of elliptical bands (semi-axes 1.1 and 2.2)
   about a centre line of radius 3h/8, standing out from the root at
   r + f + 0.8 t on the mid-plane. */

static const GLfloat handleNormal[3] = {1.0f, 1.0f, 1.0f};

static void handleSample(double p, double *x, double *w, double *z)
{
    *x = HANDLE_SEMI_AXIS_IN * sin(p);
    *z = cos(p) * -HANDLE_SEMI_AXIS_ACROSS;
    *w = ribbonHalfWidth(p, PI_HUNDREDTH, HANDLE_SEMI_AXIS_ACROSS, handleRadius);
}

static void handle(void)
{
    const GLfloat centre[2] = {(float)handleRadius, 0.0f};
    glTranslatef((float)handleRootRadius(), 0.0f, 0.0f);
    glRotatef(90.0f, 0.0f, 1.0f, 0.0f);
    glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
    glRotatef(sectorDegrees(-1.0f), 0.0f, 0.0f, 1.0f); /* the first pass turns it back */
    sectorRibbonLoop(PI, handleNormal, centre, FULL_TURN_START, handleSample);
}

void buildMugList(void)
{
    measureMug();
    glNewList(MUG_LIST, GL_COMPILE);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, MUG_COLOUR);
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
