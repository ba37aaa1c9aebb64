#ifndef VESSORA_APP_VIEW_H
#define VESSORA_APP_VIEW_H

/* The view the mug is drawn under.  An input handler that changes it adds
   to an angle, stores 1.0 in viewChanged and calls glutPostRedisplay. */
/* The angles the view starts from: tilted towards the viewer. */
extern const float START_ANGLE_X;
extern const float START_ANGLE_Y;
extern float angleX;      /* turn about the window's horizontal axis, degrees */
extern float angleY;      /* turn about the model's own y axis, degrees */
extern float viewChanged; /* 1.0: rebuild the working matrix before the next frame */

/* What an input handler does after changing the view: stores 1.0 in
   viewChanged and asks GLUT for a frame. */
void redrawView(void);

/* Replaces the working matrix on top of the saved viewing matrix by the
   viewing matrix turned by angleX about x and then angleY about y. */
void applyView(void);

/* The display callback: one frame of the mug under the current view. */
void display(void);

#endif
