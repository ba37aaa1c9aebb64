#ifndef VESSORA_EXPORT_BYTES_H
#define VESSORA_EXPORT_BYTES_H

/* What the writers of the files build them in: bytes appended to room of
 * a fixed size, which the file is made in whole; numbers little-endian as
 * every one of the formats stores them, and floats as text by integer
 * arithmetic alone, so that every build (the desktop's C library and the
 * page's) writes the same bytes. */
#include <cstddef>
#include <cstdint>

/* A file being made: its bytes so far, the room they are made in, and
   whether anything was left out for want of room. */
struct Bytes {
    unsigned char *data;
    size_t size;
    size_t room;
    bool overflowed;
};

/* An empty file to be made in room bytes at data. */
Bytes startBytes(unsigned char *data, size_t room);

void appendBytes(Bytes *out, const void *bytes, size_t count);
void appendText(Bytes *out, const char *text);
void appendU16(Bytes *out, uint16_t value);
void appendU32(Bytes *out, uint32_t value);
void appendFloat(Bytes *out, float value);

/* Writes value over the four bytes at offset, little-endian. */
void putU32(Bytes *out, size_t offset, uint32_t value);

/* value as decimal text that reads back as the same float: rounded to
   the power of ten just below half its last place, trailing zeros gone. */
void appendFloatText(Bytes *out, float value);

void appendInt(Bytes *out, long value);

#endif
