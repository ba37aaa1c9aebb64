/* The part of OpenGL 1.1 (and GLU) that the viewer's own sources use, on
 * the page: the two matrix stacks, the lights and the material as OpenGL
 * keeps them, and display lists.  A list is compiled as OpenGL would run
 * it, but into one buffer of triangles: the turns and moves inside it are
 * applied to its vertices and normals as they are compiled, and what they
 * leave in effect is kept, so that calling the list draws every triangle
 * in one draw under the matrix current at the call, then leaves that
 * transform on the matrix as OpenGL's replay does.  The script draws and
 * lights with WebGL what this keeps (imports.h).  Every state starts at
 * OpenGL's initial value. */
#include <GL/gl.h>
#include <GL/glu.h>
#include <cmath>

#include "web/imports.h"

/* A matrix as OpenGL keeps one: 16 floats, column by column. */
struct Matrix {
    GLfloat m[16];
};

static const Matrix IDENTITY = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

/* Degrees to radians, as the turns and the perspective take them. */
static const double RADIANS_PER_DEGREE = 3.141592653589793 / 180.0;

/* The stacks' depths, OpenGL 1.1's least: 32 modelview, 2 projection. */
#define MODELVIEW_DEPTH 32
#define PROJECTION_DEPTH 2

static Matrix modelview[MODELVIEW_DEPTH] = {IDENTITY};   /* the modelview stack, its top at modelviewTop */
static int modelviewTop;                                 /* the modelview stack's top */
static Matrix projection[PROJECTION_DEPTH] = {IDENTITY}; /* the projection stack */
static int projectionTop;                                /* the projection stack's top */
static GLenum matrixMode = GL_MODELVIEW;                 /* the stack the matrix calls act on */

