#include "export/zip.h"

#include <cstring>

#include "export/bytes.h"

/* The entries added since startZip: the directory that endZip writes. */
static std::string directory;
static int entryCount; /* entries in it */

/* 1980-01-01 00:00 as zip stores a date and a time. */
static const uint16_t ZIP_DATE = (0 << 9) | (1 << 5) | 1;
static const uint16_t ZIP_TIME = 0;
/* The version of zip the entries need: 2.0, as stored entries need no more. */
static const uint16_t ZIP_VERSION = 20;

/* The CRC-32 of zip (the reflected polynomial 0xedb88320). */
static uint32_t crc32(const std::string &data)
{
    uint32_t crc = 0xffffffffu;
    for (unsigned char byte : data) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

/* What a local header and the directory's record say alike of an entry:
   the version it needs, no flags, stored, its date, CRC and sizes, and the
   length of its name. */
static void appendEntryFacts(std::string *out, const char *name, const std::string &data, uint32_t crc)
{
    appendU16(out, ZIP_VERSION);
    appendU16(out, 0); /* flags */
    appendU16(out, 0); /* stored */
    appendU16(out, ZIP_TIME);
    appendU16(out, ZIP_DATE);
    appendU32(out, crc);
    appendU32(out, (uint32_t)data.size()); /* compressed */
    appendU32(out, (uint32_t)data.size());
    appendU16(out, (uint16_t)strlen(name));
    appendU16(out, 0); /* no extra field */
}

void startZip(std::string *out)
{
    out->clear();
    directory.clear();
    entryCount = 0;
}

void addZipEntry(std::string *out, const char *name, const std::string &data)
{
    uint32_t crc = crc32(data), offset = (uint32_t)out->size();
    appendU32(out, 0x04034b50u); /* a local header */
    appendEntryFacts(out, name, data, crc);
    out->append(name);
    out->append(data);

    appendU32(&directory, 0x02014b50u); /* its record in the directory */
    appendU16(&directory, ZIP_VERSION); /* made by */
    appendEntryFacts(&directory, name, data, crc);
    appendU16(&directory, 0); /* no comment */
    appendU16(&directory, 0); /* on disk 0 */
    appendU16(&directory, 0); /* internal attributes */
    appendU32(&directory, 0); /* external attributes */
    appendU32(&directory, offset);
    directory.append(name);
    ++entryCount;
}

void endZip(std::string *out)
{
    uint32_t offset = (uint32_t)out->size();
    out->append(directory);
    appendU32(out, 0x06054b50u); /* the end of the directory */
    appendU16(out, 0);           /* this disk */
    appendU16(out, 0);           /* the directory's disk */
    appendU16(out, (uint16_t)entryCount);
    appendU16(out, (uint16_t)entryCount);
    appendU32(out, (uint32_t)directory.size());
    appendU32(out, offset);
    appendU16(out, 0); /* no comment */
}
