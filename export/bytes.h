#ifndef VESSORA_EXPORT_BYTES_H
#define VESSORA_EXPORT_BYTES_H

/* What the writers of the files build them with: bytes appended to a
 * string, numbers little-endian as every one of the formats stores them,
 * and floats as text in the fewest digits that read back as the same
 * float, so that every build writes the same bytes. */
#include <cstdint>
#include <string>

void appendU16(std::string *out, uint16_t value);
void appendU32(std::string *out, uint32_t value);
void appendFloat(std::string *out, float value);

/* value as text: the shortest decimal that reads back as this float. */
void appendFloatText(std::string *out, float value);

void appendInt(std::string *out, long value);

#endif
