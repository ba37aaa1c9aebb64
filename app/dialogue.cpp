#include "app/dialogue.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

/* Each question's own answer cell: what its last successful read stored. */
static float thicknessInput;
static float radiusInput;
static float heightInput;

const Question QUESTIONS[QUESTION_COUNT] = {
    {"thickness", "Enter thickness (between 1 and 4):", &thicknessInput, 1.0f, 4.0f, &thickness},
    {"radius", "Enter radius (between 4 and 15):", &radiusInput, 4.0f, 15.0f, &radius},
    {"height", "Enter height (between 12 and 32):", &heightInput, 12.0f, 32.0f, &height},
};

/* Throws away what is left of in's current line, its line break too. */
static void discardLine(FILE *in)
{
    int c;
    do
        c = getc(in);
    while (c != '\n' && c != EOF);
}

/* The most characters one answer's number may take: far more than any
   number needs.  The conversion keeps every character of a number it
   reads, so an endless run of digits would otherwise take memory without
   bound; an answer this long is unreadable text. */
#define LONGEST_ANSWER 4096
#define AS_TEXT(number) #number
#define WIDTH(number) AS_TEXT(number)

/* Stores a number read into question's cell, and into its dimension when
   it lies in the range. */
static AnswerRead storeAnswer(const Question *question, float answer)
{
    float *cell = question->cell;
    *cell = answer;
    if (*cell < question->lowest || *cell != *cell) /* below the range, or a NaN */
        return ANSWER_REFUSED;
    if (*cell > question->highest)
        return ANSWER_REFUSED;
    *question->dimension = *cell;
    return ANSWER_TAKEN;
}

AnswerRead readAnswer(FILE *in, const Question *question)
{
    float answer;
    int start = 0, end = 0;
    errno = 0;
    int stored = fscanf(in, " %n%" WIDTH(LONGEST_ANSWER) "f%n", &start, &answer, &end);
    if (stored == EOF)
        return ANSWER_NONE;
    if (stored == 0 || end - start >= LONGEST_ANSWER) {
        discardLine(in);
        return ANSWER_REFUSED;
    }
    return storeAnswer(question, answer);
}

AnswerRead takeAnswer(const char *text, const Question *question)
{
    float answer;
    int end = 0;
    if (sscanf(text, " %f %n", &answer, &end) != 1 || text[end] != '\0')
        return ANSWER_REFUSED;
    return storeAnswer(question, answer);
}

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

void readDimensions(void)
{
    for (const Question &question : QUESTIONS) {
        AnswerRead read;
        do {
            fputs(question.prompt, stdout);
            fflush(stdout);
            read = readAnswer(stdin, &question);
            if (read == ANSWER_NONE)
                endOfInput();
        } while (read != ANSWER_TAKEN);
    }
}
