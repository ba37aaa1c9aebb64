// Preloaded into the viewer, records what it asks of GLUT, in order, one
// line each, into the file that GLUT_RECORD_FILE names: each callback
// registration ("glutMouseFunc set", or "cleared" for a null callback),
// each menu created or attached, and each frame shown ("glutSwapBuffers"),
// so that a test can wait for a frame.  Every call then goes on to GLUT.
#include <GL/freeglut.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

// Appends a line to the record, closed at once so that it can be read.
static void record(const char *name, const char *what)
{
    const char *path = getenv("GLUT_RECORD_FILE");
    FILE *out = path ? fopen(path, "a") : nullptr;
    if (!out)
        return;
    fprintf(out, "%s%s\n", name, what);
    fclose(out);
}

static void record(const char *name, bool set)
{
    record(name, set ? " set" : " cleared");
}

// One GLUT function that takes a callback: recorded, then passed on.
#define RECORDED(name, Callback)                                                                             \
    void name(Callback callback)                                                                             \
    {                                                                                                        \
        record(#name, callback != nullptr);                                                                  \
        static auto real = (decltype(&name))dlsym(RTLD_NEXT, #name);                                         \
        real(callback);                                                                                      \
    }

using Void = void (*)(void);
using Int = void (*)(int);
using IntInt = void (*)(int, int);
using IntIntInt = void (*)(int, int, int);
using IntIntIntInt = void (*)(int, int, int, int);
using Key = void (*)(unsigned char, int, int);

extern "C" {
RECORDED(glutDisplayFunc, Void)
RECORDED(glutReshapeFunc, IntInt)
RECORDED(glutKeyboardFunc, Key)
RECORDED(glutKeyboardUpFunc, Key)
RECORDED(glutSpecialFunc, IntIntInt)
RECORDED(glutSpecialUpFunc, IntIntInt)
RECORDED(glutMouseFunc, IntIntIntInt)
RECORDED(glutMouseWheelFunc, IntIntIntInt)
RECORDED(glutMotionFunc, IntInt)
RECORDED(glutPassiveMotionFunc, IntInt)
RECORDED(glutEntryFunc, Int)
RECORDED(glutVisibilityFunc, Int)
RECORDED(glutWindowStatusFunc, Int)
RECORDED(glutIdleFunc, Void)
RECORDED(glutCloseFunc, Void)
RECORDED(glutWMCloseFunc, Void)
RECORDED(glutSpaceballMotionFunc, IntIntInt)
RECORDED(glutSpaceballRotateFunc, IntIntInt)
RECORDED(glutSpaceballButtonFunc, IntInt)
RECORDED(glutTabletMotionFunc, IntInt)
RECORDED(glutTabletButtonFunc, IntIntIntInt)
RECORDED(glutButtonBoxFunc, IntInt)
RECORDED(glutDialsFunc, IntInt)
RECORDED(glutMenuStatusFunc, IntIntInt)
RECORDED(glutMenuStateFunc, Int)

void glutTimerFunc(unsigned int time, Int callback, int value)
{
    record("glutTimerFunc", callback != nullptr);
    static auto real = (decltype(&glutTimerFunc))dlsym(RTLD_NEXT, "glutTimerFunc");
    real(time, callback, value);
}

int glutCreateMenu(Int callback)
{
    record("glutCreateMenu", callback != nullptr);
    static auto real = (decltype(&glutCreateMenu))dlsym(RTLD_NEXT, "glutCreateMenu");
    return real(callback);
}

void glutSwapBuffers(void)
{
    static auto real = (decltype(&glutSwapBuffers))dlsym(RTLD_NEXT, "glutSwapBuffers");
    real();
    record("glutSwapBuffers", "");
}

void glutAttachMenu(int button)
{
    record("glutAttachMenu", "");
    static auto real = (decltype(&glutAttachMenu))dlsym(RTLD_NEXT, "glutAttachMenu");
    real(button);
}
}
