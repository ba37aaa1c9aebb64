#ifndef VESSORA_INPUT_MOUSE_H
#define VESSORA_INPUT_MOUSE_H

/* Mouse callback: a press of the left button starts a drag, its release
   ends it; every other button and state is ignored. */
void mouseButton(int button, int state, int x, int y);

/* Motion callback: while a drag is under way, turns the view one degree
   per pixel of travel, x travel about y and y travel about x. */
void mouseMotion(int x, int y);

/* Window status callback: a drag ends when the window is hidden (unmapped,
   iconified), since the release of the button can then no longer reach
   the window; a covered window keeps its drag. */
void endDragWhenHidden(int state);

#endif
