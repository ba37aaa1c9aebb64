/*
 * Pairs each file extension with a function that builds the solid afresh and hands it to that
 * format's writer, so a caller finds an entry by file name and calls its write.
 */
#include "export/formats.h"

#include <cctype>
#include <cstring>

#include "export/gltf.h"
#include "export/stl.h"
#include "export/threemf.h"
#include "model/solid.h"

const double DEFAULT_SCALE = 4.0;
const double LARGEST_SCALE = 1000.0;

static void makeStl(double scale, Bytes *out)
{
    writeStl(buildSolid(), scale, out);
}

static void makeThreeMf(double scale, Bytes *out)
{
    writeThreeMf(buildSolid(), scale, out);
}

static void makeGltf(double scale, Bytes *out)
{
    writeGltf(buildSolid(), scale, out);
}

const Format FORMATS[FORMAT_COUNT] = {
    {".stl", "STL", "binary STL", makeStl},
    {".3mf", "3MF", "3MF", makeThreeMf},
    {".glb", "glTF", "binary glTF 2.0", makeGltf},
};

const Format *formatOf(const char *fileName)
{
    size_t length = strlen(fileName);
    for (const Format &format : FORMATS) {
        size_t extension = strlen(format.extension);
        // A bare ".stl" is refused too, and the subtraction below cannot wrap.
        if (length <= extension)
            continue;
        const char *end = fileName + length - extension;
        size_t i = 0;
        // Only the name is lowered, so "MUG.STL" matches ".stl"; the cast keeps tolower defined
        // for negative chars.
        while (i < extension && tolower((unsigned char)end[i]) == format.extension[i])
            ++i;
        if (i == extension)
            return &format;
    }
    return nullptr;
}
