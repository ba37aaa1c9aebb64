#include "app/window.h"

#include <GL/glut.h>

static const int WINDOW_SIZE = 512;

void initViewerWindow(int *argc, char **argv)
{
    glutInit(argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH | GLUT_MULTISAMPLE);
    glutInitWindowSize(WINDOW_SIZE, WINDOW_SIZE);
}

void createViewerWindow(void)
{
    glutCreateWindow("Vessora - Use mouse to rotate"); /* its number is not needed */
}
