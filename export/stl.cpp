#include "export/stl.h"

#include <cmath>
#include <cstring>

#include "export/bytes.h"
#include "export/placed.h"

/* The 80 bytes before the triangles: what the file holds.  It must not
   begin with "solid", which would make it text STL to some readers. */
static const char STL_HEADER[] = "Vessora mug, binary STL, millimetres";

void writeStl(const Solid &solid, double scale, Bytes *out)
{
    unsigned char header[80];
    memset(header, ' ', sizeof header);
    memcpy(header, STL_HEADER, sizeof STL_HEADER - 1);
    appendBytes(out, header, sizeof header);
    appendU32(out, (uint32_t)solid.triangleCount);
    for (int t = 0; t < solid.triangleCount; ++t) {
        float corners[3][3];
        for (int k = 0; k < 3; ++k)
            placedVertex(solid, solid.triangles[3 * t + k], scale, corners[k]);
        double u[3], v[3], n[3];
        for (int i = 0; i < 3; ++i)
            u[i] = corners[1][i] - corners[0][i], v[i] = corners[2][i] - corners[0][i];
        n[0] = u[1] * v[2] - u[2] * v[1];
        n[1] = u[2] * v[0] - u[0] * v[2];
        n[2] = u[0] * v[1] - u[1] * v[0];
        double length = sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        for (double component : n)
            appendFloat(out, (float)(component / length));
        for (const float *corner : corners)
            for (int i = 0; i < 3; ++i)
                appendFloat(out, corner[i]);
        appendU16(out, 0); /* no attributes */
    }
}
