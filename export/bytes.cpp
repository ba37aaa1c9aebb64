#include "export/bytes.h"

#include <charconv>
#include <cstring>

void appendU16(std::string *out, uint16_t value)
{
    out->push_back((char)(value & 0xff));
    out->push_back((char)(value >> 8));
}

void appendU32(std::string *out, uint32_t value)
{
    appendU16(out, (uint16_t)(value & 0xffff));
    appendU16(out, (uint16_t)(value >> 16));
}

void appendFloat(std::string *out, float value)
{
    uint32_t bits;
    memcpy(&bits, &value, sizeof bits);
    appendU32(out, bits);
}

void appendFloatText(std::string *out, float value)
{
    char text[32];
    std::to_chars_result end = std::to_chars(text, text + sizeof text, value);
    out->append(text, end.ptr);
}

void appendInt(std::string *out, long value)
{
    char text[24];
    std::to_chars_result end = std::to_chars(text, text + sizeof text, value);
    out->append(text, end.ptr);
}
