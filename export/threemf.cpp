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
static void appendHexByte(std::string *out, float part)
{
    static const char DIGITS[] = "0123456789ABCDEF";
    int value = (int)lround(part * 255);
    out->push_back(DIGITS[value >> 4]);
    out->push_back(DIGITS[value & 15]);
}

/* The mesh of both shells: one object, so that every slicer keeps the
   handle where it is on the body (one that takes an object's components
   for objects of their own lays them out apart), made one solid by 3MF's
   rule that what any shell encloses is filled. */
static void appendMesh(std::string *out, const Solid &solid, double scale)
{
    out->append("<mesh><vertices>\n");
    for (int i = 0; i < solid.vertexCount; ++i) {
        float xyz[3];
        placedVertex(solid, i, scale, xyz);
        out->append("<vertex x=\"");
        appendFloatText(out, xyz[0]);
        out->append("\" y=\"");
        appendFloatText(out, xyz[1]);
        out->append("\" z=\"");
        appendFloatText(out, xyz[2]);
        out->append("\"/>\n");
    }
    out->append("</vertices><triangles>\n");
    for (int t = 0; t < solid.triangleCount; ++t) {
        static const char *const CORNERS[3] = {"<triangle v1=\"", "\" v2=\"", "\" v3=\""};
        for (int k = 0; k < 3; ++k) {
            out->append(CORNERS[k]);
            appendInt(out, solid.triangles[3 * t + k]);
        }
        out->append("\"/>\n");
    }
    out->append("</triangles></mesh>\n");
}

void writeThreeMf(const Solid &solid, double scale, std::string *out)
{
    std::string model = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                        "<model unit=\"millimeter\" xml:lang=\"en-US\" "
                        "xmlns=\"http://schemas.microsoft.com/3dmanufacturing/core/2015/02\">\n"
                        "<metadata name=\"Title\">Vessora mug</metadata>\n"
                        "<metadata name=\"Application\">Vessora</metadata>\n"
                        "<resources>\n<basematerials id=\"";
    appendInt(&model, MATERIAL_ID);
    model.append("\"><base name=\"mug green\" displaycolor=\"#");
    for (float part : MUG_COLOUR)
        appendHexByte(&model, part);
    model.append("\"/></basematerials>\n");
    model.append("<object id=\"");
    appendInt(&model, MUG_ID);
    model.append("\" type=\"model\" name=\"mug\" pid=\"");
    appendInt(&model, MATERIAL_ID);
    model.append("\" pindex=\"0\">\n");
    appendMesh(&model, solid, scale);
    model.append("</object>\n</resources>\n<build><item objectid=\"");
    appendInt(&model, MUG_ID);
    model.append("\"/></build>\n</model>\n");

    startZip(out);
    addZipEntry(out, "[Content_Types].xml", CONTENT_TYPES);
    addZipEntry(out, "_rels/.rels", RELATIONSHIPS);
    addZipEntry(out, "3D/3dmodel.model", model);
    endZip(out);
}
