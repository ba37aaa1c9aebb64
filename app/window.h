#ifndef VESSORA_APP_WINDOW_H
#define VESSORA_APP_WINDOW_H

/* The viewer's window, as the desktop opens it and the page shows it: its
   title, and its width and height in pixels. */
constexpr const char *WINDOW_TITLE = "Vessora - Use mouse to rotate";
constexpr int WINDOW_SIZE = 512;

/* Starts GLUT with the command line (it takes its own options from it)
   and asks for the viewer's window: RGBA, double-buffered, with a depth
   buffer and multisampling, WINDOW_SIZE pixels square. */
void initViewerWindow(int *argc, char **argv);

/* Creates the viewer's window, titled WINDOW_TITLE; it
   and its GL context are current from then on. */
void createViewerWindow(void);

#endif
