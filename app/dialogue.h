#ifndef VESSORA_APP_DIALOGUE_H
#define VESSORA_APP_DIALOGUE_H

/* The mug's dimensions in model units, each written once by readDimensions
   with an answer that passed its range test, and only read afterwards. */
extern float thickness; /* wall thickness, 1 to 4 */
extern float radius;    /* inner radius, 4 to 15 */
extern float height;    /* height of the inner wall, 12 to 32 */

/* Asks on the console for thickness, radius and height, each again until
   the answer lies in its range.  Returns with all three set; at the end of
   the input it says so on standard error and ends the program with status 1. */
void readDimensions(void);

#endif
