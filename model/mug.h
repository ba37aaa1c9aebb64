#ifndef VESSORA_MODEL_MUG_H
#define VESSORA_MODEL_MUG_H

/* The display list that holds the whole mug. */
enum { MUG_LIST = 1 };

/* Compiles MUG_LIST from thickness, radius and height, without drawing.
   Needs a current GL context.  Every replay of the list leaves the current
   matrix turned and shifted onto the handle's root. */
void buildMugList(void);

#endif
