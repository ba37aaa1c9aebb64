#include "bench/bench_window.h"

#include <GL/freeglut.h>

#include "app/window.h"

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
    initViewerWindow(argc, argv);
    glutInitWindowPosition(0, 0); /* wholly on the screen, where no window manager places it */
    createViewerWindow();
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
