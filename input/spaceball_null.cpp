/* Where GLUT does not run on X11 (Windows, macOS), it finds no Spaceball
   daemon through the display, and a gone one cannot end the program. */
#include "input/spaceball_daemon.h"

void tolerateGoneSpaceballDaemon(void)
{
}
