/* The two GLU calls the viewer makes, as the page gives them (gl11.cpp). */
#ifndef VESSORA_WEB_GLU_H
#define VESSORA_WEB_GLU_H

#include <GL/gl.h>

void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar);
void gluLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centreX, GLdouble centreY,
               GLdouble centreZ, GLdouble upX, GLdouble upY, GLdouble upZ);

#endif
