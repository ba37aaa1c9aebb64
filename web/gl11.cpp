/* The part of OpenGL 1.1 (and GLU) that the viewer's own sources use, on
 * the page: the two matrix stacks, the lights and the material as OpenGL
 * keeps them, and display lists.  A list is compiled as OpenGL would run
 * it, but into one buffer of triangles (triangles.h): the turns and moves
 * inside it are applied to its vertices and normals as they are compiled,
 * and what they leave in effect is kept, so that calling the list draws
 * every triangle in one draw under the matrix current at the call, then
 * leaves that transform on the matrix as OpenGL's replay does.  The script
 * draws and lights with WebGL what this keeps (imports.h).  Every state
 * starts at OpenGL's initial value. */
#include <GL/gl.h>
#include <GL/glu.h>
#include <cmath>

#include "web/imports.h"
#include "web/matrix.h"
#include "web/triangles.h"

/* The stacks' depths, OpenGL 1.1's least: 32 modelview, 2 projection. */
#define MODELVIEW_DEPTH 32
#define PROJECTION_DEPTH 2

static Matrix modelview[MODELVIEW_DEPTH] = {IDENTITY};   /* each pushed modelview matrix, the current last */
static int modelviewTop;                                 /* where the current modelview matrix lies in it */
static Matrix projection[PROJECTION_DEPTH] = {IDENTITY}; /* each pushed projection matrix, the current last */
static int projectionTop;                                /* where the current projection matrix lies in it */
static GLenum matrixMode = GL_MODELVIEW;                 /* the stack the matrix calls act on */

/* ---- Lists: the one being compiled, and those compiled. */

#define MAX_LISTS 4

/* What a compiled list holds besides its triangles. */
struct List {
    int compiled;        /* 1 once glEndList has closed it */
    Matrix leftInEffect; /* the transform its replay leaves on the matrix */
    int setsDiffuse;     /* 1 where it sets the material's diffuse colour */
    GLfloat diffuse[4];  /* that colour */
};

static List lists[MAX_LISTS + 1]; /* by name, 1 to MAX_LISTS */
static GLuint compiling;          /* the list being compiled, or 0 */

/* The matrix the calls act on now: inside a list, the list's own. */
static Matrix *current(void)
{
    if (compiling)
        return trianglesMatrix();
    return matrixMode == GL_MODELVIEW ? &modelview[modelviewTop] : &projection[projectionTop];
}

void glNewList(GLuint list, GLenum)
{
    if (list < 1 || list > MAX_LISTS)
        return;
    compiling = list;
    lists[list] = List{0, IDENTITY, 0, {0, 0, 0, 0}};
    startTriangles();
}

void glEndList(void)
{
    List *made = &lists[compiling];
    made->leftInEffect = *trianglesMatrix();
    made->compiled = 1;
    Triangles flat = endTriangles();
    webglList(compiling, flat.vertices, flat.vertexCount, flat.indices, flat.indexCount);
    compiling = 0;
}

void glBegin(GLenum mode)
{
    beginTriangles(mode);
}

void glVertex3f(GLfloat x, GLfloat y, GLfloat z)
{
    if (compiling)
        trianglesVertex(x, y, z);
}

void glEnd(void)
{
}

void glNormal3f(GLfloat x, GLfloat y, GLfloat z)
{
    trianglesNormal(x, y, z);
}

/* ---- Matrices */

void glMatrixMode(GLenum mode)
{
    matrixMode = mode;
}

void glPushMatrix(void)
{
    if (compiling) {
        pushTrianglesMatrix();
    } else if (matrixMode == GL_MODELVIEW && modelviewTop + 1 < MODELVIEW_DEPTH) {
        modelview[modelviewTop + 1] = modelview[modelviewTop], ++modelviewTop;
    } else if (matrixMode == GL_PROJECTION && projectionTop + 1 < PROJECTION_DEPTH) {
        projection[projectionTop + 1] = projection[projectionTop], ++projectionTop;
    }
}

void glPopMatrix(void)
{
    if (compiling) {
        popTrianglesMatrix();
    } else if (matrixMode == GL_MODELVIEW && modelviewTop > 0) {
        --modelviewTop;
    } else if (matrixMode == GL_PROJECTION && projectionTop > 0) {
        --projectionTop;
    }
}

void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z)
{
    multiply(current(), rotation(angle, x, y, z));
}

void glTranslatef(GLfloat x, GLfloat y, GLfloat z)
{
    multiply(current(), translation(x, y, z));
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

/* What the lists are drawn under, but for the matrices, which glCallList
   takes from the stacks: the light model's ambient light, the front
   material's colours, GL_LIGHTING, and light 0 and light 1. */
static FrameState frame = {{},
                           {},
                           {},
                           {0.2f, 0.2f, 0.2f, 1.0f},
                           {0.2f, 0.2f, 0.2f, 1.0f},
                           {0.8f, 0.8f, 0.8f, 1.0f},
                           {0.0f, 0.0f, 0.0f, 1.0f},
                           0,
                           {{0, {0, 0, 1, 0}, {0, 0, 0, 1}, {1, 1, 1, 1}, {1, 0, 0}},
                            {0, {0, 0, 1, 0}, {0, 0, 0, 1}, {0, 0, 0, 1}, {1, 0, 0}}}};
static int depthTest; /* 1 once GL_DEPTH_TEST is enabled: each clear turns WebGL's on with it */

static FrameLight *light(GLenum which)
{
    return which == GL_LIGHT0 ? &frame.lights[0] : which == GL_LIGHT1 ? &frame.lights[1] : nullptr;
}

static void copy(GLfloat *to, const GLfloat *from, int count)
{
    for (int i = 0; i < count; ++i)
        to[i] = from[i];
}

void glLightfv(GLenum which, GLenum name, const GLfloat *values)
{
    FrameLight *lit = light(which);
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
    FrameLight *lit = light(which);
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
        copy(frame.materialDiffuse, values, 4);
    } else if (name == GL_AMBIENT) {
        copy(frame.materialAmbient, values, 4);
    } else if (name == GL_EMISSION) {
        copy(frame.materialEmission, values, 4);
    }
}

void glEnable(GLenum capability)
{
    if (capability == GL_LIGHTING)
        frame.lighting = 1;
    else if (capability == GL_DEPTH_TEST)
        depthTest = 1;
    else if (light(capability))
        light(capability)->on = 1;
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
        copy(frame.materialDiffuse, called.diffuse, 4);
    Matrix *now = &modelview[modelviewTop];
    copy(frame.modelview, now->m, 16);
    copy(frame.projection, projection[projectionTop].m, 16);
    normalMatrix(*now, frame.normals);
    webglDraw(list, &frame);
    multiply(now, called.leftInEffect);
}
