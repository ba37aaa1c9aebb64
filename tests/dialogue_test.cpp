// The dimension dialogue, fed answer streams on its standard input.  Each
// run happens in a child process, as the real program runs it once.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

#include "app/dialogue.h"

namespace {

const std::string ASK_T = "Enter thickness (between 1 and 4):";
const std::string ASK_R = "Enter radius (between 4 and 15):";
const std::string ASK_H = "Enter height (between 12 and 32):";

struct Outcome {
    std::string transcript; // what the dialogue wrote to standard output
    std::string errors;     // what it wrote to standard error
    int status;             // exit status: 0 when readDimensions returned
    float dims[3];          // thickness, radius, height when it returned
};

std::string slurp(FILE *f)
{
    std::string text;
    rewind(f);
    for (int c; (c = fgetc(f)) != EOF;)
        text += (char)c;
    return text;
}

// The longest a dialogue may take over its whole input: it never waits for
// more than what it is given.
const int DIALOGUE_SECONDS = 5;

// Waits for child to end, at most seconds; false if it is still running.
bool waitWithin(pid_t child, int *status, int seconds)
{
    for (int ticks = 0; ticks < seconds * 100; ++ticks) { // 10 ms each
        if (waitpid(child, status, WNOHANG) == child)
            return true;
        usleep(10000);
    }
    return false;
}

// The dialogue with standard input open on input.
Outcome converseOn(int input)
{
    FILE *out = tmpfile(), *err = tmpfile(), *dims = tmpfile();
    pid_t child = fork();
    if (child == 0) {
        dup2(input, 0);
        dup2(fileno(out), 1);
        dup2(fileno(err), 2);
        readDimensions();
        fflush(stdout);
        float got[3] = {thickness, radius, height};
        fwrite(got, sizeof got, 1, dims);
        fflush(dims);
        _exit(0);
    }
    int status = 0;
    if (!waitWithin(child, &status, DIALOGUE_SECONDS)) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        ADD_FAILURE() << "waited " << DIALOGUE_SECONDS << " s for the dialogue to end after its input";
    }
    Outcome o{slurp(out), slurp(err), WIFEXITED(status) ? WEXITSTATUS(status) : -1, {0, 0, 0}};
    rewind(dims);
    if (fread(o.dims, sizeof o.dims, 1, dims) != 1)
        memset(o.dims, 0, sizeof o.dims);
    fclose(out), fclose(err), fclose(dims);
    return o;
}

Outcome converse(const std::string &answers)
{
    FILE *in = tmpfile();
    fwrite(answers.data(), 1, answers.size(), in);
    fflush(in);
    rewind(in);
    Outcome o = converseOn(fileno(in));
    fclose(in);
    return o;
}

struct Case {
    std::string what;
    std::string answers;
    std::string transcript;
    float thickness, radius, height;
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << '"' << c.what << '"';
}

class Accepted : public testing::TestWithParam<Case> {};

TEST_P(Accepted, Answers)
{
    const Case &c = GetParam();
    Outcome o = converse(c.answers);
    EXPECT_EQ(o.status, 0) << o.errors;
    EXPECT_EQ(o.errors, "");
    EXPECT_EQ(o.transcript, c.transcript);
    EXPECT_EQ(o.dims[0], c.thickness);
    EXPECT_EQ(o.dims[1], c.radius);
    EXPECT_EQ(o.dims[2], c.height);
}

const std::string ALL = ASK_T + ASK_R + ASK_H;

