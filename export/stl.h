#ifndef VESSORA_EXPORT_STL_H
#define VESSORA_EXPORT_STL_H

#include "export/bytes.h"
#include "model/solid.h"

/* The solid as binary STL, in millimetres (scale of them a model unit):
   both shells' triangles, each with its outward unit normal. */
void writeStl(const Solid &solid, double scale, Bytes *out);

#endif
