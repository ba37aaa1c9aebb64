#ifndef VESSORA_INPUT_SPACEBALL_X11_H
#define VESSORA_INPUT_SPACEBALL_X11_H

/* From now to the end of the run, a Spaceball daemon that has gone, or
   goes while the viewer runs, leaves the viewer running without a
   Spaceball (said once on standard error) instead of ending it.  Call
   while the viewer's window is current, before the Spaceball callbacks
   are registered.  X11 only. */
void tolerateGoneSpaceballDaemon(void);

#endif
