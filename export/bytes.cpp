#include "export/bytes.h"

#include <cmath>
#include <cstring>

Bytes startBytes(unsigned char *data, size_t room)
{
    return Bytes{data, 0, room, false};
}

void appendBytes(Bytes *out, const void *bytes, size_t count)
{
    if (count > out->room - out->size) {
        out->overflowed = true;
        return;
    }
    memcpy(out->data + out->size, bytes, count);
    out->size += count;
}

void appendText(Bytes *out, const char *text)
{
    appendBytes(out, text, strlen(text));
}

void appendU16(Bytes *out, uint16_t value)
{
    unsigned char bytes[2] = {(unsigned char)(value & 0xff), (unsigned char)(value >> 8)};
    appendBytes(out, bytes, sizeof bytes);
}

void appendU32(Bytes *out, uint32_t value)
{
    appendU16(out, (uint16_t)(value & 0xffff));
    appendU16(out, (uint16_t)(value >> 16));
}

void appendFloat(Bytes *out, float value)
{
    uint32_t bits;
    memcpy(&bits, &value, sizeof bits);
    appendU32(out, bits);
}

void putU32(Bytes *out, size_t offset, uint32_t value)
{
    if (offset + 4 > out->size)
        return;
    for (int i = 0; i < 4; ++i)
        out->data[offset + i] = (unsigned char)(value >> (8 * i));
}

void appendInt(Bytes *out, long value)
{
    char digits[24];
    int count = 0;
    unsigned long magnitude = value < 0 ? 0ul - (unsigned long)value : (unsigned long)value;
    do
        digits[count++] = (char)('0' + magnitude % 10);
    while (magnitude /= 10);
    if (value < 0)
        appendText(out, "-");
    while (count)
        appendBytes(out, &digits[--count], 1);
}

/* The most decimals a float's text takes: 10^18 still fits 64 bits.  Only
   a float below about 1e-10 needs more to read back as itself, and is
   written as the nearest decimal at this many. */
static const int MOST_DECIMALS = 18;

void appendFloatText(Bytes *out, float value)
{
    if (value == 0 || !std::isfinite(value)) { /* no file holds a float that is not finite */
        appendText(out, "0");
        return;
    }
    /* Decimals enough that the nearest decimal lies within a quarter of
       the float's last place: it reads back as this float and no other. */
    int exponent;
    frexp(value, &exponent);
    double halfPlace = ldexp(1.0, exponent - 25);
    uint64_t unit = 1;
    double step = 1;
    int decimals = 0;
    while (step > halfPlace && decimals < MOST_DECIMALS)
        step /= 10, unit *= 10, ++decimals;
    uint64_t scaled = (uint64_t)nearbyint(fabs((double)value) * (double)unit);
    if (value < 0)
        appendText(out, "-");
    appendInt(out, (long)(scaled / unit));
    uint64_t fraction = scaled % unit;
    if (fraction == 0)
        return;
    char digits[MOST_DECIMALS + 1];
    for (int i = decimals - 1; i >= 0; --i, fraction /= 10)
        digits[i] = (char)('0' + fraction % 10);
    while (digits[decimals - 1] == '0')
        --decimals;
    digits[decimals] = '\0';
    appendText(out, ".");
    appendText(out, digits);
}
