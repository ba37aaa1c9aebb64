#include "export/zip.h"

#include <cstring>

/* 1980-01-01 00:00 as zip stores a date and a time. */
static const uint16_t ZIP_DATE = (0 << 9) | (1 << 5) | 1;
static const uint16_t ZIP_TIME = 0;
/* The version of zip the entries need: 2.0, as stored entries need no more. */
static const uint16_t ZIP_VERSION = 20;
/* Where in a local header its CRC lies (its sizes follow), and the
   header's length before the entry's name. */
static const size_t CRC_IN_HEADER = 14;
static const size_t LOCAL_HEADER = 30;

/* The CRC-32 of zip (the reflected polynomial 0xedb88320). */
static uint32_t crc32(const unsigned char *data, size_t size)
{
    uint32_t crc = 0xffffffffu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

/* What a local header and the directory's record say alike of an entry:
   the version it needs, no flags, stored, its date, CRC and sizes, and the
   length of its name. */
static void appendEntryFacts(Bytes *out, const ZipEntry &entry)
{
    appendU16(out, ZIP_VERSION);
    appendU16(out, 0); /* flags */
    appendU16(out, 0); /* stored */
    appendU16(out, ZIP_TIME);
    appendU16(out, ZIP_DATE);
    appendU32(out, entry.crc);
    appendU32(out, entry.size); /* compressed */
    appendU32(out, entry.size);
    appendU16(out, (uint16_t)strlen(entry.name));
    appendU16(out, 0); /* no extra field */
}

Zip startZip(Bytes *out)
{
    Zip zip = {};
    zip.out = out;
    return zip;
}

void beginZipEntry(Zip *zip, const char *name)
{
    if (zip->entryCount == ZIP_MOST_ENTRIES) {
        zip->out->overflowed = true;
        return;
    }
    ZipEntry &entry = zip->entries[zip->entryCount++];
    entry = ZipEntry{name, (uint32_t)zip->out->size, 0, 0};
    appendU32(zip->out, 0x04034b50u); /* a local header, its CRC and sizes to come */
    appendEntryFacts(zip->out, entry);
    appendText(zip->out, name);
}

void endZipEntry(Zip *zip)
{
    ZipEntry &entry = zip->entries[zip->entryCount - 1];
    size_t start = entry.offset + LOCAL_HEADER + strlen(entry.name);
    if (zip->out->size < start)
        return;
    entry.size = (uint32_t)(zip->out->size - start);
    entry.crc = crc32(zip->out->data + start, entry.size);
    putU32(zip->out, entry.offset + CRC_IN_HEADER, entry.crc);
    putU32(zip->out, entry.offset + CRC_IN_HEADER + 4, entry.size);
    putU32(zip->out, entry.offset + CRC_IN_HEADER + 8, entry.size);
}

void endZip(Zip *zip)
{
    Bytes *out = zip->out;
    uint32_t offset = (uint32_t)out->size;
    for (int i = 0; i < zip->entryCount; ++i) {
        const ZipEntry &entry = zip->entries[i];
        appendU32(out, 0x02014b50u); /* its record in the directory */
        appendU16(out, ZIP_VERSION); /* made by */
        appendEntryFacts(out, entry);
        appendU16(out, 0); /* no comment */
        appendU16(out, 0); /* on disk 0 */
        appendU16(out, 0); /* internal attributes */
        appendU32(out, 0); /* external attributes */
        appendU32(out, entry.offset);
        appendText(out, entry.name);
    }
    uint32_t directorySize = (uint32_t)out->size - offset;
    appendU32(out, 0x06054b50u); /* the end of the directory */
    appendU16(out, 0);           /* this disk */
    appendU16(out, 0);           /* the directory's disk */
    appendU16(out, (uint16_t)zip->entryCount);
    appendU16(out, (uint16_t)zip->entryCount);
    appendU32(out, directorySize);
    appendU32(out, offset);
    appendU16(out, 0); /* no comment */
}
