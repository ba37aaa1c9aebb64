/* The part of OpenGL 1.1 that the viewer's own sources use, as the page
   gives it to them (gl11.cpp draws it with WebGL).  The names and numbers
   are OpenGL's own. */
#ifndef VESSORA_WEB_GL_H
#define VESSORA_WEB_GL_H

/* Types, constants and calls through which drawing code reaches gl11.cpp. Vertices are kept only
   between glNewList and glEndList; glCallList then draws them with the matrices, lights and
   material in effect at that moment. */
typedef unsigned int GLenum;
typedef unsigned int GLbitfield;
typedef unsigned int GLuint;
typedef int GLint;
typedef int GLsizei;
typedef float GLfloat;
typedef double GLdouble;

#define GL_TRIANGLE_FAN 0x0006
#define GL_QUAD_STRIP 0x0008
#define GL_DEPTH_BUFFER_BIT 0x0100
#define GL_COLOR_BUFFER_BIT 0x4000
#define GL_FRONT 0x0404
#define GL_LIGHTING 0x0B50
#define GL_LIGHT_MODEL_LOCAL_VIEWER 0x0B51
#define GL_DEPTH_TEST 0x0B71
#define GL_AMBIENT 0x1200
#define GL_DIFFUSE 0x1201
#define GL_POSITION 0x1203
/* The three attenuation names must stay consecutive: glLightf subtracts this one to index the
   light's attenuation array, so the quadratic name gives 0x1209 - 0x1207 = 2. */
#define GL_CONSTANT_ATTENUATION 0x1207
#define GL_LINEAR_ATTENUATION 0x1208
#define GL_QUADRATIC_ATTENUATION 0x1209
#define GL_COMPILE 0x1300
#define GL_EMISSION 0x1600
#define GL_MODELVIEW 0x1700
#define GL_PROJECTION 0x1701
#define GL_LIGHT0 0x4000
#define GL_LIGHT1 0x4001

void glBegin(GLenum mode);
void glEnd(void);
void glVertex3f(GLfloat x, GLfloat y, GLfloat z);
void glNormal3f(GLfloat x, GLfloat y, GLfloat z);
void glNewList(GLuint list, GLenum mode);
void glEndList(void);
void glCallList(GLuint list);
void glMatrixMode(GLenum mode);
/* The stacks hold 32 modelview and 2 projection matrices, so at most 31 and 1 pushes can be
   outstanding; a push beyond that is ignored. */
void glPushMatrix(void);
void glPopMatrix(void);
void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z);
void glTranslatef(GLfloat x, GLfloat y, GLfloat z);
void glMaterialfv(GLenum face, GLenum name, const GLfloat *values);
void glLightfv(GLenum light, GLenum name, const GLfloat *values);
void glLightf(GLenum light, GLenum name, GLfloat value);
void glLightModeli(GLenum name, GLint value);
void glEnable(GLenum capability);
void glClear(GLbitfield mask);

#endif
