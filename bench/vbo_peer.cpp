// The limit a frame of the viewer is measured against: the same 19,982
// vertices with the same normals, already placed, drawn from one vertex
// buffer object under the same lights, view and window.
// The quad strips and fans become indexed triangles, drawn in one call.
//   vbo_peer frames N   prints the median of N frames after a view change
//                       (view, clear, draw, swap, glFinish), milliseconds
//   vbo_peer show       draws the mug and waits, for a screenshot
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glut.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "model/dimensions.h"
#include "app/scene.h"
#include "app/view.h"
#include "bench/bench_window.h"
#include "model/mug.h"
#include "tests/recorder/recorded_gl.h"

static const int MAX_VERTICES = 20000;
static const int MAX_PRIMITIVES = 400;
static const int MAX_INDICES = 6 * MAX_VERTICES;

/* The recorded mug: positions and normals by vertex, and the primitives. */
static GLfloat positions[MAX_VERTICES][3];
static GLfloat normals[MAX_VERTICES][3];
static int vertexCount;
static GLenum primitiveMode[MAX_PRIMITIVES];
static GLint primitiveFirst[MAX_PRIMITIVES];
static GLsizei primitiveCount[MAX_PRIMITIVES];
static int primitives;
/* The same primitives as one list of triangles over those vertices. */
static GLuint triangles[MAX_INDICES];
static int indexCount;

/* The list's matrix stack while recording, column-major as GL keeps it. */
static double matrices[4][16];
static int depth;
static GLfloat normal[3]; /* the current normal, as given */

static double *current(void)
{
    return matrices[depth];
}

/* current <- current * m, m given column by column */
static void multiply(const double m[4][4])
{
    double product[16];
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += current()[k * 4 + row] * m[column][k];
            product[column * 4 + row] = sum;
        }
    memcpy(current(), product, sizeof product);
}

static void startList(void)
{
    static const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    depth = 0;
    memcpy(current(), identity, sizeof identity);
}

static void begin(GLenum mode)
{
    primitiveMode[primitives] = mode;
    primitiveFirst[primitives] = vertexCount;
}

static void end(void)
{
    primitiveCount[primitives] = vertexCount - primitiveFirst[primitives];
    ++primitives;
}

static void vertex(const GLfloat *xyz)
{
    const double *m = current();
    for (int row = 0; row < 3; ++row) {
        positions[vertexCount][row] =
            (float)(m[row] * xyz[0] + m[4 + row] * xyz[1] + m[8 + row] * xyz[2] + m[12 + row]);
        /* Only turns and shifts are in the list: the normal turns with it. */
        normals[vertexCount][row] =
            (float)(m[row] * normal[0] + m[4 + row] * normal[1] + m[8 + row] * normal[2]);
    }
    ++vertexCount;
}

static void rotate(GLfloat angle, GLfloat x, GLfloat y, GLfloat z)
{
    double a = angle * M_PI / 180.0, c = cos(a), s = sin(a);
    double length = sqrt((double)x * x + (double)y * y + (double)z * z);
    double u = x / length, v = y / length, w = z / length;
    /* The turn about (u, v, w), column by column, as glRotate defines it. */
    const double r[4][4] = {{u * u * (1 - c) + c, v * u * (1 - c) + w * s, w * u * (1 - c) - v * s, 0},
                            {u * v * (1 - c) - w * s, v * v * (1 - c) + c, w * v * (1 - c) + u * s, 0},
                            {u * w * (1 - c) + v * s, v * w * (1 - c) - u * s, w * w * (1 - c) + c, 0},
                            {0, 0, 0, 1}};
    multiply(r);
}

static void translate(const GLfloat *xyz)
{
    const double t[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {xyz[0], xyz[1], xyz[2], 1}};
    multiply(t);
}

/* Places every recorded vertex and normal by the matrix commands around it
   in the list, and sets the material the list sets. */
static void placeRecorded(void)
{
    const RecordedCall *calls = recordedCalls();
    for (int i = 0; i < recordedCount(); ++i) {
        const GLfloat *a = calls[i].args;
        switch (calls[i].name) {
        case RECORDED_NEW_LIST:
            startList();
            break;
        case RECORDED_MATERIAL:
            glMaterialfv(calls[i].enums[0], calls[i].enums[1], a);
            break;
        case RECORDED_BEGIN:
            begin(calls[i].enums[0]);
            break;
        case RECORDED_END:
            end();
            break;
        case RECORDED_NORMAL:
            memcpy(normal, a, sizeof normal);
            break;
        case RECORDED_VERTEX:
            vertex(a);
            break;
        case RECORDED_ROTATE:
            rotate(a[0], a[1], a[2], a[3]);
            break;
        case RECORDED_TRANSLATE:
            translate(a);
            break;
        case RECORDED_PUSH:
            memcpy(matrices[depth + 1], matrices[depth], sizeof matrices[0]);
            ++depth;
            break;
        case RECORDED_POP:
            --depth;
            break;
        case RECORDED_END_LIST:
            break;
        }
    }
}

/* Turns every quad strip and fan into triangles over the same vertices,
   each triangle wound as the primitive winds it. */
static void triangulate(void)
{
    for (int k = 0; k < primitives; ++k) {
        GLuint first = primitiveFirst[k], count = primitiveCount[k];
        for (GLuint i = 1; i + 1 < count; ++i) {
            const GLuint fan[3] = {first, first + i, first + i + 1};
            const GLuint strip[6] = {first + i - 1, first + i,     first + i + 1,
                                     first + i,     first + i + 2, first + i + 1};
            if (primitiveMode[k] == GL_TRIANGLE_FAN) {
                memcpy(triangles + indexCount, fan, sizeof fan);
                indexCount += 3;
            } else if (i % 2 == 1 && i + 2 < count) {
                memcpy(triangles + indexCount, strip, sizeof strip);
                indexCount += 6;
            }
        }
    }
}

/* Puts the recorded mug into one buffer object, positions then normals,
   and its triangles into an index buffer. */
static void uploadMug(void)
{
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, sizeof positions + sizeof normals, nullptr, GL_STATIC_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof positions, positions);
    glBufferSubData(GL_ARRAY_BUFFER, sizeof positions, sizeof normals, normals);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indexCount * sizeof triangles[0], triangles, GL_STATIC_DRAW);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, (const void *)0);
    glNormalPointer(GL_FLOAT, 0, (const void *)sizeof positions);
}

/* The whole mug in one call. */
static void drawMug(void)
{
    glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, (const void *)0);
}

static void frame(void)
{
    applyView();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawMug();
    glutSwapBuffers();
}

static void frameAndFinish(void)
{
    frame();
    glFinish();
}

int main(int argc, char **argv)
{
    openBenchWindow(&argc, argv);
    thickness = 2.0f, radius = 8.0f, height = 20.0f;
    buildMugList(); /* recorded */
    placeRecorded();
    setUpScene();
    triangulate();
    uploadMug();
    if (argc == 3 && strcmp(argv[1], "frames") == 0) {
        fprintf(stderr, "vbo_peer: %d vertices, %d triangles\n", vertexCount, indexCount / 3);
        frameAndFinish();
        printf("%.4f\n", medianMs(frameAndFinish, atoi(argv[2])));
    } else if (argc == 2 && strcmp(argv[1], "show") == 0) {
        glutDisplayFunc(frame);
        glutPostRedisplay();
        glutMainLoop();
    } else {
        fprintf(stderr, "usage: vbo_peer frames N | show\n");
        return 2;
    }
    return 0;
}
