#ifndef VESSORA_EXPORT_ZIP_H
#define VESSORA_EXPORT_ZIP_H

/* A zip archive of stored (uncompressed) entries, the container of 3MF:
 * every entry dated 1980-01-01, the first date zip can hold, so that the
 * same entries make the same archive. */
#include <string>

/* Starts an archive in out. */
void startZip(std::string *out);

/* Adds the entry name holding data. */
void addZipEntry(std::string *out, const char *name, const std::string &data);

/* Ends the archive with its directory of the entries added. */
void endZip(std::string *out);

#endif
