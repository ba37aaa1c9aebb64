// Included ahead of the model's sources (-include) when the VBO peer is
// built: the GL calls with which the model compiles its display list are
// caught instead, so that the peer gets every vertex and normal placed by
// the matrix commands that surround it in the list.
#ifndef VESSORA_BENCH_RECORD_GL_H
#define VESSORA_BENCH_RECORD_GL_H

#include <GL/gl.h>

void recordNewList(GLuint list, GLenum mode);
void recordEndList(void);
void recordBegin(GLenum mode);
void recordEnd(void);
void recordNormal(GLfloat x, GLfloat y, GLfloat z);
void recordVertex(GLfloat x, GLfloat y, GLfloat z);
void recordRotate(GLfloat angle, GLfloat x, GLfloat y, GLfloat z);
void recordTranslate(GLfloat x, GLfloat y, GLfloat z);
void recordPush(void);
void recordPop(void);

#define glNewList recordNewList
#define glEndList recordEndList
#define glBegin recordBegin
#define glEnd recordEnd
#define glNormal3f recordNormal
#define glVertex3f recordVertex
#define glRotatef recordRotate
#define glTranslatef recordTranslate
#define glPushMatrix recordPush
#define glPopMatrix recordPop

#endif