INSTANTIATE_TEST_SUITE_P(
    Dialogue, Accepted,
    testing::Values(
        Case{"lower bounds", "1\n4\n12\n", ALL, 1.0f, 4.0f, 12.0f},
        Case{"upper bounds", "4\n15\n32\n", ALL, 4.0f, 15.0f, 32.0f},
        Case{"out of range asks again", "0\n-2\n0.99\n3\n15.5\n7\n32.5\n11.9\n20\n",
             ASK_T + ASK_T + ASK_T + ASK_T + ASK_R + ASK_R + ASK_H + ASK_H + ASK_H, 3.0f, 7.0f, 20.0f},
        Case{"4.0000001 is stored as 4", "4.0000001\n5\n32.000001\n", ALL, 4.0f, 5.0f, 32.0f},
        Case{"4.000001 is stored above 4", "4.000001\n2\n5\n13\n", ASK_T + ASK_T + ASK_R + ASK_H, 2.0f, 5.0f,
             13.0f},
        Case{"exponent form", "1.5\n0.6e1\n1.2e1\n", ALL, 1.5f, 6.0f, 12.0f},
        Case{"blank lines and spaces are skipped", "\n\n   2\n \t\n 10\n\n20\n", ALL, 2.0f, 10.0f, 20.0f},
        Case{"three answers on one line", "2 10 20\n", ALL, 2.0f, 10.0f, 20.0f},
        Case{"an answer out of range leaves the rest of its line", "0 2 10 20\n", ASK_T + ALL, 2.0f, 10.0f,
             20.0f},
        Case{"text behind a number", "2.5mm\n10\n20\n", ASK_T + ASK_R + ASK_R + ASK_H, 2.5f, 10.0f, 20.0f},
        Case{"unreadable text is dropped to the line's end", "abc 3\n2\nx\n10\n20\n",
             ASK_T + ASK_T + ASK_R + ASK_R + ASK_H, 2.0f, 10.0f, 20.0f},
        Case{"NaN and infinity fit no range", "nan\ninf\n2\n-inf\n10\nNAN\ninfinity\n20\n",
             ASK_T + ASK_T + ASK_T + ASK_R + ASK_R + ASK_H + ASK_H + ASK_H, 2.0f, 10.0f, 20.0f},
        Case{"last answer without a line break", "2\n10\n20", ALL, 2.0f, 10.0f, 20.0f},
        // The longest answer read: 4095 characters; one more is unreadable
        // text, dropped with the rest of its line.
        Case{"an answer of 4095 characters", std::string(4094, '0') + "2\n10\n20\n", ALL, 2.0f, 10.0f, 20.0f},
        Case{"an answer of 4096 characters is unreadable", std::string(4095, '0') + "2 5\n3\n10\n20\n",
             ASK_T + ALL, 3.0f, 10.0f, 20.0f},
        Case{"a run of digits far longer", std::string(100000, '7') + "\n3\n10\n20\n", ASK_T + ALL, 3.0f,
             10.0f, 20.0f}),
    [](const testing::TestParamInfo<Case> &test) {
        std::string name;
        for (const char *p = test.param.what.c_str(); *p; ++p)
            name += isalnum((unsigned char)*p) ? *p : '_';
        return name;
    });

// Every rule of each question from both sides, and what each kind of
// answer leaves of its line for the question after it: just below the
// range, at each bound, just above it (the neighbouring floats, one unit
// in the last place away), text that is no number, and a number with
// text behind it.  The other questions are answered plainly around it.
struct Rules {
    const char *name;
    const std::string *prompt;
    float lowest, highest, plain;
};

const Rules RULES[] = {
    {"thickness", &ASK_T, 1.0f, 4.0f, 2.0f},
    {"radius", &ASK_R, 4.0f, 15.0f, 10.0f},
    {"height", &ASK_H, 12.0f, 32.0f, 20.0f},
};

std::string written(float value)
{
    char text[32];
    snprintf(text, sizeof text, "%.9g", value);
    return text;
}

