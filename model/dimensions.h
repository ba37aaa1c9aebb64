#ifndef VESSORA_MODEL_DIMENSIONS_H
#define VESSORA_MODEL_DIMENSIONS_H

/* The mug's dimensions in model units: the dialogue writes each once, with
   an answer that passed its range test; the model only reads them. */
extern float thickness; /* wall thickness, 1 to 4 */
extern float radius;    /* inner radius, 4 to 15 */
extern float height;    /* height of the inner wall, 12 to 32 */

#endif
