/*
 * Turns tablet motion into a redraw; both coordinates stay unnamed because neither is used.
 */
#include "input/tablet.h"

#include "app/view.h"

void tabletMotion(int, int)
{
    redrawView();
}
