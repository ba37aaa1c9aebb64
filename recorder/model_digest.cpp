#include "recorder/model_digest.h"

#include <cstdint>
#include <cstring>

#include "model/dimensions.h"
#include "model/mug.h"
#include "recorder/recorded_gl.h"

// The mugs: both ends of every range, and three sizes between.
static const float MUGS[][3] = {{1, 4, 12}, {4, 15, 32}, {2, 8, 20}, {2.5f, 10, 20}, {3.25f, 5.5f, 31.75f}};

// The list's sections, in the order it draws them.
static const char *const SECTIONS[] = {"floor-disc", "inner-fillet", "inner-wall", "lip",
                                       "outer-wall", "outer-fillet", "foot-ring",  "foot-fillet",
                                       "base-disc",  "handle"};
static const int SECTION_COUNT = sizeof SECTIONS / sizeof SECTIONS[0];

// FNV-1a, 64 bits, over bytes.
static uint64_t hashBytes(uint64_t hash, const void *bytes, size_t size)
{
    for (size_t i = 0; i < size; ++i) {
        hash ^= ((const unsigned char *)bytes)[i];
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

static uint64_t hashCall(uint64_t hash, const RecordedCall &call)
{
    uint32_t words[7] = {(uint32_t)call.name, call.enums[0], call.enums[1]};
    memcpy(words + 3, call.args, sizeof call.args); // the floats' bits
    return hashBytes(hash, words, sizeof words);
}

// What tells one section's primitives from the next: the primitive, the
// normal and, inside a push, the profile centre it is drawn about.
struct SectionKey {
    GLenum mode;
    GLfloat normal[3];
    GLfloat centre[3];
};

// The index of the first call of each section: a section begins after the
// primitive before its first one, with the turns and shifts that lead to it.
static int sectionStarts(const RecordedCall *calls, int count, int starts[SECTION_COUNT + 1])
{
    SectionKey key = {}, last = {};
    int found = 0, afterEnd = 0;
    for (int i = 0; i < count; ++i) {
        const RecordedCall &call = calls[i];
        if (call.name == RECORDED_NORMAL)
            memcpy(key.normal, call.args, sizeof key.normal);
        else if (call.name == RECORDED_TRANSLATE)
            memcpy(key.centre, call.args, sizeof key.centre);
        else if (call.name == RECORDED_POP)
            memset(key.centre, 0, sizeof key.centre);
        else if (call.name == RECORDED_END)
            afterEnd = i + 1;
        else if (call.name == RECORDED_BEGIN) {
            key.mode = call.enums[0];
            if (found == 0 || memcmp(&key, &last, sizeof key) != 0) {
                if (found == SECTION_COUNT)
                    return found + 1;
                starts[found] = found == 0 ? 0 : afterEnd;
                ++found;
                last = key;
            }
        }
    }
    starts[found] = count;
    return found;
}

void writeModelDigest(FILE *out)
{
    for (const float *mug : MUGS) {
        thickness = mug[0], radius = mug[1], height = mug[2];
        buildMugList();
        const RecordedCall *calls = recordedCalls();
        int starts[SECTION_COUNT + 1];
        int found = sectionStarts(calls, recordedCount(), starts);
        if (found != SECTION_COUNT) {
            fprintf(out, "%g %g %g: %d sections, not %d\n", mug[0], mug[1], mug[2], found, SECTION_COUNT);
            continue;
        }
        for (int s = 0; s < SECTION_COUNT; ++s) {
            uint64_t hash = 0xcbf29ce484222325ULL;
            for (int i = starts[s]; i < starts[s + 1]; ++i)
                hash = hashCall(hash, calls[i]);
            fprintf(out, "%g %g %g %s %016llx\n", mug[0], mug[1], mug[2], SECTIONS[s],
                    (unsigned long long)hash);
        }
    }
}
