/* vessora-export: writes the mug of the given dimensions as a closed solid,
   to print or to view, in the format that the file's extension names.
   Usage: vessora-export [--scale MM] THICKNESS RADIUS HEIGHT FILE */
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/dialogue.h"
#include "export/formats.h"
#include "export/save.h"

/* What the program is called in what it says. */
static const char PROGRAM[] = "vessora-export";

/* The statuses it ends with besides 0: a command line it cannot take, and
   a file it could not write. */
enum { STATUS_NOT_WRITTEN = 1, STATUS_USAGE = 2 };

// Takes its stream from the caller, since help prints to standard output and a command line that
// is too short to standard error.
static void usage(FILE *out)
{
    fprintf(out, "Usage: %s [--scale MM] THICKNESS RADIUS HEIGHT FILE\n", PROGRAM);
}

static void help(void)
{
    usage(stdout);
    printf("Writes the mug of these dimensions, the one vessora shows, as a closed solid\n"
           "to print or to view.  FILE's extension names the format:\n");
    for (const Format &format : FORMATS)
        printf("  %-11s%s\n", format.extension, format.name);
    printf("\nThe dimensions, in the ranges that vessora's questions take:\n");
    const char *const WHAT[QUESTION_COUNT] = {"the wall thickness", "the inner radius",
                                              "the height of the inner wall"};
    for (int q = 0; q < QUESTION_COUNT; ++q) {
        // Capitals are made in a copy, leaving the table's name as it is; the cast matters because
        // toupper is undefined for a negative char.
        std::string name = QUESTIONS[q].name;
        for (char &c : name)
            c = (char)toupper((unsigned char)c);
        printf("  %-11s%s, between %g and %g\n", name.c_str(), WHAT[q], QUESTIONS[q].lowest,
               QUESTIONS[q].highest);
    }
    // The example's size is fixed text while the default scale is printed from its constant, so
    // both must change together: radius 8, fillet 1 and wall 2 make 11, so 22 units across, 88 mm
    // at 4 mm a unit.
    printf("\nOptions:\n"
           "  --scale MM millimetres to one unit of the dimensions, more than 0 and at most %g\n"
           "             (default %g: 2 8 20 is a mug 88 mm across its body and 96 mm high)\n"
           "  --help     show this help and end\n"
           "  --version  show the version and end\n"
           "\nThe file is written whole beside FILE, then renamed to it, or not at all.\n",
           LARGEST_SCALE, DEFAULT_SCALE);
}

/* Ends the program on a command line it cannot take, saying why. */
[[noreturn]] static void refuse(const std::string &why)
{
    fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", PROGRAM, why.c_str(), PROGRAM);
    exit(STATUS_USAGE);
}

/* The scale given as text: a number more than 0 and at most LARGEST_SCALE,
   and nothing else. */
static double readScale(const char *text)
{
    char *end;
    double scale = strtod(text, &end);
    // strtod skips blanks before the number but not after it, so trailing ones are passed over
    // here; "4 " is taken and "4mm" stops at the m.
    while (end != text && (*end == ' ' || *end == '\t'))
        ++end;
    // An end still at text means that no number was read. The range test is written as a negation
    // so that NaN, which fails both comparisons, is refused too.
    if (end == text || *end != '\0' || !(scale > 0 && scale <= LARGEST_SCALE)) {
        char largest[32];
        snprintf(largest, sizeof largest, "%g", LARGEST_SCALE);
        refuse(std::string("the scale must be a number of millimetres more than 0 and at most ") + largest +
               ", not '" + text + "'");
    }
    return scale;
}

int main(int argc, char **argv)
{
    double scale = DEFAULT_SCALE;
    const char *given[QUESTION_COUNT + 1]; /* the dimensions and the file, as given */
    int count = 0, options = 1;
    // Options and operands may be mixed until "--", after which all is operand. A single dash
    // starts no option, so "-5" is kept as a dimension and meets the range check. Operands are
    // counted before they are stored, which keeps given within its bounds.
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (options && strcmp(arg, "--") == 0)
            options = 0;
        else if (options && strcmp(arg, "--help") == 0) {
            help();
            // Output is buffered, so a failed write, as to a full disk, may show only at the
            // flush.
            return fflush(stdout) == 0 ? 0 : STATUS_NOT_WRITTEN;
        } else if (options && strcmp(arg, "--version") == 0) {
            printf("%s %s\n", PROGRAM, VESSORA_VERSION);
            return fflush(stdout) == 0 ? 0 : STATUS_NOT_WRITTEN;
        } else if (options && strcmp(arg, "--scale") == 0) {
            // Steps onto the option's value, so the loop does not take it for an operand; a
            // repeated --scale overrides the earlier one.
            if (++i == argc)
                refuse("--scale needs a number of millimetres");
            scale = readScale(argv[i]);
        } else if (options && strncmp(arg, "--scale=", 8) == 0)
            scale = readScale(arg + 8);
        else if (options && strncmp(arg, "--", 2) == 0)
            refuse(std::string("no option '") + arg + "'");
        else if (count == QUESTION_COUNT + 1)
            refuse(std::string("one file at a time: '") + arg + "' is one argument too many");
        else
            given[count++] = arg;
    }
    if (count < QUESTION_COUNT + 1) {
        fprintf(stderr, "%s: needs the thickness, the radius, the height and a file\n", PROGRAM);
        usage(stderr);
        return STATUS_USAGE;
    }
    // The dimensions are taken before the format writes, because its write is handed only the
    // scale and the buffer.
    for (int q = 0; q < QUESTION_COUNT; ++q)
        if (takeAnswer(given[q], &QUESTIONS[q]) != ANSWER_TAKEN) {
            fprintf(stderr, "%s: the %s must be a number between %g and %g, not '%s'\n", PROGRAM,
                    QUESTIONS[q].name, QUESTIONS[q].lowest, QUESTIONS[q].highest, given[q]);
            return STATUS_USAGE;
        }
    const char *path = given[QUESTION_COUNT];
    const Format *format = formatOf(path);
    if (!format) {
        std::string known;
        for (const Format &each : FORMATS)
            known += std::string(known.empty() ? "" : ", ") + each.extension;
        fprintf(stderr, "%s: '%s' names no format it writes: its name must end in %s\n", PROGRAM, path,
                known.c_str());
        return STATUS_USAGE;
    }
    // Static, because an array of FILE_ROOM bytes could be too much for the stack.
    static unsigned char room[FILE_ROOM];
    Bytes bytes = startBytes(room, sizeof room);
    format->write(scale, &bytes);
    // Checked before saving, so that a file cut short in memory never replaces the target.
    if (bytes.overflowed) {
        fprintf(stderr, "%s: '%s' would be larger than the %u bytes it can make\n", PROGRAM, path, FILE_ROOM);
        return STATUS_NOT_WRITTEN;
    }
    // The result is an errno value, kept in a variable because strerror needs it for the message.
    int failed = saveWhole(path, bytes.data, bytes.size);
    if (failed) {
        fprintf(stderr, "%s: cannot write '%s': %s\n", PROGRAM, path, strerror(failed));
        return STATUS_NOT_WRITTEN;
    }
    return 0;
}
