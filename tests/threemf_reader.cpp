// A 3MF file read back by the 3MF Consortium's own library, lib3mf: what it
// found, one "key = value" line each, as the test of the exporter reads
// it: the unit, each mesh with its counts, whether lib3mf finds it
// manifold and oriented and the volume it encloses, the build's items,
// and every warning the reader gave.  Status 1 when the file cannot be
// read.  Usage: threemf_reader FILE.3mf
#include <Model/COM/NMR_DLLInterfaces.h>

#include <cstdio>
#include <vector>

using namespace NMR;

// The units lib3mf knows, in its order, as 3MF spells them.
static const char *const UNITS[] = {"micron", "millimeter", "centimeter", "inch", "foot", "meter"};

static double enclosedVolume(PLib3MFModelMeshObject *mesh, DWORD vertexCount, DWORD triangleCount)
{
    std::vector<MODELMESHVERTEX> vertices(vertexCount);
    std::vector<MODELMESHTRIANGLE> triangles(triangleCount);
    lib3mf_meshobject_getvertices(mesh, vertices.data(), vertexCount, nullptr);
    lib3mf_meshobject_gettriangleindices(mesh, triangles.data(), triangleCount, nullptr);
    double six = 0;
    for (const MODELMESHTRIANGLE &t : triangles) {
        const float *a = vertices[t.m_nIndices[0]].m_fPosition, *b = vertices[t.m_nIndices[1]].m_fPosition,
                    *c = vertices[t.m_nIndices[2]].m_fPosition;
        six += (double)a[0] * ((double)b[1] * c[2] - (double)b[2] * c[1]) -
               (double)a[1] * ((double)b[0] * c[2] - (double)b[2] * c[0]) +
               (double)a[2] * ((double)b[0] * c[1] - (double)b[1] * c[0]);
    }
    return six / 6;
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: threemf_reader FILE.3mf\n");
        return 2;
    }
    PLib3MFModel *model = nullptr;
    PLib3MFModelReader *reader = nullptr;
    if (lib3mf_createmodel(&model) != LIB3MF_OK ||
        lib3mf_model_queryreader(model, "3mf", &reader) != LIB3MF_OK)
        return 1;
    if (lib3mf_reader_readfromfileutf8(reader, argv[1]) != LIB3MF_OK) {
        DWORD code = 0;
        LPCSTR message = nullptr;
        lib3mf_getlasterror(reader, &code, &message);
        fprintf(stderr, "threemf_reader: lib3mf cannot read %s: %s (%u)\n", argv[1], message ? message : "?",
                (unsigned)code);
        return 1;
    }
    DWORD warnings = 0;
    lib3mf_reader_getwarningcount(reader, &warnings);
    printf("warnings = %u\n", (unsigned)warnings);
    for (DWORD i = 0; i < warnings; ++i) {
        DWORD code = 0;
        ULONG needed = 0;
        wchar_t text[512] = L"";
        lib3mf_reader_getwarning(reader, i, &code, text, 512, &needed);
        printf("warning = %u %ls\n", (unsigned)code, text);
    }
    DWORD unit = 0;
    lib3mf_model_getunit(model, &unit);
    printf("unit = %s\n", unit < sizeof UNITS / sizeof UNITS[0] ? UNITS[unit] : "?");

    PLib3MFModelResourceIterator *meshes = nullptr;
    lib3mf_model_getmeshobjects(model, &meshes);
    BOOL more = false;
    while (lib3mf_resourceiterator_movenext(meshes, &more) == LIB3MF_OK && more) {
        PLib3MFModelResource *resource = nullptr;
        lib3mf_resourceiterator_getcurrent(meshes, &resource);
        DWORD vertexCount = 0, triangleCount = 0;
        BOOL sound = false;
        lib3mf_meshobject_getvertexcount(resource, &vertexCount);
        lib3mf_meshobject_gettrianglecount(resource, &triangleCount);
        lib3mf_meshobject_ismanifoldandoriented(resource, &sound);
        printf("mesh = %u vertices, %u triangles, %s, volume %.3f\n", (unsigned)vertexCount,
               (unsigned)triangleCount, sound ? "manifold and oriented" : "not manifold and oriented",
               enclosedVolume(resource, vertexCount, triangleCount));
        lib3mf_release(resource);
    }
    lib3mf_release(meshes);

    PLib3MFModelBuildItemIterator *items = nullptr;
    lib3mf_model_getbuilditems(model, &items);
    int itemCount = 0;
    while (lib3mf_builditemiterator_movenext(items, &more) == LIB3MF_OK && more)
        ++itemCount;
    printf("build_items = %d\n", itemCount);
    lib3mf_release(items);
    lib3mf_release(reader);
    lib3mf_release(model);
    return 0;
}
