#include "export/gltf.h"

#include <cmath>

#include "export/bytes.h"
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

static void appendFloats(std::string *json, const float *values, int count)
{
    json->push_back('[');
    for (int i = 0; i < count; ++i) {
        if (i)
            json->push_back(',');
        appendFloatText(json, values[i]);
    }
    json->push_back(']');
}

/* Pads a chunk to the four bytes glTF aligns chunks to. */
static void padTo4(std::string *chunk, char with)
{
    while (chunk->size() % 4)
        chunk->push_back(with);
}

void writeGltf(const Solid &solid, double scale, std::string *out)
{
    std::string binary, accessors, views;
    for (int shell = 0; shell < SOLID_SHELL_COUNT; ++shell) {
        const ShellRange &range = solid.shells[shell];
        float low[3] = {INFINITY, INFINITY, INFINITY}, high[3] = {-INFINITY, -INFINITY, -INFINITY};
        size_t positionsAt = binary.size();
        for (int i = range.firstVertex; i < range.firstVertex + range.vertexCount; ++i) {
            float xyz[3];
            gltfVertex(solid, i, scale, xyz);
            for (int k = 0; k < 3; ++k) {
                appendFloat(&binary, xyz[k]);
                low[k] = fminf(low[k], xyz[k]);
                high[k] = fmaxf(high[k], xyz[k]);
            }
        }
        size_t indicesAt = binary.size();
        for (int t = 3 * range.firstTriangle; t < 3 * (range.firstTriangle + range.triangleCount); ++t)
            appendU32(&binary, (uint32_t)(solid.triangles[t] - range.firstVertex));

        const char *comma = shell ? "," : "";
        views.append(comma);
        views.append("{\"buffer\":0,\"byteOffset\":");
        appendInt(&views, (long)positionsAt);
        views.append(",\"byteLength\":");
        appendInt(&views, (long)(indicesAt - positionsAt));
        views.append(",\"target\":");
        appendInt(&views, GLTF_VERTICES);
        views.append("},{\"buffer\":0,\"byteOffset\":");
        appendInt(&views, (long)indicesAt);
        views.append(",\"byteLength\":");
        appendInt(&views, (long)(binary.size() - indicesAt));
        views.append(",\"target\":");
        appendInt(&views, GLTF_INDICES);
        views.append("}");

        accessors.append(comma);
        accessors.append("{\"bufferView\":");
        appendInt(&accessors, 2 * shell);
        accessors.append(",\"componentType\":");
        appendInt(&accessors, GLTF_FLOAT);
        accessors.append(",\"count\":");
        appendInt(&accessors, range.vertexCount);
        accessors.append(",\"type\":\"VEC3\",\"min\":");
        appendFloats(&accessors, low, 3);
        accessors.append(",\"max\":");
        appendFloats(&accessors, high, 3);
        accessors.append("},{\"bufferView\":");
        appendInt(&accessors, 2 * shell + 1);
        accessors.append(",\"componentType\":");
        appendInt(&accessors, GLTF_UNSIGNED_INT);
        accessors.append(",\"count\":");
        appendInt(&accessors, 3 * range.triangleCount);
        accessors.append(",\"type\":\"SCALAR\"}");
    }

    std::string json = "{\"asset\":{\"version\":\"2.0\",\"generator\":\"Vessora\"},\"scene\":0,"
                       "\"scenes\":[{\"name\":\"mug\",\"nodes\":[";
    std::string nodes, meshes;
    for (int shell = 0; shell < SOLID_SHELL_COUNT; ++shell) {
        const char *comma = shell ? "," : "";
        json.append(comma);
        appendInt(&json, shell);
        nodes.append(comma);
        nodes.append("{\"name\":\"");
        nodes.append(SHELL_NAMES[shell]);
        nodes.append("\",\"mesh\":");
        appendInt(&nodes, shell);
        nodes.append("}");
        meshes.append(comma);
        meshes.append("{\"name\":\"");
        meshes.append(SHELL_NAMES[shell]);
        meshes.append("\",\"primitives\":[{\"attributes\":{\"POSITION\":");
        appendInt(&meshes, 2 * shell);
        meshes.append("},\"indices\":");
        appendInt(&meshes, 2 * shell + 1);
        meshes.append(",\"material\":0}]}");
    }
    float colour[4] = {linearPart(MUG_COLOUR[0]), linearPart(MUG_COLOUR[1]), linearPart(MUG_COLOUR[2]),
                       MUG_COLOUR[3]};
    json.append("]}],\"nodes\":[" + nodes + "],\"meshes\":[" + meshes + "],");
    json.append("\"materials\":[{\"name\":\"mug green\",\"pbrMetallicRoughness\":{\"baseColorFactor\":");
    appendFloats(&json, colour, 4);
    json.append(",\"metallicFactor\":0,\"roughnessFactor\":0.5}}],");
    json.append("\"accessors\":[" + accessors + "],\"bufferViews\":[" + views +
                "],\"buffers\":[{\"byteLength\":");
    appendInt(&json, (long)binary.size());
    json.append("}]}");
    padTo4(&json, ' ');
    padTo4(&binary, '\0');

    out->clear();
    appendU32(out, 0x46546c67u); /* "glTF" */
    appendU32(out, 2);
    appendU32(out, (uint32_t)(12 + 8 + json.size() + 8 + binary.size()));
    appendU32(out, (uint32_t)json.size());
    appendU32(out, 0x4e4f534au); /* "JSON" */
    out->append(json);
    appendU32(out, (uint32_t)binary.size());
    appendU32(out, 0x004e4942u); /* "BIN" */
    out->append(binary);
}
