#ifndef VESSORA_APP_DIALOGUE_H
#define VESSORA_APP_DIALOGUE_H

#include "model/dimensions.h"

/* Asks on the console for thickness, radius and height, each again until
   the answer lies in its range.  Returns with all three set; at the end of
   the input it says so on standard error and ends the program with status 1. */
void readDimensions(void);

#endif
