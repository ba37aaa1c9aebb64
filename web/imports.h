/* What the page's script (vessora.js) does for the module: draws with
   WebGL, asks the browser for a frame, and shows the dialogue's questions.
   Each is an import of the module "page". */
#ifndef VESSORA_WEB_IMPORTS_H
#define VESSORA_WEB_IMPORTS_H

#define PAGE_IMPORT(name) __attribute__((import_module("page"), import_name(#name)))

extern "C" {

/* Takes list's triangles into a buffer of their own: vertexCount vertices
   of six floats each (position, then normal) and indexCount indices. */
PAGE_IMPORT(list)
void webglList(unsigned list, const float *vertices, int vertexCount, const unsigned short *indices,
               int indexCount);

/* Draws list's triangles, lit per vertex as OpenGL 1.1 lights them:
   modelview (16 floats) and projection (16) as OpenGL keeps them, column
   by column; normals (9) the modelview's inverse transpose; the scene's
   ambient light; the material's ambient, diffuse and emitted colours;
   lighting on or off; and for each light (two) whether it is on, its
   position in eye coordinates, its ambient and diffuse colours and its
   attenuation (constant, linear, quadratic). */
PAGE_IMPORT(draw)
void webglDraw(unsigned list, const float *modelview, const float *projection, const float *normals,
               const float *sceneAmbient, const float *materialAmbient, const float *materialDiffuse,
               const float *materialEmission, int lighting, int light0, const float *position0,
               const float *ambient0, const float *diffuse0, const float *attenuation0, int light1,
               const float *position1, const float *ambient1, const float *diffuse1,
               const float *attenuation1);

/* Clears what mask names (WebGL's bits are OpenGL's), with the depth test
   on or off from then on. */
PAGE_IMPORT(clear)
void webglClear(unsigned mask, int depthTest);

/* Asks the browser for one frame, in which the page calls display. */
PAGE_IMPORT(requestFrame)
void webglRequestFrame(void);

/* Shows the dialogue's question (an index into QUESTIONS), asked once more. */
PAGE_IMPORT(ask)
void pageAsk(int question);
}

#endif
