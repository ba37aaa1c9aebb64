/*
 * Holds the shared dimensions, zero until written; buildMugList copies them, so write them first.
 */
#include "model/dimensions.h"

float thickness;
float radius;
float height;
