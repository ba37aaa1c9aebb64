/* The mug as a closed solid: its profile turned about the axis, and the
 * handle's tube.  Everything is in double; the files round it to float. */
#include "model/solid.h"

#include <cmath>

#include "model/measures.h"
#include "model/sectors.h"

const double SOLID_TOLERANCE = 0.2;

/* Steps along the profile's rounds: a quarter round in about one sector's
   angle a step, the lip's half round in twice as many. */
enum { QUARTER_STEPS = SECTOR_COUNT / 4, HALF_STEPS = SECTOR_COUNT / 2 };

/* The body's profile between its two points on the axis, in (distance
   from the axis, z): the inner fillet, the step from it to the inner
   wall, the lip, the outer fillet and the foot fillet, each round with
   both its ends; the walls, the foot ring and the step are the straight
   runs between them. */
enum { PROFILE_POINTS = 3 * (QUARTER_STEPS + 1) + 1 + (HALF_STEPS + 1) };

/* Stations of the handle's tube: its straight end in the wall, one for
   each ribbon the list draws (a sector apart, from straight below the
   root round towards straight above it), straight above, and the other
   straight end. */
enum { HANDLE_PASSES = SECTOR_COUNT / 2 + 1, HANDLE_STATIONS = HANDLE_PASSES + 3 };

enum {
    BODY_VERTICES = PROFILE_POINTS * SECTOR_COUNT + 2,
    BODY_TRIANGLES = 2 * (PROFILE_POINTS - 1) * SECTOR_COUNT + 2 * SECTOR_COUNT,
    HANDLE_VERTICES = HANDLE_STATIONS * SECTOR_COUNT + 2,
    HANDLE_TRIANGLES = 2 * (HANDLE_STATIONS - 1) * SECTOR_COUNT + 2 * SECTOR_COUNT,
    SOLID_VERTICES = BODY_VERTICES + HANDLE_VERTICES,
    SOLID_TRIANGLES = BODY_TRIANGLES + HANDLE_TRIANGLES
};

static double vertices[3 * SOLID_VERTICES]; /* x, y, z of each vertex */
static int triangles[3 * SOLID_TRIANGLES];  /* three vertex indices each */
static int vertexCount;                     /* vertices added so far */
static int triangleCount;                   /* triangles added so far */

static double profileRho[PROFILE_POINTS]; /* distance from the axis of each profile point */
static double profileZ[PROFILE_POINTS];   /* height of each profile point */
static int profileCount;                  /* profile points added so far */

static int addVertex(double x, double y, double z)
{
    vertices[3 * vertexCount] = x;
    vertices[3 * vertexCount + 1] = y;
    vertices[3 * vertexCount + 2] = z;
    return vertexCount++;
}

static void addTriangle(int a, int b, int c)
{
    triangles[3 * triangleCount] = a;
    triangles[3 * triangleCount + 1] = b;
    triangles[3 * triangleCount + 2] = c;
    ++triangleCount;
}

/* Two triangles across the quad a b c d, counter-clockwise in that order. */
static void addQuad(int a, int b, int c, int d)
{
    addTriangle(a, b, c);
    addTriangle(a, c, d);
}

static void addProfilePoint(double rho, double z)
{
    profileRho[profileCount] = rho;
    profileZ[profileCount] = z;
    ++profileCount;
}

/* A round about (rho, z) with semi-axes radial and upward, from angle
   `from` to `to` in `steps` steps: the point at angle a is
   (rho + radial sin a, z - upward cos a). */
static void addRound(double rho, double z, double radial, double upward, double from, double to, int steps)
{
    for (int i = 0; i <= steps; ++i) {
        double a = from + (to - from) * i / steps;
        addProfilePoint(rho + radial * sin(a), z - upward * cos(a));
    }
}

/* The body's profile, from the floor's rim round the inside, over the lip,
   down the outside and up into the recess to the ceiling's rim. */
static void traceProfile(void)
{
    double t = mugThickness, r = mugRadius, h = mugHeight;
    double halfPi = PI / 2;
    profileCount = 0;
    /* inner fillet, from the floor up to the wall side */
    addRound(r - FILLET_INSET * r, floorZ + INNER_FILLET_RADIUS, INNER_FILLET_RADIUS, INNER_FILLET_RADIUS, 0,
             halfPi, QUARTER_STEPS);
    /* the step out to the inner wall, and the wall up to the lip */
    addProfilePoint(innerWallRadius, floorZ + INNER_FILLET_RADIUS);
    /* lip, from the inner side over the top to the outer side */
    addRound(innerWallRadius + t * 0.5, topZ - OVERLAP * h, t * 0.5, -t * 0.5, -halfPi, halfPi, HALF_STEPS);
    /* outer wall down to the outer fillet, which turns in to the foot ring */
    addRound(outerWallRadius - OUTER_FILLET_RADIUS, footTopZ, OUTER_FILLET_RADIUS, OUTER_FILLET_RADIUS,
             halfPi, 0, QUARTER_STEPS);
    /* foot ring in to the foot fillet, which rises into the recess */
    double footSemiAxis = ((INNER_FILLET_RADIUS + t) - RECESS_DEPTH) - t * 0.5;
    addRound(r, footTopZ - RECESS_DEPTH, footSemiAxis, -OUTER_FILLET_RADIUS, halfPi, 0, QUARTER_STEPS);
}

