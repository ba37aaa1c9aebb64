#ifndef VESSORA_INPUT_TABLET_H
#define VESSORA_INPUT_TABLET_H

/* Tablet motion callback: redraws the current view, wherever the pen is. */
void tabletMotion(int x, int y);

#endif
