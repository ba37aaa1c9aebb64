/* What of GLUT the viewer's frame and mouse code use, as the page gives
   it (page.cpp); the numbers are freeglut's own. */
#ifndef VESSORA_WEB_GLUT_H
#define VESSORA_WEB_GLUT_H

#include <GL/gl.h>
#include <GL/glu.h>

#define GLUT_LEFT_BUTTON 0
#define GLUT_DOWN 0
#define GLUT_UP 1
#define GLUT_HIDDEN 0x0000

void glutPostRedisplay(void);
void glutSwapBuffers(void);

#endif
