// Preloaded into a GLUT program by the benchmarks and the soak
// (LD_PRELOAD): it wraps glXSwapBuffers, glCallList and glRotatef and
// keeps, in the file that VESSORA_CLOCK_FILE names, one line of numbers
// that it rewrites after every buffer swap:
//   swaps  first_call_start  first_call_end  first_swap_end  gl_errors  angle_x  angle_y
// Times are nanoseconds since VESSORA_CLOCK_START (CLOCK_MONOTONIC, in
// nanoseconds, taken by the launcher just before it started the program);
// the angles are those of the last two glRotatef calls, which in the viewer
// are the working matrix's; gl_errors counts the errors glGetError reports
// after the swaps.
#include <GL/gl.h>
#include <GL/glx.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

static long long startNs;        // the launcher's start time
static long long firstCallStart; // entry into the first glCallList
static long long firstCallEnd;   // its return
static long long firstSwapEnd;   // return of the first glXSwapBuffers
static long long swaps;          // buffer swaps so far
static long long glErrors;       // errors glGetError reported after swaps
static float lastAngles[2];      // the last two glRotatef angles

static long long sinceStart(void)
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec - startNs;
}

__attribute__((constructor)) static void readStart(void)
{
    const char *start = getenv("VESSORA_CLOCK_START");
    startNs = start ? atoll(start) : 0;
}

static void writeClock(void)
{
    const char *path = getenv("VESSORA_CLOCK_FILE");
    if (!path)
        return;
    char tmp[4096];
    snprintf(tmp, sizeof tmp, "%s.new", path);
    FILE *out = fopen(tmp, "w");
    if (!out)
        return;
    fprintf(out, "%lld %lld %lld %lld %lld %.9g %.9g\n", swaps, firstCallStart, firstCallEnd, firstSwapEnd,
            glErrors, lastAngles[0], lastAngles[1]);
    fclose(out);
    rename(tmp, path); // readers never see half a line
}

template <typename F> static F real(const char *name)
{
    return (F)dlsym(RTLD_NEXT, name);
}

extern "C" void glXSwapBuffers(Display *display, GLXDrawable drawable)
{
    static auto swap = real<void (*)(Display *, GLXDrawable)>("glXSwapBuffers");
    swap(display, drawable);
    if (swaps++ == 0)
        firstSwapEnd = sinceStart();
    while (glGetError() != GL_NO_ERROR)
        ++glErrors;
    writeClock();
}

extern "C" void glCallList(GLuint list)
{
    static auto call = real<void (*)(GLuint)>("glCallList");
    bool first = firstCallStart == 0;
    if (first)
        firstCallStart = sinceStart();
    call(list);
    if (first)
        firstCallEnd = sinceStart();
}

extern "C" void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z)
{
    static auto rotate = real<void (*)(GLfloat, GLfloat, GLfloat, GLfloat)>("glRotatef");
    lastAngles[0] = lastAngles[1];
    lastAngles[1] = angle;
    rotate(angle, x, y, z);
}
