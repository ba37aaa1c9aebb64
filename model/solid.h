#ifndef VESSORA_MODEL_SOLID_H
#define VESSORA_MODEL_SOLID_H

/* The mug as a closed solid, for making it: the shape the list draws
 * (mug.cpp), built of its own from the same measures (measures.h) as two
 * closed shells, each edge of each used once in each direction and every
 * triangle counter-clockwise seen from outside.
 *   - The body: the mug's closed profile (inner floor, inner fillet, inner
 *     wall, lip, outer wall, outer fillet, foot ring, foot fillet, the
 *     recess's ceiling) turned about the axis in segmentCount sectors.
 *   - The handle: a tube of the handle's elliptical section along its
 *     half ring, each end carried straight into the wall, half way through
 *     it, and closed there.
 * The list's sections overlap a little where the solid meets itself, so
 * the two agree to within SOLID_TOLERANCE, in model units, everywhere the
 * solid's surface is seen. */

/* How far the solid and the drawn list may be apart, in model units: the
   most by which a section of the list overlaps its neighbour (0.005 h at
   the largest height is 0.16), with room for the flat sectors. */
extern const double SOLID_TOLERANCE;

enum SolidShell { SOLID_BODY, SOLID_HANDLE, SOLID_SHELL_COUNT };

/* One shell's part of the solid's arrays: its first vertex and how many,
   its first triangle and how many. */
struct ShellRange {
    int firstVertex, vertexCount;
    int firstTriangle, triangleCount;
};

/* The solid, as buildSolid leaves it: vertices as x, y, z in model units
   (the list's frame: the axis is z, the open end up), triangles as three
   indices into them, and where each shell lies in both. */
struct Solid {
    const double *vertices;
    int vertexCount;
    const int *triangles;
    int triangleCount;
    ShellRange shells[SOLID_SHELL_COUNT];
};

/* Builds the solid from thickness, radius and height; the arrays are the
   module's own and stay until the next build. */
Solid buildSolid(void);

#endif
