/* Vessora: asks for a mug's wall thickness, inner radius and height, then
   shows that mug lit in a window and turns it under the mouse, a Spaceball
   and a tablet. */
#include <GL/glut.h>

#include "app/dialogue.h"
#include "app/scene.h"
#include "app/streams.h"
#include "app/view.h"
#include "app/window.h"
#include "input/mouse.h"
#include "input/spaceball.h"
#include "input/tablet.h"
#include "model/mug.h"

int main(int argc, char **argv)
{
    openMissingStandardStreams(); /* before anything can open a descriptor */
    readDimensions();             /* the dialogue ends before GLUT is touched */

    initViewerWindow(&argc, argv);
    createViewerWindow();
    glutDisplayFunc(display);
    glutMouseFunc(mouseButton);
    glutMotionFunc(mouseMotion);
    glutTabletMotionFunc(tabletMotion);
    registerSpaceball(); /* spaceballRotate, then spaceballButton */
    glutWindowStatusFunc(endDragWhenHidden);

    buildMugList(); /* the first GL work in the new context */
    setUpScene();
    glutMainLoop();
    return 0;
}
