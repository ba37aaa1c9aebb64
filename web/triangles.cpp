/* Display lists flattened into triangles (triangles.h). */
#include "web/triangles.h"

#include <cstdio>
#include <cstdlib>

/* The store's room: enough for every list the page compiles (the largest
   mug has about 20,000 vertices), and never more vertices than a list's
   16-bit indices can reach. */
#ifndef TRIANGLES_VERTEX_ROOM
#define TRIANGLES_VERTEX_ROOM 32768
#endif
#define TRIANGLES_INDEX_ROOM (3 * TRIANGLES_VERTEX_ROOM)
static_assert(TRIANGLES_VERTEX_ROOM <= 65536, "a list's indices are 16 bits wide");
/* The list's own matrix stack's depth, OpenGL 1.1's least. */
#define TRIANGLES_STACK_DEPTH 32

static GLfloat vertexStore[TRIANGLES_VERTEX_ROOM * 6];  /* position and normal of each vertex, as placed */
static unsigned short indexStore[TRIANGLES_INDEX_ROOM]; /* three indices a triangle, per list from 0 */
static int vertexCount;                                 /* vertices in the store */
static int indexCount;                                  /* indices in the store */
static int listFirstVertex;                             /* the list's first vertex in the store */
static int listFirstIndex;                              /* its first index */
static Matrix stack[TRIANGLES_STACK_DEPTH];    /* the list's own turns and moves, from the identity */
static int top;                                /* where the current matrix lies in stack */
static GLfloat normals[9];                     /* the normal matrix of that stack's top */
static int normalsStale = 1;                   /* 1 when the top may have changed since normals */
static GLfloat normal[3] = {0.0f, 0.0f, 1.0f}; /* the current normal */
static GLenum primitive;                       /* what beginTriangles began */
static int primitiveFirst;                     /* its first vertex in the store */

/* The end of a list that does not fit: said, and the program ended. */
[[noreturn]] static void storeFull(const char *message)
{
    fputs(message, stderr);
    abort();
}

void clearTriangles(void)
{
    vertexCount = indexCount = 0;
}

void startTriangles(void)
{
    listFirstVertex = vertexCount;
    listFirstIndex = indexCount;
    stack[0] = IDENTITY;
    top = 0;
    normalsStale = 1;
}

Matrix *trianglesMatrix(void)
{
    normalsStale = 1; /* the caller changes it */
    return &stack[top];
}

void pushTrianglesMatrix(void)
{
    if (top + 1 < TRIANGLES_STACK_DEPTH)
        stack[top + 1] = stack[top], ++top;
    normalsStale = 1;
}

void popTrianglesMatrix(void)
{
    if (top > 0)
        --top;
    normalsStale = 1;
}

void beginTriangles(GLenum mode)
{
    primitive = mode;
    primitiveFirst = vertexCount;
}

void trianglesNormal(GLfloat x, GLfloat y, GLfloat z)
{
    normal[0] = x, normal[1] = y, normal[2] = z;
}

/* Adds triangle (a, b, c), by vertex numbers in the store. */
static void triangle(int a, int b, int c)
{
    if (indexCount + 3 > TRIANGLES_INDEX_ROOM)
        storeFull("vessora: a list has more triangles than the store of triangles has room for\n");
    indexStore[indexCount++] = (unsigned short)(a - listFirstVertex);
    indexStore[indexCount++] = (unsigned short)(b - listFirstVertex);
    indexStore[indexCount++] = (unsigned short)(c - listFirstVertex);
}

void trianglesVertex(GLfloat x, GLfloat y, GLfloat z)
{
    if (vertexCount >= TRIANGLES_VERTEX_ROOM)
        storeFull("vessora: a list has more vertices than the store of triangles has room for\n");
    const GLfloat *m = stack[top].m;
    if (normalsStale) {
        normalMatrix(stack[top], normals);
        normalsStale = 0;
    }
    GLfloat *vertex = vertexStore + vertexCount * 6;
    for (int row = 0; row < 3; ++row) {
        vertex[row] = m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row];
        vertex[3 + row] =
            normals[row] * normal[0] + normals[3 + row] * normal[1] + normals[6 + row] * normal[2];
    }
    int n = ++vertexCount - primitiveFirst; /* this vertex's number in the primitive, from 1 */
    int last = vertexCount - 1;
    if (primitive == GL_TRIANGLE_FAN && n >= 3)
        triangle(primitiveFirst, last - 1, last);
    if (primitive == GL_QUAD_STRIP && n >= 4 &&
        n % 2 == 0) { /* quad (a, b, d, c) of a pair and the one before */
        triangle(last - 3, last - 2, last);
        triangle(last - 3, last, last - 1);
    }
}

Triangles endTriangles(void)
{
    return {vertexStore + listFirstVertex * 6, vertexCount - listFirstVertex, indexStore + listFirstIndex,
            indexCount - listFirstIndex};
}
