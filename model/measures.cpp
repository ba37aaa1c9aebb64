/*
 * Derives the mug's measures from its three dimensions, centred on z = 0; measureMug must run
 * before handleRootRadius or any reader of these globals.
 */
#include "model/measures.h"

#include "model/dimensions.h"

const float INNER_FILLET_RADIUS = 1.0f;
const float OUTER_FILLET_RADIUS = 1.0f;
const float RECESS_DEPTH = 1.0f;
const long double FILLET_INSET = 0.01L;
const long double OVERLAP = 0.005L;
const double HANDLE_SEMI_AXIS_IN = 1.1;
const double HANDLE_SEMI_AXIS_ACROSS = 2.2;
const float MUG_COLOUR[4] = {0.1f, 1.0f, 0.1f, 1.0f};

double mugThickness;
double mugRadius;
double mugHeight;
double floorZ;
double footTopZ;
double topZ;
double innerWallRadius;
double outerWallRadius;
double handleRadius;

void measureMug(void)
{
    mugThickness = thickness;
    mugRadius = radius;
    mugHeight = height;
    floorZ = -mugHeight * 0.5f;
    footTopZ = floorZ - mugThickness;
    topZ = mugHeight * 0.5f;
    innerWallRadius = mugRadius + INNER_FILLET_RADIUS;
    outerWallRadius = innerWallRadius + mugThickness;
    handleRadius = (3.0f * mugHeight) * 0.125f;
}

long double handleRootRadius(void)
{
    // Eight tenths of the way through the wall: radius 8 and thickness 2 give 9 + 1.6 = 10.6,
    // short of the outer wall at 11.
    return innerWallRadius + (8.0f * mugThickness) * 0.1L;
}
