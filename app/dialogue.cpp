#include "app/dialogue.h"

#include <cstdio>
#include <cstdlib>

/* Each question's own answer cell: what its last successful read stored. */
static float thicknessInput;
static float radiusInput;
static float heightInput;

/* Throws away what is left of the current input line, its line break too. */
static void discardLine(void)
{
    int c;
    do
        c = getchar();
    while (c != '\n' && c != EOF);
}

/* Writes prompt and reads one number into cell, as often as it takes for
   the stored float to lie in [lowest, highest].  Text that is no number is
   discarded to the end of its line before the prompt comes again.  At the
   end of the input the program stops: no dimension is ever guessed. */
static float askDimension(const char *prompt, float *cell, float lowest, float highest)
{
    for (;;) {
        fputs(prompt, stdout);
        fflush(stdout);
        int stored = scanf("%f", cell);
        if (stored == EOF) {
            /* The prompt still stands unanswered at the end of its line:
               the message begins on a line of its own. */
            fputs("\nvessora: the input ended before thickness, radius and height were all given\n", stderr);
            exit(1);
        }
        if (stored == 0) {
            discardLine();
            continue;
        }
        if (*cell < lowest || *cell != *cell) /* below the range, or a NaN */
            continue;
        if (*cell > highest)
            continue;
        return *cell;
    }
}

void readDimensions(void)
{
    thickness = askDimension("Enter thickness (between 1 and 4):", &thicknessInput, 1.0f, 4.0f);
    radius = askDimension("Enter radius (between 4 and 15):", &radiusInput, 4.0f, 15.0f);
    height = askDimension("Enter height (between 12 and 32):", &heightInput, 12.0f, 32.0f);
}
