#ifndef VESSORA_INPUT_MOUSE_H
#define VESSORA_INPUT_MOUSE_H

/* Mouse callback: a press of the left button starts a drag, its release
   ends it; every other button and state is ignored. */
void mouseButton(int button, int state, int x, int y);

/* Motion callback: while a drag is under way, turns the view one degree
   per pixel of travel, x travel about y and y travel about x. */
void mouseMotion(int x, int y);

#endif
