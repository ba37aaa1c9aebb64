/* 4 x 4 matrices as OpenGL 1.1 keeps and builds them, in single precision:
   the page's matrix stacks (gl11.cpp) and a list's own (triangles.cpp). */
#ifndef VESSORA_WEB_MATRIX_H
#define VESSORA_WEB_MATRIX_H

#include <GL/gl.h>

/* A matrix as OpenGL keeps one: 16 floats, column by column. */
struct Matrix {
    GLfloat m[16];
};

inline constexpr Matrix IDENTITY = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

/* a = a * b, as OpenGL multiplies the current matrix by another. */
void multiply(Matrix *a, const Matrix &b);

/* The turn glRotatef makes: angle degrees about (x, y, z); the identity
   about an axis of length 0. */
Matrix rotation(GLfloat angle, GLfloat x, GLfloat y, GLfloat z);

/* The move glTranslatef makes. */
Matrix translation(GLfloat x, GLfloat y, GLfloat z);

/* The upper 3 x 3 of m inverted and transposed: what turns normals. */
void normalMatrix(const Matrix &m, GLfloat normals[9]);

/* Degrees to radians, as the turns and the perspective take them. */
constexpr double RADIANS_PER_DEGREE = 3.141592653589793 / 180.0;

#endif