// The case of answering question q with what kind says.
Case sideCase(int q, const char *kind)
{
    const Rules &asked = RULES[q];
    std::string probe, transcript = *asked.prompt, after;
    float got = asked.plain;
    const std::string kindName = kind;
    if (kindName == "just_below" || kindName == "just_above") {
        // Refused; the rest of its line answers the same question again.
        float outside = kindName == "just_below" ? nextafterf(asked.lowest, -INFINITY)
                                                 : nextafterf(asked.highest, INFINITY);
        probe = written(outside) + " " + written(asked.plain) + "\n";
        transcript += *asked.prompt;
    } else if (kindName == "at_the_lower_bound" || kindName == "at_the_upper_bound") {
        got = kindName == "at_the_lower_bound" ? asked.lowest : asked.highest;
        probe = written(got) + "\n";
    } else if (kindName == "junk") {
        // Dropped with the rest of its line (a number in it included).
        probe = "junk " + written(asked.lowest) + "\n" + written(asked.plain) + "\n";
        transcript += *asked.prompt;
    } else { // trailing text: left for the next question, which drops it
        probe = written(asked.plain) + "mm\n";
        if (q < 2)
            after = *RULES[q + 1].prompt;
    }
    std::string answers, all;
    float dims[3];
    for (int i = 0; i < 3; ++i) {
        dims[i] = i == q ? got : RULES[i].plain;
        answers += i == q ? probe : written(RULES[i].plain) + "\n";
        all += i == q ? transcript : (i == q + 1 ? after : "") + *RULES[i].prompt;
    }
    return Case{std::string(asked.name) + "_" + kind, answers, all, dims[0], dims[1], dims[2]};
}

std::vector<Case> bothSides(void)
{
    std::vector<Case> cases;
    for (int q = 0; q < 3; ++q)
        for (const char *kind : {"just_below", "at_the_lower_bound", "at_the_upper_bound", "just_above",
                                 "junk", "trailing_text"})
            cases.push_back(sideCase(q, kind));
    return cases;
}

INSTANTIATE_TEST_SUITE_P(BothSides, Accepted, testing::ValuesIn(bothSides()),
                         [](const testing::TestParamInfo<Case> &test) { return test.param.what; });

TEST(Dialogue, EndOfInputEndsTheProgram)
{
    struct {
        const char *answers;
        std::string transcript;
    } cases[] = {
        {"", ASK_T},
        {"2\n10\n", ALL},
        {"2\n10\n40\n", ALL + ASK_H},      // a rejected last answer, then the end
        {"2\nabc", ASK_T + ASK_R + ASK_R}, // unreadable text up to the end
    };
    for (const auto &c : cases) {
        Outcome o = converse(c.answers);
        EXPECT_EQ(o.status, 1) << c.answers;
        EXPECT_EQ(o.transcript, c.transcript) << c.answers;
        // On a line of its own, after the prompt that stood unanswered.
        EXPECT_EQ(o.errors,
                  "\nvessora: the input ended before thickness, radius and height were all given\n");
    }
}

// Standard input that cannot be read (a directory): said as such, not as
// the end of the input.
TEST(Dialogue, AReadErrorIsSaidAsOne)
{
    int directory = open("/", O_RDONLY | O_DIRECTORY);
    ASSERT_NE(directory, -1);
    Outcome o = converseOn(directory);
    close(directory);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.transcript, ASK_T);
    EXPECT_EQ(o.errors, "\nvessora: cannot read the answers: Is a directory\n");
}

} // namespace

// One text taken whole as one answer (the exporter's arguments): the
// number alone, with spaces around it at most, under the range test.
TEST(Dialogue, OneTextIsOneAnswer)
{
    struct {
        const char *text;
        AnswerRead read;
        float stored; // the thickness after it
    } answers[] = {
        {"2", ANSWER_TAKEN, 2.0f},     {" 2.5 ", ANSWER_TAKEN, 2.5f},   {"4.0000001", ANSWER_TAKEN, 4.0f},
        {"0x1p1", ANSWER_TAKEN, 2.0f}, {"2 3", ANSWER_REFUSED, 0},      {"2mm", ANSWER_REFUSED, 0},
        {"2,5", ANSWER_REFUSED, 0},    {"", ANSWER_REFUSED, 0},         {"abc", ANSWER_REFUSED, 0},
        {"nan", ANSWER_REFUSED, 0},    {"inf", ANSWER_REFUSED, 0},      {"1e400", ANSWER_REFUSED, 0},
        {"0.99", ANSWER_REFUSED, 0},   {"4.000001", ANSWER_REFUSED, 0}, {"-2", ANSWER_REFUSED, 0},
    };
    for (const auto &answer : answers) {
        thickness = 0;
        EXPECT_EQ(takeAnswer(answer.text, &QUESTIONS[0]), answer.read) << "\"" << answer.text << "\"";
        EXPECT_EQ(thickness, answer.stored) << "\"" << answer.text << "\"";
    }
}
