// The record of the GL calls that the recorded model makes (record_gl.h):
// each call with its arguments, in order, from its glNewList on.
#ifndef VESSORA_TESTS_RECORDED_GL_H
#define VESSORA_TESTS_RECORDED_GL_H

#include <GL/gl.h>

enum RecordedName {
    RECORDED_NEW_LIST,
    RECORDED_END_LIST,
    RECORDED_MATERIAL,
    RECORDED_BEGIN,
    RECORDED_END,
    RECORDED_NORMAL,
    RECORDED_VERTEX,
    RECORDED_ROTATE,
    RECORDED_TRANSLATE,
    RECORDED_PUSH,
    RECORDED_POP
};

struct RecordedCall {
    RecordedName name;
    GLenum enums[2]; // a list's name and mode, a material's face and name, a primitive's mode
    GLfloat args[4]; // the numbers, in the order the call takes them
};

// The calls recorded since the last glNewList, and how many there are.
const RecordedCall *recordedCalls(void);
int recordedCount(void);

#endif
