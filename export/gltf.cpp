#include "export/gltf.h"

#include <cmath>

#include "model/measures.h"

/* The names of the shells' meshes and nodes, in SolidShell's order. */
static const char *const SHELL_NAMES[SOLID_SHELL_COUNT] = {"body", "handle"};

/* glTF's codes: 32-bit floats and unsigned ints, vertex and index buffers. */
enum { GLTF_FLOAT = 5126, GLTF_UNSIGNED_INT = 5125, GLTF_VERTICES = 34962, GLTF_INDICES = 34963 };

/* glTF's colours are linear, where GL's (as the viewer shows them) are
   what the screen shows: a part of the mug's colour made linear. */
static float linearPart(float screen)
{
    return (float)(screen <= 0.04045 ? screen / 12.92 : pow((screen + 0.055) / 1.055, 2.4));
}

/* Vertex i in metres with y up: glTF's (x, y, z) is the mug's (x, z, -y). */
static void gltfVertex(const Solid &solid, int i, double scale, float xyz[3])
{
    const double *v = solid.vertices + 3 * i, metres = scale / 1000;
    xyz[0] = (float)(v[0] * metres);
    xyz[1] = (float)(v[2] * metres);
    xyz[2] = (float)(-v[1] * metres);
}

static void appendFloats(Bytes *json, const float *values, int count)
{
    appendText(json, "[");
    for (int i = 0; i < count; ++i) {
        if (i)
            appendText(json, ",");
        appendFloatText(json, values[i]);
    }
    appendText(json, "]");
}

/* Pads what follows start to the four bytes glTF aligns chunks to. */
static void padTo4(Bytes *out, size_t start, char with)
{
    while ((out->size - start) % 4)
        appendBytes(out, &with, 1);
}

/* Appends text, a number, and text after it. */
static void appendNumbered(Bytes *out, const char *before, long number, const char *after)
{
    appendText(out, before);
    appendInt(out, number);
    appendText(out, after);
}

/* The JSON chunk: the scene of one node a shell, each with its mesh of the
   mug's green, and where each shell's positions and indices lie in the
   binary chunk, which holds each shell's positions, then its indices. */
static void appendJson(Bytes *out, const Solid &solid, double scale)
{
    appendText(out, "{\"asset\":{\"version\":\"2.0\",\"generator\":\"Vessora\"},\"scene\":0,"
                    "\"scenes\":[{\"name\":\"mug\",\"nodes\":[0,1]}],\"nodes\":[");
    for (int shell = 0; shell < SOLID_SHELL_COUNT; ++shell) {
        appendText(out, shell ? ",{\"name\":\"" : "{\"name\":\"");
        appendText(out, SHELL_NAMES[shell]);
        appendNumbered(out, "\",\"mesh\":", shell, "}");
    }
    appendText(out, "],\"meshes\":[");
    for (int shell = 0; shell < SOLID_SHELL_COUNT; ++shell) {
        appendText(out, shell ? ",{\"name\":\"" : "{\"name\":\"");
        appendText(out, SHELL_NAMES[shell]);
        appendNumbered(out, "\",\"primitives\":[{\"attributes\":{\"POSITION\":", 2 * shell, "}");
        appendNumbered(out, ",\"indices\":", 2 * shell + 1, ",\"material\":0}]}");
    }
    float colour[4] = {linearPart(MUG_COLOUR[0]), linearPart(MUG_COLOUR[1]), linearPart(MUG_COLOUR[2]),
                       MUG_COLOUR[3]};
    appendText(out,
               "],\"materials\":[{\"name\":\"mug green\",\"pbrMetallicRoughness\":{\"baseColorFactor\":");
    appendFloats(out, colour, 4);
    appendText(out, ",\"metallicFactor\":0,\"roughnessFactor\":0.5}}],\"accessors\":[");
    for (int shell = 0; shell < SOLID_SHELL_COUNT; ++shell) {
        const ShellRange &range = solid.shells[shell];
        float low[3] = {INFINITY, INFINITY, INFINITY}, high[3] = {-INFINITY, -INFINITY, -INFINITY};
        for (int i = range.firstVertex; i < range.firstVertex + range.vertexCount; ++i) {
            float xyz[3];
            gltfVertex(solid, i, scale, xyz);
            for (int k = 0; k < 3; ++k)
                low[k] = fminf(low[k], xyz[k]), high[k] = fmaxf(high[k], xyz[k]);
        }
        appendNumbered(out, shell ? ",{\"bufferView\":" : "{\"bufferView\":", 2 * shell, ",");
        appendNumbered(out, "\"componentType\":", GLTF_FLOAT, ",");
        appendNumbered(out, "\"count\":", range.vertexCount, ",\"type\":\"VEC3\",\"min\":");
        appendFloats(out, low, 3);
        appendText(out, ",\"max\":");
        appendFloats(out, high, 3);
        appendNumbered(out, "},{\"bufferView\":", 2 * shell + 1, ",");
        appendNumbered(out, "\"componentType\":", GLTF_UNSIGNED_INT, ",");
        appendNumbered(out, "\"count\":", 3 * range.triangleCount, ",\"type\":\"SCALAR\"}");
    }
    appendText(out, "],\"bufferViews\":[");
    long offset = 0;
    for (int shell = 0; shell < SOLID_SHELL_COUNT; ++shell) {
        const ShellRange &range = solid.shells[shell];
        long lengths[2] = {12L * range.vertexCount, 12L * range.triangleCount}; /* positions, indices */
        for (int view = 0; view < 2; ++view) {
            appendNumbered(out,
                           shell || view ? ",{\"buffer\":0,\"byteOffset\":" : "{\"buffer\":0,\"byteOffset\":",
                           offset, ",");
            appendNumbered(out, "\"byteLength\":", lengths[view], ",");
            appendNumbered(out, "\"target\":", view ? GLTF_INDICES : GLTF_VERTICES, "}");
            offset += lengths[view];
        }
    }
    appendNumbered(out, "],\"buffers\":[{\"byteLength\":", offset, "}]}");
}

void writeGltf(const Solid &solid, double scale, Bytes *out)
{
    size_t start = out->size;
    appendU32(out, 0x46546c67u); /* "glTF" */
    appendU32(out, 2);
    appendU32(out, 0); /* the file's length, once known */
    size_t json = out->size;
    appendU32(out, 0);           /* the JSON's length, once known */
    appendU32(out, 0x4e4f534au); /* "JSON" */
    appendJson(out, solid, scale);
    padTo4(out, json + 8, ' ');
    putU32(out, json, (uint32_t)(out->size - json - 8));

    size_t binary = out->size;
    appendU32(out, 0);           /* the binary chunk's length, once known */
    appendU32(out, 0x004e4942u); /* "BIN" */
    for (int shell = 0; shell < SOLID_SHELL_COUNT; ++shell) {
        const ShellRange &range = solid.shells[shell];
        for (int i = range.firstVertex; i < range.firstVertex + range.vertexCount; ++i) {
            float xyz[3];
            gltfVertex(solid, i, scale, xyz);
            for (float coordinate : xyz)
                appendFloat(out, coordinate);
        }
        for (int t = 3 * range.firstTriangle; t < 3 * (range.firstTriangle + range.triangleCount); ++t)
            appendU32(out, (uint32_t)(solid.triangles[t] - range.firstVertex));
    }
    putU32(out, binary, (uint32_t)(out->size - binary - 8));
    putU32(out, start + 8, (uint32_t)(out->size - start));
}
