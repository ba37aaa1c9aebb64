#ifndef VESSORA_EXPORT_FORMATS_H
#define VESSORA_EXPORT_FORMATS_H

/* The files the mug is made into, each known by its extension, and the
 * scale they are made at: what the exporter and the page both offer. */
#include "export/bytes.h"

/* Millimetres a model unit when none is given: the dialogue's smallest mug
   is then an espresso cup (48 mm across its body), the default one (2, 8,
   20) a mug 88 mm across, and the largest a stein 160 mm across. */
extern const double DEFAULT_SCALE;
/* The largest scale taken: a mug of some 40 m, whose numbers a float still
   holds to a hundredth of a millimetre. */
extern const double LARGEST_SCALE;

/* One format: the extension that names it (lower case, with its dot),
   what it is called in short and in full, and its writer, which makes the file from the
   solid of the dimensions set now, scale millimetres a unit. */
struct Format {
    const char *extension;
    const char *label;
    const char *name;
    void (*write)(double scale, Bytes *out);
};

/* Room for any file of any format: the largest, a 3MF of the largest
   scale, takes under 2 MiB. */
#define FILE_ROOM (4u << 20)

#define FORMAT_COUNT 3
extern const Format FORMATS[FORMAT_COUNT];

/* The format that fileName's extension names, in any case; null for none. */
const Format *formatOf(const char *fileName);

#endif
