#ifndef VESSORA_MODEL_MEASURES_H
#define VESSORA_MODEL_MEASURES_H

/* The mug's measures: its fixed numbers, and the heights and radii that
 * follow from the three dimensions.  The list the viewer draws (mug.cpp)
 * and the solid that is made and printed (solid.cpp) both take them from
 * here, so that the two are one shape. */

/* Radii of the inner bottom fillet (f) and the outer one (F). */
extern const float INNER_FILLET_RADIUS;
extern const float OUTER_FILLET_RADIUS;

/* Depth of the recess under the floor, the foot fillet's semi-axis
   upwards: a number of its own, not F. */
extern const float RECESS_DEPTH;

/* Offsets by which neighbouring sections of the list overlap, as
   fractions of r or h. */
extern const long double FILLET_INSET; /* inner fillet centre inside the floor rim */
extern const long double OVERLAP;      /* wall, lip, foot ring and base disc overlaps */

/* The handle's elliptical section: its semi-axis in the handle's plane
   and the one across it. */
extern const double HANDLE_SEMI_AXIS_IN;
extern const double HANDLE_SEMI_AXIS_ACROSS;

/* The mug's green, red, green, blue and alpha. */
extern const float MUG_COLOUR[4];

/* The dimensions widened to double, and the measures that several parts
   share, set by measureMug from thickness, radius and height. */
extern double mugThickness;    /* t */
extern double mugRadius;       /* r */
extern double mugHeight;       /* h */
extern double floorZ;          /* -h/2: the inside floor */
extern double footTopZ;        /* -h/2 - t: the recess's ceiling, where the outer wall starts */
extern double topZ;            /* h/2: the top of both walls */
extern double innerWallRadius; /* r + f */
extern double outerWallRadius; /* r + f + t */
extern double handleRadius;    /* 3h/8: the handle's centre line */

/* Sets the measures above from the dimensions. */
void measureMug(void);

/* The handle's root, r + f + 0.8 t from the axis on the mid-plane. */
long double handleRootRadius(void);

#endif
