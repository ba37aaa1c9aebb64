#ifndef VESSORA_INPUT_SPACEBALL_H
#define VESSORA_INPUT_SPACEBALL_H

/* Spaceball rotation callback: while spinning is on, turns the mug about y
   by half the rotation about the device's x axis, in degrees. */
void spaceballRotate(int rx, int ry, int rz);

/* Spaceball button callback: presses of 1 and 8 switch spinning on, 5 to 7
   off, 9 redraws the view; releases and other buttons do nothing. */
void spaceballButton(int button, int state);

/* Registers spaceballRotate and spaceballButton with GLUT for the current
   window, a gone daemon tolerated first (spaceball_daemon.h). */
void registerSpaceball(void);

#endif
