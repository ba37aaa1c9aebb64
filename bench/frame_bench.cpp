// The viewer's own code timed in a real GLUT window rendered by the
// machine's OpenGL; prints one median in milliseconds.
//   frame_bench build T R H N   compiling the mug's list for those dimensions
//   frame_bench frames N        one frame after a view change: display (its
//                               clear, list call and swap), then glFinish
//   frame_bench info            the OpenGL renderer and version instead
#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "model/dimensions.h"
#include "app/scene.h"
#include "app/view.h"
#include "bench/bench_window.h"
#include "model/mug.h"

static void frameAfterViewChange(void)
{
    viewChanged = 1.0f; // as after an input event
    display();
    glFinish();
}

static void buildAndFinish(void)
{
    buildMugList(); // replaces list 1 each time
    glFinish();
}

int main(int argc, char **argv)
{
    openBenchWindow(&argc, argv);
    if (argc == 6 && strcmp(argv[1], "build") == 0) {
        thickness = atof(argv[2]), radius = atof(argv[3]), height = atof(argv[4]);
        printf("%.4f\n", medianMs(buildAndFinish, atoi(argv[5])));
    } else if (argc == 3 && strcmp(argv[1], "frames") == 0) {
        thickness = 2.0f, radius = 8.0f, height = 20.0f;
        buildMugList();
        setUpScene();
        frameAfterViewChange(); // the first frame compiles the lit pipeline
        printf("%.4f\n", medianMs(frameAfterViewChange, atoi(argv[2])));
    } else if (argc == 2 && strcmp(argv[1], "info") == 0) {
        printf("%s, OpenGL %s\n", (const char *)glGetString(GL_RENDERER),
               (const char *)glGetString(GL_VERSION));
    } else {
        fprintf(stderr, "usage: frame_bench build T R H N | frames N | info\n");
        return 2;
    }
    return 0;
}
