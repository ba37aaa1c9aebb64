// What the viewer spends at start-up and per frame, in a real GLUT window
// rendered by the machine's OpenGL: compiling the mug's display list, and
// drawing one frame (display, then glFinish so the GPU's work counts too).
#include <benchmark/benchmark.h>

#include <GL/freeglut.h>

#include "app/dialogue.h"
#include "app/scene.h"
#include "app/view.h"
#include "model/mug.h"

static void BM_BuildMugList(benchmark::State &state)
{
    for (auto _ : state)
        buildMugList(); // replaces list 1 each time
    state.counters["vertices"] = 19982;
}
BENCHMARK(BM_BuildMugList)->Unit(benchmark::kMillisecond);

static void BM_Frame(benchmark::State &state)
{
    for (auto _ : state) {
        viewChanged = 1.0f; // as after an input event
        display();
        glFinish();
    }
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMillisecond);

static void noFrame(void)
{
}

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    thickness = 2.0f, radius = 8.0f, height = 20.0f;
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH | GLUT_MULTISAMPLE);
    glutInitWindowSize(512, 512);
    glutCreateWindow("frame_bench");
    glutDisplayFunc(noFrame);
    glutMainLoopEvent();
    buildMugList();
    setUpScene();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
