/* 4 x 4 matrices as OpenGL 1.1 builds them (matrix.h). */
#include "web/matrix.h"

#include <cmath>

void multiply(Matrix *a, const Matrix &b)
{
    // Built apart from a, since each entry of a column needs a whole row of the old a; this also
    // lets b be the same matrix as a.
    Matrix product;
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) {
            GLfloat sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a->m[k * 4 + row] * b.m[column * 4 + k];
            product.m[column * 4 + row] = sum;
        }
    *a = product;
}

Matrix rotation(GLfloat angle, GLfloat x, GLfloat y, GLfloat z)
{
    // The axis may have any length but 0, as it is divided by its length below. A turn of 90
    // degrees about (0, 0, 2) has c = 0 and s = 1, so m[1] = 1 and m[4] = -1: x turns to y.
    double length = sqrt((double)x * x + (double)y * y + (double)z * z);
    if (length == 0.0)
        return IDENTITY;
    double radians = angle * RADIANS_PER_DEGREE, c = cos(radians), s = sin(radians);
    double ux = x / length, uy = y / length, uz = z / length;
    return {{(GLfloat)(ux * ux * (1 - c) + c), (GLfloat)(uy * ux * (1 - c) + uz * s),
             (GLfloat)(ux * uz * (1 - c) - uy * s), 0, (GLfloat)(ux * uy * (1 - c) - uz * s),
             (GLfloat)(uy * uy * (1 - c) + c), (GLfloat)(uy * uz * (1 - c) + ux * s), 0,
             (GLfloat)(ux * uz * (1 - c) + uy * s), (GLfloat)(uy * uz * (1 - c) - ux * s),
             (GLfloat)(uz * uz * (1 - c) + c), 0, 0, 0, 0, 1}};
}

Matrix translation(GLfloat x, GLfloat y, GLfloat z)
{
    Matrix move = IDENTITY;
    // The fourth column, which is added to a point whose w is 1.
    move.m[12] = x, move.m[13] = y, move.m[14] = z;
    return move;
}

void normalMatrix(const Matrix &m, GLfloat normals[9])
{
    const GLfloat *a = m.m;
    // Cofactors, stored column by column like m, so dividing by the determinant gives the inverse
    // already transposed. A stretch of 2 along x gives cofactors 1, 2, 2 on the diagonal and
    // determinant 2, hence 0.5, 1, 1.
    GLfloat c[9] = {a[5] * a[10] - a[6] * a[9], a[6] * a[8] - a[4] * a[10], a[4] * a[9] - a[5] * a[8],
                    a[2] * a[9] - a[1] * a[10], a[0] * a[10] - a[2] * a[8], a[1] * a[8] - a[0] * a[9],
                    a[1] * a[6] - a[2] * a[5],  a[2] * a[4] - a[0] * a[6],  a[0] * a[5] - a[1] * a[4]};
    GLfloat determinant = a[0] * c[0] + a[1] * c[1] + a[2] * c[2]; /* down the first column */
    for (int i = 0; i < 9; ++i)
        normals[i] = c[i] / determinant;
}
