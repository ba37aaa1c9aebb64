#include "model/sectors.h"

/* Not a free choice: stepped down from the float just above 2 pi in float
   steps, a circle loop takes 74 samples whose last meets the first, so
   that 73 segments close the circle.  For 10 of the 21 counts from 60 to
   80 the same loop stops one sample short and leaves a one-sector gap. */
const float segmentCount = SECTOR_COUNT;

const float FULL_TURN_START = 6.2831855f;
const float HALF_TURN_START = 3.1415927f;
const float QUARTER_TURN_START = 1.5707964f;
const double TWO_PI = 6.283185307179586;
const double PI = 3.141592653589793;

/* 1/pi, for turning radians into degrees. */
static const long double INVERSE_PI = 0.31830988618379068L;

double sectorAngle(void)
{
    return TWO_PI / segmentCount;
}

float sectorDegrees(double factor)
{
    return (float)(sectorAngle() * factor * 180 * INVERSE_PI);
}
