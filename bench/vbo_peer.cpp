// The limit a frame of the viewer is measured against: the same 19,982
// vertices with the same normals, already placed, drawn from one vertex
// buffer object under the same lights, view and window.
// The quad strips and fans become indexed triangles, flattened as the web
// page flattens its list (web/triangles.h), drawn in one call.
//   vbo_peer frames N   prints the median of N frames after a view change
//                       (view, clear, draw, swap, glFinish), milliseconds
//   vbo_peer show       draws the mug and waits, for a screenshot
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glut.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "model/dimensions.h"
#include "app/scene.h"
#include "app/view.h"
#include "bench/bench_window.h"
#include "model/measures.h"
#include "model/mug.h"
#include "recorder/recorded_triangles.h"
#include "web/matrix.h"
#include "web/triangles.h"

/* The recorded mug, flattened as the web page flattens its list. */
static Triangles mug;

/* Puts the flattened mug into one buffer object, position and normal by
   vertex, and its triangles into an index buffer. */
static void uploadMug(void)
{
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, mug.vertexCount * 6 * sizeof(GLfloat), mug.vertices, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, mug.indexCount * sizeof mug.indices[0], mug.indices,
                 GL_STATIC_DRAW);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, 6 * sizeof(GLfloat), (const void *)0);
    glNormalPointer(GL_FLOAT, 6 * sizeof(GLfloat), (const void *)(3 * sizeof(GLfloat)));
}

/* The whole mug in one call. */
static void drawMug(void)
{
    glDrawElements(GL_TRIANGLES, mug.indexCount, GL_UNSIGNED_SHORT, (const void *)0);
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
    mug = flattenRecordedList();
    glMaterialfv(GL_FRONT, GL_DIFFUSE, MUG_COLOUR); /* the list's own material */
    setUpScene();
    uploadMug();
    if (argc == 3 && strcmp(argv[1], "frames") == 0) {
        fprintf(stderr, "vbo_peer: %d vertices, %d triangles\n", mug.vertexCount, mug.indexCount / 3);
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
