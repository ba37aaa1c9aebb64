/*
 * Splits window start-up in two, so a caller can change GLUT's initial settings before the window
 * exists.
 */
#include "app/window.h"

#include <GL/glut.h>

void initViewerWindow(int *argc, char **argv)
{
    glutInit(argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH | GLUT_MULTISAMPLE);
    glutInitWindowSize(WINDOW_SIZE, WINDOW_SIZE);
}

void createViewerWindow(void)
{
    glutCreateWindow(WINDOW_TITLE); /* its number is not needed */
}
