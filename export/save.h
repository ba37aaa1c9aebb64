#ifndef VESSORA_EXPORT_SAVE_H
#define VESSORA_EXPORT_SAVE_H

/* A file written whole or not at all: the bytes go into a new file beside
 * the target, which then takes the target's name in one step; on any
 * failure that file is removed and the target left as it was.  One source
 * for POSIX, one for Windows. */
#include <cstddef>

/* Saves size bytes as path; returns 0, or the errno of what failed. */
int saveWhole(const char *path, const unsigned char *bytes, size_t size);

#endif
