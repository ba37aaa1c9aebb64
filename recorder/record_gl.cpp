/*
 * Appends each intercepted GL call, as one RecordedCall, to a single static array that all the
 * functions here share. Starting a list empties the array, so it holds one list at a time. Readers
 * get the array itself, not a copy, and must finish with it before the next list starts.
 */
#include "recorder/record_gl.h"

#include <cstdio>
#include <cstdlib>

#include "recorder/recorded_gl.h"

// Room for the whole mug's list: 19,982 vertices and what places them.
static const int MAX_CALLS = 32768;

static RecordedCall calls[MAX_CALLS]; // the record, in order
static int callCount;                 // how much of it is filled

static void record(RecordedName name, GLenum first, GLenum second, GLfloat a, GLfloat b, GLfloat c, GLfloat d)
{
    // Checked before the write: call 32,768 still fits at index 32,767, and the next one ends the
    // program instead of leaving a cut-off record.
    if (callCount == MAX_CALLS) {
        fprintf(stderr, "record_gl: more than %d calls in one list\n", MAX_CALLS);
        abort();
    }
    calls[callCount++] = {name, {first, second}, {a, b, c, d}};
}

const RecordedCall *recordedCalls(void)
{
    return calls;
}

int recordedCount(void)
{
    return callCount;
}

void recordNewList(GLuint list, GLenum mode)
{
    // Emptied first, so that this call becomes entry 0.
    callCount = 0;
    record(RECORDED_NEW_LIST, list, mode, 0, 0, 0, 0);
}

void recordEndList(void)
{
    record(RECORDED_END_LIST, 0, 0, 0, 0, 0, 0);
}

void recordMaterial(GLenum face, GLenum pname, const GLfloat *params)
{
    // Four floats are read whatever pname is, so params must point to at least four.
    record(RECORDED_MATERIAL, face, pname, params[0], params[1], params[2], params[3]);
}

void recordBegin(GLenum mode)
{
    record(RECORDED_BEGIN, mode, 0, 0, 0, 0, 0);
}

void recordEnd(void)
{
    record(RECORDED_END, 0, 0, 0, 0, 0, 0);
}

void recordNormal(GLfloat x, GLfloat y, GLfloat z)
{
    record(RECORDED_NORMAL, 0, 0, x, y, z, 0);
}

void recordVertex(GLfloat x, GLfloat y, GLfloat z)
{
    record(RECORDED_VERTEX, 0, 0, x, y, z, 0);
}

void recordRotate(GLfloat angle, GLfloat x, GLfloat y, GLfloat z)
{
    record(RECORDED_ROTATE, 0, 0, angle, x, y, z);
}

void recordTranslate(GLfloat x, GLfloat y, GLfloat z)
{
    record(RECORDED_TRANSLATE, 0, 0, x, y, z, 0);
}

void recordPush(void)
{
    record(RECORDED_PUSH, 0, 0, 0, 0, 0, 0);
}

void recordPop(void)
{
    record(RECORDED_POP, 0, 0, 0, 0, 0, 0);
}
