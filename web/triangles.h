/* Display lists flattened into triangles, as the page draws them: a list's
 * quad strips and triangle fans become indexed triangles in one store, each
 * vertex placed and each normal turned by the turns and moves the list has
 * made so far, from the identity.  The page's GL (gl11.cpp) compiles its
 * lists with it, and the benchmarks' one-buffer peer (bench/vbo_peer.cpp)
 * flattens the recorded mug with it, so that both draw the same triangles.
 * A list that outgrows the store ends the program with a message: it is
 * never drawn in part. */
#ifndef VESSORA_WEB_TRIANGLES_H
#define VESSORA_WEB_TRIANGLES_H

#include <GL/gl.h>

#include "web/matrix.h"

/* A flattened list: where its vertices (six floats each, position then
   normal) and indices (three a triangle, from its first vertex) lie in the
   store, and how many of each. */
struct Triangles {
    const GLfloat *vertices;
    int vertexCount;
    const unsigned short *indices;
    int indexCount;
};

/* Empties the store: the lists flattened before are gone. */
void clearTriangles(void);

/* Starts a list, its own matrix the identity. */
void startTriangles(void);

/* The list's own matrix, for the caller to turn or move. */
Matrix *trianglesMatrix(void);

/* Pushes and pops the list's own matrix stack. */
void pushTrianglesMatrix(void);
void popTrianglesMatrix(void);

/* Begins a primitive (GL_TRIANGLE_FAN or GL_QUAD_STRIP). */
void beginTriangles(GLenum mode);

/* The normal the next vertices take. */
void trianglesNormal(GLfloat x, GLfloat y, GLfloat z);

/* One vertex of the primitive begun, placed by the list's own matrix. */
void trianglesVertex(GLfloat x, GLfloat y, GLfloat z);

/* Ends the list: what it added to the store. */
Triangles endTriangles(void);

#endif
