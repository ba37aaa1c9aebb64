/* Vessora: asks for a mug's wall thickness, inner radius and height, then
   shows that mug lit in a window and turns it under the mouse, a Spaceball
   and a tablet. */
#include <GL/glut.h>

#include "app/dialogue.h"
#include "app/scene.h"
#include "app/streams.h"
#include "app/view.h"
#include "input/mouse.h"
#include "input/spaceball.h"
#include "model/mug.h"

static const int WINDOW_SIZE = 512;

int main(int argc, char **argv)
{
    openMissingStandardStreams(); /* before anything can open a descriptor */
    readDimensions();             /* the dialogue ends before GLUT is touched */

    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH | GLUT_MULTISAMPLE);
    glutInitWindowSize(WINDOW_SIZE, WINDOW_SIZE);
    glutCreateWindow("Vessora - Use mouse to rotate");
    glutDisplayFunc(display);
    glutMouseFunc(mouseButton);
    glutMotionFunc(mouseMotion);
    glutTabletMotionFunc(tabletMotion);
    registerSpaceball(); /* spaceballRotate, then spaceballButton */
    glutWindowStatusFunc(windowStatus);

    buildMugList(); /* the first GL work in the new context */
    setUpScene();
    glutMainLoop();
    return 0;
}
