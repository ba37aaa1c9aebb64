#ifndef VESSORA_EXPORT_PLACED_H
#define VESSORA_EXPORT_PLACED_H

#include "model/solid.h"

/* Vertex i of the solid in millimetres, scale of them a model unit, as
   the files store it: rounded to float once. */
void placedVertex(const Solid &solid, int i, double scale, float xyz[3]);

#endif
