#include "export/threemf.h"

#include <cmath>

#include "export/bytes.h"
#include "export/placed.h"
#include "export/zip.h"
#include "model/measures.h"

/* The package's parts besides the model: what kinds its parts are, and
   where its model lies. */
static const char CONTENT_TYPES[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"model\" ContentType=\"application/vnd.ms-package.3dmanufacturing-3dmodel+xml\"/>"
    "</Types>\n";
static const char RELATIONSHIPS[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Target=\"/3D/3dmodel.model\" Id=\"rel0\" "
    "Type=\"http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel\"/>"
    "</Relationships>\n";

/* Ids of the model's resources: the material, and the mug. */
enum { MATERIAL_ID = 1, MUG_ID = 2 };

/* A colour part as two hexadecimal digits, 0 to 255. */
static void appendHexByte(Bytes *out, float part)
{
    static const char DIGITS[] = "0123456789ABCDEF";
    int value = (int)lround(part * 255);
    char digits[3] = {DIGITS[value >> 4], DIGITS[value & 15], '\0'};
    appendText(out, digits);
}

/* The mesh of both shells: one object, so that every slicer keeps the
   handle where it is on the body (one that takes an object's components
   for objects of their own lays them out apart), made one solid by 3MF's
   rule that what any shell encloses is filled. */
static void appendMesh(Bytes *out, const Solid &solid, double scale)
{
    appendText(out, "<mesh><vertices>\n");
    for (int i = 0; i < solid.vertexCount; ++i) {
        float xyz[3];
        placedVertex(solid, i, scale, xyz);
        appendText(out, "<vertex x=\"");
        appendFloatText(out, xyz[0]);
        appendText(out, "\" y=\"");
        appendFloatText(out, xyz[1]);
        appendText(out, "\" z=\"");
        appendFloatText(out, xyz[2]);
        appendText(out, "\"/>\n");
    }
    appendText(out, "</vertices><triangles>\n");
    for (int t = 0; t < solid.triangleCount; ++t) {
        static const char *const CORNERS[3] = {"<triangle v1=\"", "\" v2=\"", "\" v3=\""};
        for (int k = 0; k < 3; ++k) {
            appendText(out, CORNERS[k]);
            appendInt(out, solid.triangles[3 * t + k]);
        }
        appendText(out, "\"/>\n");
    }
    appendText(out, "</triangles></mesh>\n");
}

/* The model part: the unit, the material, and the mug. */
static const char MODEL_START[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                  "<model unit=\"millimeter\" xml:lang=\"en-US\" "
                                  "xmlns=\"http://schemas.microsoft.com/3dmanufacturing/core/2015/02\">\n"
                                  "<metadata name=\"Title\">Vessora mug</metadata>\n"
                                  "<metadata name=\"Application\">Vessora</metadata>\n"
                                  "<resources>\n<basematerials id=\"";

void writeThreeMf(const Solid &solid, double scale, Bytes *out)
{
    Zip zip = startZip(out);
    beginZipEntry(&zip, "[Content_Types].xml");
    appendText(out, CONTENT_TYPES);
    endZipEntry(&zip);
    beginZipEntry(&zip, "_rels/.rels");
    appendText(out, RELATIONSHIPS);
    endZipEntry(&zip);

    beginZipEntry(&zip, "3D/3dmodel.model");
    appendText(out, MODEL_START);
    appendInt(out, MATERIAL_ID);
    appendText(out, "\"><base name=\"mug green\" displaycolor=\"#");
    for (float part : MUG_COLOUR)
        appendHexByte(out, part);
    appendText(out, "\"/></basematerials>\n<object id=\"");
    appendInt(out, MUG_ID);
    appendText(out, "\" type=\"model\" name=\"mug\" pid=\"");
    appendInt(out, MATERIAL_ID);
    appendText(out, "\" pindex=\"0\">\n");
    appendMesh(out, solid, scale);
    appendText(out, "</object>\n</resources>\n<build><item objectid=\"");
    appendInt(out, MUG_ID);
    appendText(out, "\"/></build>\n</model>\n");
    endZipEntry(&zip);
    endZip(&zip);
}
