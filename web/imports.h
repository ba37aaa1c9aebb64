/* What the page's script (vessora.js) does for the module: draws with
   WebGL, and asks the browser for a frame.
   Each is an import of the module "page". */
#ifndef VESSORA_WEB_IMPORTS_H
#define VESSORA_WEB_IMPORTS_H

#define PAGE_IMPORT(name) __attribute__((import_module("page"), import_name(#name)))

/* One light of a frame, as OpenGL 1.1 keeps it. */
struct FrameLight {
    int on;
    float position[4]; /* in eye coordinates, as the modelview placed it */
    float ambient[4];
    float diffuse[4];
    float attenuation[3]; /* constant, linear, quadratic */
};

/* What a list is drawn under, as OpenGL 1.1 lights each vertex: the
   matrices column by column (normals: the modelview's inverse transpose),
   the scene's ambient light, the material's colours, lighting on or off,
   and the two lights.  Every field is four bytes wide, in this order,
   which the script reads it in (FRAME_FIELDS in vessora.js). */
struct FrameState {
    float modelview[16];
    float projection[16];
    float normals[9];
    float sceneAmbient[4];
    float materialAmbient[4];
    float materialDiffuse[4];
    float materialEmission[4];
    int lighting;
    FrameLight lights[2];
};

extern "C" {

/* Takes list's triangles into a buffer of their own: vertexCount vertices
   of six floats each (position, then normal) and indexCount indices.  They
   stay where they are for the page's life, so that the page can take them
   again into a new context. */
PAGE_IMPORT(list)
void webglList(unsigned list, const float *vertices, int vertexCount, const unsigned short *indices,
               int indexCount);

/* Draws list's triangles, lit per vertex as OpenGL 1.1 lights them, under
   frame. */
PAGE_IMPORT(draw)
void webglDraw(unsigned list, const FrameState *frame);

/* Clears what mask names (WebGL's bits are OpenGL's), with the depth test
   on or off from then on. */
PAGE_IMPORT(clear)
void webglClear(unsigned mask, int depthTest);

/* Asks the browser for one frame, in which the page calls display. */
PAGE_IMPORT(requestFrame)
void webglRequestFrame(void);
}

#endif
