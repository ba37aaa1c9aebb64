// Writes the model's digest (model_digest.h) to standard output, or into
// the file named: scripts/model-digest writes tests/reference/model.digest
// so, when the model is meant to change.
#include <cstdio>

#include "recorder/model_digest.h"

int main(int argc, char **argv)
{
    FILE *out = argc == 2 ? fopen(argv[1], "w") : stdout;
    if (!out) {
        perror(argv[1]);
        return 1;
    }
    writeModelDigest(out);
    return fclose(out) == 0 ? 0 : 1;
}
