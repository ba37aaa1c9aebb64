// Included ahead of the model's sources (-include) where the model is
// built to be recorded: every GL call with which it compiles its display
// list is caught into the record of recorded_gl.h instead.  A program made
// of the recorded model alone links no GL library, so that a GL call the
// recorder does not know is a link error, not a call that slips past.
#ifndef VESSORA_TESTS_RECORD_GL_H
#define VESSORA_TESTS_RECORD_GL_H

#include <GL/gl.h>

void recordNewList(GLuint list, GLenum mode);
void recordEndList(void);
void recordMaterial(GLenum face, GLenum pname, const GLfloat *params);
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
#define glMaterialfv recordMaterial
#define glBegin recordBegin
#define glEnd recordEnd
#define glNormal3f recordNormal
#define glVertex3f recordVertex
#define glRotatef recordRotate
#define glTranslatef recordTranslate
#define glPushMatrix recordPush
#define glPopMatrix recordPop

#endif
