// The recorded list (recorded_gl.h) flattened into triangles as the web
// page flattens its lists (web/triangles.h): every vertex and normal placed
// by the matrix commands around it, in the frame the list starts from.
#ifndef VESSORA_TESTS_RECORDED_TRIANGLES_H
#define VESSORA_TESTS_RECORDED_TRIANGLES_H

#include "web/triangles.h"

// Replays the calls recorded since the last glNewList into the emptied
// flattener and returns what it made; the list's material is left to the
// caller.
Triangles flattenRecordedList(void);

#endif
