#ifndef VESSORA_INPUT_SPACEBALL_H
#define VESSORA_INPUT_SPACEBALL_H

/* Spaceball rotation callback: while spinning is on, turns the mug about y
   by half the rotation about the device's x axis, in degrees. */
void spaceballRotate(int rx, int ry, int rz);

/* Spaceball button callback: presses of 1 and 8 switch spinning on, 5 to 7
   off, 9 redraws the view; releases and other buttons do nothing. */
void spaceballButton(int button, int state);

/* Registers spaceballRotate and spaceballButton with GLUT for the current
   window.  On X11, GLUT then looks up the Spaceball daemon that the display
   names; a daemon that has gone, or goes later, leaves the viewer running
   without a Spaceball (said once on standard error) instead of ending it
   (spaceball_daemon.h). */
void registerSpaceball(void);

#endif
