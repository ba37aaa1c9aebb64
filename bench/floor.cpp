// The floor for the viewer's start-up and memory: the least a GLUT
// program does to show the viewer's window, the same size and display
// mode, swapped once, and nothing else.
#include <GL/glut.h>

#include "app/window.h"

static void swapOnce(void)
{
    glutSwapBuffers();
}

int main(int argc, char **argv)
{
    initViewerWindow(&argc, argv);
    createViewerWindow();
    glutDisplayFunc(swapOnce);
    glutMainLoop();
    return 0;
}
