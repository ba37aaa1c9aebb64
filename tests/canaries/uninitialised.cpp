// Run under valgrind's memcheck (scripts/memcheck) before the session: its
// read of an uninitialised value must be reported in this file, which
// needs a build with debugging information.
#include <cstdio>

int main(int argc, char **)
{
    int never[4];
    never[0] = argc;
    if (never[argc + 1] > 0) // never[2] was never written
        puts("positive");
    return 0;
}
