#ifndef VESSORA_MODEL_SWEEP_H
#define VESSORA_MODEL_SWEEP_H

#include <GL/gl.h>

#include "model/sectors.h"

/* A circle loop's vertices at sweep angle s (radians).  The loop hands
   its callback the section it draws, as the section gave it (a wall's
   radius and lower edge), so that two sections of one kind share one
   callback and no section's data waits in a variable for another's loop. */
typedef void (*CircleSample)(const void *section, double s);

/* A ribbon's sample at profile angle p: the point (x, z) of its profile
   about the profile centre, and the half-width w of the strip across y.
   One function a ribbon, as each ribbon is a surface of its own. */
typedef void (*RibbonSample)(double p, double *x, double *w, double *z);

/* Circle band: sets normal, then draws one quad strip of what emitSample
   gives at every sweep angle from FULL_TURN_START down to 0 in sector
   steps, 74 samples whose first and last meet on the circle. */
void circleBand(const GLfloat normal[3], CircleSample emitSample, const void *section);

/* Circle fan: sets normal, then draws one triangle fan about the vertex
   centre, its rim the samples of the same sweep. */
void circleFan(const GLfloat normal[3], const GLfloat centre[3], CircleSample emitSample,
               const void *section);

/* Sector ribbon loop: for every sector step of the sweep from 0 up to
   sweepLimit, turns the frame one more sector about z (the turns stay in
   effect), sets the normal and draws one quad strip about the profile
   centre (centre[0], 0, centre[1]): per profile angle from profileStart
   down to 0 the vertex (x, +w, z), then (x, -w, z), of what sample gives. */
void sectorRibbonLoop(double sweepLimit, const GLfloat normal[3], const GLfloat centre[2], float profileStart,
                      RibbonSample sample);

#endif
