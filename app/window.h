#ifndef VESSORA_APP_WINDOW_H
#define VESSORA_APP_WINDOW_H

/* Starts GLUT with the command line (it takes its own options from it)
   and asks for the viewer's window: RGBA, double-buffered, with a depth
   buffer and multisampling, 512 x 512 pixels. */
void initViewerWindow(int *argc, char **argv);

/* Creates the viewer's window, titled "Vessora - Use mouse to rotate"; it
   and its GL context are current from then on. */
void createViewerWindow(void);

#endif