/* Joins ringCount rings of SECTOR_COUNT vertices each, from firstRing on,
   into one closed surface: each ring to the next by quads, the first by a
   fan about the vertex startCentre, the last by a fan about endCentre.
   Seen from outside, a ring's vertices run clockwise round the way from
   the first ring to the last (as the body's do about the axis, upwards
   from the floor). */
static void stitchRings(int startCentre, int firstRing, int ringCount, int endCentre)
{
    int lastRing = firstRing + (ringCount - 1) * SECTOR_COUNT;
    for (int j = 0; j < SECTOR_COUNT; ++j) {
        int next = (j + 1) % SECTOR_COUNT;
        addTriangle(startCentre, firstRing + j, firstRing + next);
        for (int i = 0; i + 1 < ringCount; ++i) {
            int ring = firstRing + i * SECTOR_COUNT, after = ring + SECTOR_COUNT;
            addQuad(ring + j, after + j, after + next, ring + next);
        }
        addTriangle(lastRing + j, endCentre, lastRing + next);
    }
}

/* Turns the profile about the axis: a ring of SECTOR_COUNT vertices for
   each point, closed at either end by a fan about the point on the axis. */
static void buildBody(void)
{
    traceProfile();
    int floorCentre = addVertex(0, 0, floorZ);
    int firstRing = vertexCount;
    for (int i = 0; i < PROFILE_POINTS; ++i)
        for (int j = 0; j < SECTOR_COUNT; ++j) {
            double azimuth = j * sectorAngle();
            addVertex(profileRho[i] * cos(azimuth), profileRho[i] * sin(azimuth), profileZ[i]);
        }
    int ceilingCentre = addVertex(0, 0, footTopZ);
    stitchRings(floorCentre, firstRing, PROFILE_POINTS, ceilingCentre);
}

/* The handle's tube.  In the plane of the handle, u is the direction out
   from the axis through the root and z the axis; the centre line's point
   at angle a about the root is the root + handleRadius (sin a u - cos a z),
   and its section the ellipse about it with HANDLE_SEMI_AXIS_IN along
   (sin a u - cos a z) and HANDLE_SEMI_AXIS_ACROSS across the plane. */
static void buildHandle(void)
{
    /* The root's azimuth: where the list's four full sweeps, each one
       sector past a turn, leave its frame. */
    double rootAzimuth = 4 * sectorAngle();
    double ux = cos(rootAzimuth), uy = sin(rootAzimuth); /* out through the root */
    double vx = -uy, vy = ux;                            /* across the handle's plane */
    double root = (double)handleRootRadius();
    double buried = innerWallRadius + mugThickness * 0.5; /* the ends' distance from the axis, mid-wall */

    /* each station: its centre (distance out along u, height) and the
       angle a of its section's in-plane axis */
    double stationOut[HANDLE_STATIONS], stationZ[HANDLE_STATIONS], stationAngle[HANDLE_STATIONS];
    for (int k = 0; k < HANDLE_STATIONS; ++k) {
        double a = k == 0 ? 0 : k <= HANDLE_PASSES ? (k - 1) * sectorAngle() : PI;
        stationAngle[k] = a;
        stationOut[k] = root + handleRadius * sin(a);
        stationZ[k] = -handleRadius * cos(a);
    }
    stationOut[0] = stationOut[HANDLE_STATIONS - 1] = buried;
    stationOut[HANDLE_STATIONS - 2] = root; /* straight above the root: sin pi is not quite 0 */

    int first = vertexCount;
    for (int k = 0; k < HANDLE_STATIONS; ++k) {
        double inPlaneOut = sin(stationAngle[k]), inPlaneZ = -cos(stationAngle[k]);
        if (k == HANDLE_STATIONS - 2 || k == HANDLE_STATIONS - 1)
            inPlaneOut = 0, inPlaneZ = 1;
        for (int j = 0; j < SECTOR_COUNT; ++j) {
            double b = -j * sectorAngle(); /* clockwise round the way to the top end */
            double in = HANDLE_SEMI_AXIS_IN * cos(b), across = HANDLE_SEMI_AXIS_ACROSS * sin(b);
            double out = stationOut[k] + in * inPlaneOut;
            addVertex(out * ux + across * vx, out * uy + across * vy, stationZ[k] + in * inPlaneZ);
        }
    }
    int bottomEnd = addVertex(buried * ux, buried * uy, stationZ[0]);
    int topEnd = addVertex(buried * ux, buried * uy, stationZ[HANDLE_STATIONS - 1]);
    stitchRings(bottomEnd, first, HANDLE_STATIONS, topEnd);
}

Solid buildSolid(void)
{
    measureMug();
    vertexCount = triangleCount = 0;
    Solid solid = {vertices, 0, triangles, 0, {}};
    buildBody();
    solid.shells[SOLID_BODY] = {0, vertexCount, 0, triangleCount};
    buildHandle();
    solid.shells[SOLID_HANDLE] = {BODY_VERTICES, vertexCount - BODY_VERTICES, BODY_TRIANGLES,
                                  triangleCount - BODY_TRIANGLES};
    solid.vertexCount = vertexCount;
    solid.triangleCount = triangleCount;
    return solid;
}
