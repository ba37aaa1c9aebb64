/* The model's digest (recorder), computed in WebAssembly as the page's
 * module computes the model: the same sources, compiler and flags.  The
 * suite reads it through digestText and holds it to the desktop's,
 * the suite's reference digest, to the bit, although long double is 128
 * bits wide here and 80 on the desktop. */
#include <cstdio>

#include "recorder/model_digest.h"

/* Room for the digest's lines, and the text written into it. */
static char digest[16384];

extern "C" __attribute__((export_name("digestText"))) const char *digestText(void)
{
    FILE *out = fmemopen(digest, sizeof digest - 1, "w");
    if (!out)
        return "";
    writeModelDigest(out);
    fclose(out);
    return digest;
}
