#ifndef VESSORA_INPUT_SPACEBALL_DAEMON_H
#define VESSORA_INPUT_SPACEBALL_DAEMON_H

/* From now to the end of the run, a Spaceball daemon that has gone, or
   goes while the viewer runs, leaves the viewer running without a
   Spaceball (said once on standard error) instead of ending it.  Call
   while the viewer's window is current, before the Spaceball callbacks
   are registered.  On X11 (spaceball_x11.cpp) GLUT finds the daemon
   through the display, and a gone daemon would end the program; where
   GLUT finds none that way (spaceball_null.cpp) there is nothing to
   tolerate. */
void tolerateGoneSpaceballDaemon(void);

#endif
