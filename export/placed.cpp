/*
 * Scales one vertex, multiplying in double before it narrows to float.
 */
#include "export/placed.h"

void placedVertex(const Solid &solid, int i, double scale, float xyz[3])
{
    for (int k = 0; k < 3; ++k)
        xyz[k] = (float)(solid.vertices[3 * i + k] * scale);
}
