// The bits of every number that the model hands GL, in a few lines: for
// each of a few mugs (the range's edges and sizes inside it) and each
// section of the list, a hash of every call and argument, bit for bit.
#ifndef VESSORA_TESTS_MODEL_DIGEST_H
#define VESSORA_TESTS_MODEL_DIGEST_H

#include <cstdio>

// Writes one line per mug and section: "t r h section hash".
void writeModelDigest(FILE *out);

#endif
