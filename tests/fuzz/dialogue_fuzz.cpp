// The real dialogue over whatever standard input brings (AFL++ hands each
// input there), with checks of its outcome that do not trust its code:
// every value it returns lies in its range, and it ends the program only
// when the input has run out.  A failed check aborts, which AFL++ keeps as
// a crash; a dialogue that never ends is kept as a hang.
#include <cstdio>
#include <cstdlib>

#include "app/dialogue.h"

static int returned; // 1 once readDimensions has come back

static void checkItEndedOnlyAtTheEnd(void)
{
    if (returned == 0 && getchar() != EOF)
        abort(); // it gave up with input still to read
}

static bool within(float value, float lowest, float highest)
{
    return value >= lowest && value <= highest; // false for a NaN
}

int main(void)
{
    atexit(checkItEndedOnlyAtTheEnd);
    readDimensions();
    returned = 1;
    if (!within(thickness, 1.0f, 4.0f) || !within(radius, 4.0f, 15.0f) || !within(height, 12.0f, 32.0f))
        abort();
    return 0;
}
