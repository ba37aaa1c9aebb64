// The floor for the viewer's start-up and memory: the least a GLUT
// program does to show the viewer's window, the same size and display
// mode, swapped once, and nothing else.
#include <GL/glut.h>

static void swapOnce(void)
{
    glutSwapBuffers();
}

int main(int argc, char **argv)
{
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH | GLUT_MULTISAMPLE);
    glutInitWindowSize(512, 512);
    glutCreateWindow("Vessora - Use mouse to rotate");
    glutDisplayFunc(swapOnce);
    glutMainLoop();
    return 0;
}
