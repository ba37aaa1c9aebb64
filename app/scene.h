#ifndef VESSORA_APP_SCENE_H
#define VESSORA_APP_SCENE_H

/* Sets the fixed scene in the current context, once: depth test, a
   perspective of 60 degrees, the camera 50 units up the z axis looking at
   the origin (that viewing matrix left saved under a copy of itself on
   the modelview stack) and the two lights. */
void setUpScene(void);

#endif
