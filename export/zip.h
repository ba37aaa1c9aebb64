#ifndef VESSORA_EXPORT_ZIP_H
#define VESSORA_EXPORT_ZIP_H

/* A zip archive of stored (uncompressed) entries, the container of 3MF,
 * written straight into the file being made: each entry's data follows
 * its header, which is filled in once the data is there.  Every entry is
 * dated 1980-01-01, the first date zip can hold, so that the same entries
 * make the same archive. */
#include <cstdint>

#include "export/bytes.h"

/* The most entries an archive of ours holds: a 3MF's three parts. */
#define ZIP_MOST_ENTRIES 3

/* What the directory at the end says of one entry. */
struct ZipEntry {
    const char *name;
    uint32_t offset; /* of its header */
    uint32_t crc;
    uint32_t size;
};

/* An archive being written into out: its entries so far. */
struct Zip {
    Bytes *out;
    ZipEntry entries[ZIP_MOST_ENTRIES];
    int entryCount;
};

/* Starts an archive at the end of out. */
Zip startZip(Bytes *out);

/* Begins the entry name: what is appended to the archive's bytes from
   here to endZipEntry is its data. */
void beginZipEntry(Zip *zip, const char *name);
void endZipEntry(Zip *zip);

/* Ends the archive with its directory of the entries. */
void endZip(Zip *zip);

#endif
