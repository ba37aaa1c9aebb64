/*
 * Walks the record once, in order, and drives the flattener with it. The flattener keeps its own
 * state between calls, so it is cleared and started before the first one is replayed.
 */
#include "recorder/recorded_triangles.h"

#include "recorder/recorded_gl.h"
#include "web/matrix.h"

Triangles flattenRecordedList(void)
{
    const RecordedCall *calls = recordedCalls();
    // Returned as it is, empty, if the record holds no end of list.
    Triangles flattened = {};
    clearTriangles();
    startTriangles();
    for (int i = 0; i < recordedCount(); ++i) {
        const GLfloat *a = calls[i].args;
        switch (calls[i].name) {
        case RECORDED_BEGIN:
            beginTriangles(calls[i].enums[0]);
            break;
        case RECORDED_NORMAL:
            trianglesNormal(a[0], a[1], a[2]);
            break;
        case RECORDED_VERTEX:
            trianglesVertex(a[0], a[1], a[2]);
            break;
        case RECORDED_ROTATE:
            // The angle is a[0] and the axis a[1] to a[3], as recordRotate stored them.
            multiply(trianglesMatrix(), rotation(a[0], a[1], a[2], a[3]));
            break;
        case RECORDED_TRANSLATE:
            multiply(trianglesMatrix(), translation(a[0], a[1], a[2]));
            break;
        case RECORDED_PUSH:
            pushTrianglesMatrix();
            break;
        case RECORDED_POP:
            popTrianglesMatrix();
            break;
        case RECORDED_END_LIST:
            flattened = endTriangles();
            break;
        // These pass nothing on; the start was made before the loop.
        case RECORDED_NEW_LIST:
        case RECORDED_MATERIAL:
        case RECORDED_END:
            break;
        }
    }
    return flattened;
}
