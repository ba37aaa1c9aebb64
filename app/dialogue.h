#ifndef VESSORA_APP_DIALOGUE_H
#define VESSORA_APP_DIALOGUE_H

#include <cstdio>

#include "model/dimensions.h"

/* One question of the dialogue: the dimension's name, as the page's
   address names its answer; its prompt, written as it stands; its own
   answer cell, which each successful read stores into; the range the
   stored float must lie in, both bounds included; and the dimension that
   an answer in it is copied to. */
struct Question {
    const char *name;
    const char *prompt;
    float *cell;
    float lowest, highest;
    float *dimension;
};

/* The three questions, in the order they are asked: thickness, radius and
   height.  The console and the page ask the same ones. */
#define QUESTION_COUNT 3
extern const Question QUESTIONS[QUESTION_COUNT];

/* What one read of an answer came to. */
enum AnswerRead {
    ANSWER_TAKEN,   /* a number in the range: its dimension is set */
    ANSWER_REFUSED, /* out of the range, a NaN, or no number (dropped to its line's end) */
    ANSWER_NONE,    /* the input ended, or could not be read, before an answer */
};

/* Reads one answer to question from in with "%f": the number and nothing
   after it, which is left for the next read; text that is no number, or a
   number longer than any answer, is dropped to the end of its line. */
AnswerRead readAnswer(FILE *in, const Question *question);

/* Takes text, all of it, as one answer to question: the number, with
   "%f"'s syntax and spaces around it, and nothing else, under the same
   range test as readAnswer.  An answer that is no number, or has anything
   else after its number, is refused. */
AnswerRead takeAnswer(const char *text, const Question *question);

/* Asks on the console for thickness, radius and height, each again until
   the answer lies in its range.  Returns with all three set; at the end of
   the input it says so on standard error and ends the program with status 1. */
void readDimensions(void);

#endif
