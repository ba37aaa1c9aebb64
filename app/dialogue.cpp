#include "app/dialogue.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

/* The most characters one answer's number may take: far more than any
   number needs.  The conversion keeps every character of a number it
   reads, so an endless run of digits would otherwise take memory without
   bound; an answer this long is unreadable text. */
#define LONGEST_ANSWER 4096
#define AS_TEXT(number) #number
#define WIDTH(number) AS_TEXT(number)

/* Ends the program where the input ends, or cannot be read, before all
   three answers are given.  The prompt still stands unanswered at the end
   of its line: the message begins on a line of its own. */
static void endOfInput(void)
{
    if (ferror(stdin))
        fprintf(stderr, "\nvessora: cannot read the answers: %s\n", strerror(errno));
    else
        fputs("\nvessora: the input ended before thickness, radius and height were all given\n", stderr);
    exit(1);
}

/* Writes prompt and reads one number into cell, as often as it takes for
   the stored float to lie in [lowest, highest].  Text that is no number,
   or a number longer than any answer, is discarded to the end of its line
   before the prompt comes again.  At the end of the input the program
   stops: no dimension is ever guessed. */
static float askDimension(const char *prompt, float *cell, float lowest, float highest)
{
    for (;;) {
        fputs(prompt, stdout);
        fflush(stdout);
        float answer;
        int start = 0, end = 0;
        errno = 0;
        int stored = scanf(" %n%" WIDTH(LONGEST_ANSWER) "f%n", &start, &answer, &end);
        if (stored == EOF)
            endOfInput();
        if (stored == 0 || end - start >= LONGEST_ANSWER) {
            discardLine();
            continue;
        }
        *cell = answer;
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
