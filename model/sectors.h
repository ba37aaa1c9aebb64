#ifndef VESSORA_MODEL_SECTORS_H
#define VESSORA_MODEL_SECTORS_H

/* How the mug is divided about its axis and along its profiles: the
   sweeps of the list (sweep.cpp) and the solid's rings (solid.cpp). */

/* Sectors in one full turn about the mug's axis, as a count and as the
   float the loops divide by. */
enum { SECTOR_COUNT = 73 };
extern const float segmentCount;

/* The sweeps' starts and limits: a circle and a profile from 2 pi start at
   the float just above 2 pi, a full sweep of ribbons ends at the double 2 pi,
   a half sweep at the double pi. */
extern const float FULL_TURN_START;    /* 6.2831855, the float nearest 2 pi */
extern const float HALF_TURN_START;    /* 3.1415927, the float nearest pi */
extern const float QUARTER_TURN_START; /* 1.5707964, the float nearest pi/2 */
extern const double TWO_PI;
extern const double PI;

/* One sector, 2 pi / segmentCount radians, in double precision. */
double sectorAngle(void);

/* factor times one sector, in degrees, as glRotatef takes it. */
float sectorDegrees(double factor);

#endif
