#include "bench/bench_window.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <chrono>
#include <vector>

static int shown; // 1 once GLUT has drawn the window for the first time

static void firstFrame(void)
{
    shown = 1;
}

void openBenchWindow(int *argc, char **argv)
{
    glutInit(argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH | GLUT_MULTISAMPLE);
    glutInitWindowSize(512, 512);
    glutInitWindowPosition(0, 0);
    glutCreateWindow("Vessora - Use mouse to rotate");
    glutDisplayFunc(firstFrame);
    while (!shown)
        glutMainLoopEvent();
}

double medianMs(void (*step)(void), int count)
{
    std::vector<double> times;
    for (int i = 0; i < count; ++i) {
        auto began = std::chrono::steady_clock::now();
        step();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count());
    }
    std::nth_element(times.begin(), times.begin() + count / 2, times.end());
    return times[count / 2];
}