/* a = a * b, as OpenGL multiplies the current matrix by another. */
static void multiply(Matrix *a, const Matrix &b)
{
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

/* The upper 3 x 3 of m inverted and transposed: what turns normals. */
static void normalMatrix(const Matrix &m, GLfloat normals[9])
{
    const GLfloat *a = m.m;
    GLfloat c[9] = {a[5] * a[10] - a[6] * a[9], a[6] * a[8] - a[4] * a[10], a[4] * a[9] - a[5] * a[8],
                    a[2] * a[9] - a[1] * a[10], a[0] * a[10] - a[2] * a[8], a[1] * a[8] - a[0] * a[9],
                    a[1] * a[6] - a[2] * a[5],  a[2] * a[4] - a[0] * a[6],  a[0] * a[5] - a[1] * a[4]};
    GLfloat determinant = a[0] * c[0] + a[1] * c[1] + a[2] * c[2]; /* down the first column */
    for (int i = 0; i < 9; ++i)
        normals[i] = c[i] / determinant;
}

/* ---- Lists: the one being compiled, and those compiled. */

/* Room for every list's triangles, in one store. */
#define MAX_VERTICES 32768
#define MAX_INDICES (3 * MAX_VERTICES)
#define MAX_LISTS 4

static GLfloat vertexStore[MAX_VERTICES * 6];  /* position and normal of each vertex, as compiled */
static unsigned short indexStore[MAX_INDICES]; /* three indices a triangle, per list from 0 */
static int vertexCount;                        /* vertices in the store */
static int indexCount;                         /* indices in the store */

/* What a compiled list holds besides its triangles. */
struct List {
    int compiled;        /* 1 once glEndList has closed it */
    int firstVertex;     /* where its vertices begin in the store */
    int firstIndex;      /* where its indices begin */
    Matrix leftInEffect; /* the transform its replay leaves on the matrix */
    int setsDiffuse;     /* 1 where it sets the material's diffuse colour */
    GLfloat diffuse[4];  /* that colour */
};

static List lists[MAX_LISTS + 1];              /* by name, 1 to MAX_LISTS */
static GLuint compiling;                       /* the list being compiled, or 0 */
static Matrix listStack[MODELVIEW_DEPTH];      /* its own turns and moves, from the identity */
static int listTop;                            /* that stack's top */
static GLfloat listNormals[9];                 /* the normal matrix of that stack's top */
static int listNormalsStale = 1;               /* 1 when the top has changed since listNormals */
static GLfloat normal[3] = {0.0f, 0.0f, 1.0f}; /* the current normal */
static GLenum primitive;                       /* what glBegin began */
static int primitiveFirst;                     /* its first vertex in the store */

/* The matrix the calls act on now: inside a list, the list's own. */
static Matrix *current(void)
{
    if (compiling) {
        listNormalsStale = 1; /* the caller changes it */
        return &listStack[listTop];
    }
    return matrixMode == GL_MODELVIEW ? &modelview[modelviewTop] : &projection[projectionTop];
}

void glNewList(GLuint list, GLenum)
{
    if (list < 1 || list > MAX_LISTS)
        return;
    compiling = list;
    List *made = &lists[list];
    *made = List{0, vertexCount, indexCount, IDENTITY, 0, {0, 0, 0, 0}};
    listStack[0] = IDENTITY;
    listTop = 0;
    listNormalsStale = 1;
}

void glEndList(void)
{
    List *made = &lists[compiling];
    made->leftInEffect = listStack[listTop];
    made->compiled = 1;
    webglList(compiling, vertexStore + made->firstVertex * 6, vertexCount - made->firstVertex,
              indexStore + made->firstIndex, indexCount - made->firstIndex);
    compiling = 0;
}

void glBegin(GLenum mode)
{
    primitive = mode;
    primitiveFirst = vertexCount;
}

/* Adds triangle (a, b, c), by vertex numbers in the store. */
static void triangle(int a, int b, int c)
{
    if (indexCount + 3 > MAX_INDICES)
        return;
    int first = lists[compiling].firstVertex;
    indexStore[indexCount++] = (unsigned short)(a - first);
    indexStore[indexCount++] = (unsigned short)(b - first);
    indexStore[indexCount++] = (unsigned short)(c - first);
}

void glVertex3f(GLfloat x, GLfloat y, GLfloat z)
{
    if (!compiling || vertexCount >= MAX_VERTICES)
        return;
    const GLfloat *m = listStack[listTop].m;
    if (listNormalsStale) {
        normalMatrix(listStack[listTop], listNormals);
        listNormalsStale = 0;
    }
    const GLfloat *turn = listNormals;
    GLfloat *vertex = vertexStore + vertexCount * 6;
    for (int row = 0; row < 3; ++row) {
        vertex[row] = m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row];
        vertex[3 + row] = turn[row] * normal[0] + turn[3 + row] * normal[1] + turn[6 + row] * normal[2];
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

void glEnd(void)
{
}

void glNormal3f(GLfloat x, GLfloat y, GLfloat z)
{
    normal[0] = x, normal[1] = y, normal[2] = z;
}

/* ---- Matrices */

void glMatrixMode(GLenum mode)
{
    matrixMode = mode;
}

void glPushMatrix(void)
{
    if (compiling) {
        if (listTop + 1 < MODELVIEW_DEPTH)
            listStack[listTop + 1] = listStack[listTop], ++listTop;
        listNormalsStale = 1;
    } else if (matrixMode == GL_MODELVIEW && modelviewTop + 1 < MODELVIEW_DEPTH) {
        modelview[modelviewTop + 1] = modelview[modelviewTop], ++modelviewTop;
    } else if (matrixMode == GL_PROJECTION && projectionTop + 1 < PROJECTION_DEPTH) {
        projection[projectionTop + 1] = projection[projectionTop], ++projectionTop;
    }
}

void glPopMatrix(void)
{
    if (compiling) {
        if (listTop > 0)
            --listTop;
        listNormalsStale = 1;
    } else if (matrixMode == GL_MODELVIEW && modelviewTop > 0) {
        --modelviewTop;
    } else if (matrixMode == GL_PROJECTION && projectionTop > 0) {
        --projectionTop;
    }
}

void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z)
{
    double length = sqrt((double)x * x + (double)y * y + (double)z * z);
    if (length == 0.0)
        return;
    double radians = angle * RADIANS_PER_DEGREE, c = cos(radians), s = sin(radians);
    double ux = x / length, uy = y / length, uz = z / length;
    Matrix turn = {{(GLfloat)(ux * ux * (1 - c) + c), (GLfloat)(uy * ux * (1 - c) + uz * s),
                    (GLfloat)(ux * uz * (1 - c) - uy * s), 0, (GLfloat)(ux * uy * (1 - c) - uz * s),
                    (GLfloat)(uy * uy * (1 - c) + c), (GLfloat)(uy * uz * (1 - c) + ux * s), 0,
                    (GLfloat)(ux * uz * (1 - c) + uy * s), (GLfloat)(uy * uz * (1 - c) - ux * s),
                    (GLfloat)(uz * uz * (1 - c) + c), 0, 0, 0, 0, 1}};
    multiply(current(), turn);
}

void glTranslatef(GLfloat x, GLfloat y, GLfloat z)
{
    Matrix move = IDENTITY;
    move.m[12] = x, move.m[13] = y, move.m[14] = z;
    multiply(current(), move);
}

void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar)
{
    double f = 1.0 / tan(fovy * 0.5 * RADIANS_PER_DEGREE), depth = zNear - zFar;
    Matrix perspective = {{(GLfloat)(f / aspect), 0, 0, 0, 0, (GLfloat)f, 0, 0, 0, 0,
                           (GLfloat)((zFar + zNear) / depth), -1, 0, 0, (GLfloat)(2.0 * zFar * zNear / depth),
                           0}};
    multiply(current(), perspective);
}

void gluLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centreX, GLdouble centreY,
               GLdouble centreZ, GLdouble upX, GLdouble upY, GLdouble upZ)
{
    double f[3] = {centreX - eyeX, centreY - eyeY, centreZ - eyeZ};
    double length = sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    for (double &component : f)
        component /= length;
    double s[3] = {f[1] * upZ - f[2] * upY, f[2] * upX - f[0] * upZ, f[0] * upY - f[1] * upX};
    length = sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
    for (double &component : s)
        component /= length;
    double u[3] = {s[1] * f[2] - s[2] * f[1], s[2] * f[0] - s[0] * f[2], s[0] * f[1] - s[1] * f[0]};
    Matrix look = {{(GLfloat)s[0], (GLfloat)u[0], (GLfloat)-f[0], 0, (GLfloat)s[1], (GLfloat)u[1],
                    (GLfloat)-f[1], 0, (GLfloat)s[2], (GLfloat)u[2], (GLfloat)-f[2], 0, 0, 0, 0, 1}};
    multiply(current(), look);
    glTranslatef((GLfloat)-eyeX, (GLfloat)-eyeY, (GLfloat)-eyeZ);
}

/* ---- Lights and material, at OpenGL's initial values */

/* One light, as OpenGL keeps it. */
struct Light {
    int enabled;
    GLfloat position[4]; /* in eye coordinates, as the modelview placed it */
    GLfloat ambient[4];
    GLfloat diffuse[4];
    GLfloat attenuation[3]; /* constant, linear, quadratic */
};

static Light lights[2] = {
    {0, {0, 0, 1, 0}, {0, 0, 0, 1}, {1, 1, 1, 1}, {1, 0, 0}},
    {0, {0, 0, 1, 0}, {0, 0, 0, 1}, {0, 0, 0, 1}, {1, 0, 0}},
};                                                            /* light 0 and light 1 */
static GLfloat sceneAmbient[4] = {0.2f, 0.2f, 0.2f, 1.0f};    /* the light model's ambient light */
static GLfloat materialAmbient[4] = {0.2f, 0.2f, 0.2f, 1.0f}; /* the front material's */
static GLfloat materialDiffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
static GLfloat materialEmission[4] = {0.0f, 0.0f, 0.0f, 1.0f};
static int lighting;  /* GL_LIGHTING */
static int depthTest; /* GL_DEPTH_TEST */

static Light *light(GLenum which)
{
    return which == GL_LIGHT0 ? &lights[0] : which == GL_LIGHT1 ? &lights[1] : nullptr;
}

static void copy(GLfloat *to, const GLfloat *from, int count)
{
    for (int i = 0; i < count; ++i)
        to[i] = from[i];
}

void glLightfv(GLenum which, GLenum name, const GLfloat *values)
{
    Light *lit = light(which);
    if (!lit)
        return;
    if (name == GL_POSITION) { /* placed by the modelview matrix of now */
        const GLfloat *m = modelview[modelviewTop].m;
        for (int row = 0; row < 4; ++row)
            lit->position[row] = m[row] * values[0] + m[4 + row] * values[1] + m[8 + row] * values[2] +
                                 m[12 + row] * values[3];
    } else if (name == GL_AMBIENT) {
        copy(lit->ambient, values, 4);
    } else if (name == GL_DIFFUSE) {
        copy(lit->diffuse, values, 4);
    }
}

void glLightf(GLenum which, GLenum name, GLfloat value)
{
    Light *lit = light(which);
    if (lit && name >= GL_CONSTANT_ATTENUATION && name <= GL_QUADRATIC_ATTENUATION)
        lit->attenuation[name - GL_CONSTANT_ATTENUATION] = value;
}

/* A local viewer changes only specular light, which no material here has. */
void glLightModeli(GLenum, GLint)
{
}

void glMaterialfv(GLenum, GLenum name, const GLfloat *values)
{
    if (compiling && name == GL_DIFFUSE) {
        lists[compiling].setsDiffuse = 1;
        copy(lists[compiling].diffuse, values, 4);
    } else if (name == GL_DIFFUSE) {
        copy(materialDiffuse, values, 4);
    } else if (name == GL_AMBIENT) {
        copy(materialAmbient, values, 4);
    } else if (name == GL_EMISSION) {
        copy(materialEmission, values, 4);
    }
}

void glEnable(GLenum capability)
{
    if (capability == GL_LIGHTING)
        lighting = 1;
    else if (capability == GL_DEPTH_TEST)
        depthTest = 1;
    else if (light(capability))
        light(capability)->enabled = 1;
}

void glClear(GLbitfield mask)
{
    webglClear(mask, depthTest);
}

void glCallList(GLuint list)
{
    if (list < 1 || list > MAX_LISTS || !lists[list].compiled)
        return;
    const List &called = lists[list];
    if (called.setsDiffuse)
        copy(materialDiffuse, called.diffuse, 4);
    Matrix *now = &modelview[modelviewTop];
    GLfloat normals[9];
    normalMatrix(*now, normals);
    webglDraw(list, now->m, projection[projectionTop].m, normals, sceneAmbient, materialAmbient,
              materialDiffuse, materialEmission, lighting, lights[0].enabled, lights[0].position,
              lights[0].ambient, lights[0].diffuse, lights[0].attenuation, lights[1].enabled,
              lights[1].position, lights[1].ambient, lights[1].diffuse, lights[1].attenuation);
    multiply(now, called.leftInEffect);
}
