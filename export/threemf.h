#ifndef VESSORA_EXPORT_THREEMF_H
#define VESSORA_EXPORT_THREEMF_H

#include "export/bytes.h"
#include "model/solid.h"

/* The solid as 3MF, in millimetres (scale of them a model unit): one
   object of the mug's green, whose mesh holds both shells, which the
   format fills as one solid. */
void writeThreeMf(const Solid &solid, double scale, Bytes *out);

#endif
