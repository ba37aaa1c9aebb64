// The input handlers called directly, in a real GLUT window on the X server
// named by DISPLAY: what each call does to the view state, and whether it
// asks for a frame.  Steps run in order, since the handlers keep state.
#include <gtest/gtest.h>

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <ctime>
#include <unistd.h>
#include <functional>

#include "app/view.h"
#include "input/mouse.h"
#include "input/spaceball.h"
#include "input/spaceball_daemon.h"
#include "input/tablet.h"

namespace {

int framesDrawn; // how often GLUT called the display callback

void countFrame(void)
{
    ++framesDrawn;
    glutSwapBuffers();
}

// Runs GLUT's event loop once more than it takes to draw a frame asked for.
int framesAfter(const std::function<void()> &step)
{
    framesDrawn = 0;
    step();
    for (int i = 0; i < 3; ++i)
        glutMainLoopEvent();
    return framesDrawn;
}

class Handlers : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        int argc = 1;
        char name[] = "input_test";
        char *argv[] = {name, nullptr};
        glutInit(&argc, argv);
        glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE);
        glutCreateWindow("input test");
        glutDisplayFunc(countFrame);
        // The window shown and first drawn, or the suite fails at once.
        time_t deadline = time(nullptr) + 10;
        while (framesDrawn == 0 && time(nullptr) < deadline)
            glutMainLoopEvent();
        ASSERT_NE(framesDrawn, 0) << "waited 10 s for the test window's first frame";
        // GLUT draws a new window once on its own and again for the exposure
        // of its showing, which a busy machine may deliver later.  After a
        // round trip to the server every event about the showing is queued:
        // draw what they ask for now, so no steps count it.
        XSync(glXGetCurrentDisplay(), False);
        framesAfter([] {});
    }
};

struct Step {
    const char *what;
    std::function<void()> call;
    float angleX, angleY; // the angles after the step
    bool redraws;         // it sets viewChanged and asks for a frame
};

void run(const std::vector<Step> &steps)
{
    for (const Step &s : steps) {
        viewChanged = 0.0f;
        testing::internal::CaptureStderr();
        int frames = framesAfter(s.call);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << s.what << " writes nothing";
        EXPECT_EQ(angleX, s.angleX) << s.what;
        EXPECT_EQ(angleY, s.angleY) << s.what;
        EXPECT_EQ(frames, s.redraws ? 1 : 0) << s.what;
        EXPECT_EQ(viewChanged, s.redraws ? 1.0f : 0.0f) << s.what;
    }
}

TEST_F(Handlers, SpaceballAndTablet)
{
    angleX = 30.0f, angleY = 0.0f;
    run({
        {"tablet motion anywhere redraws", [] { tabletMotion(-5, 100000); }, 30, 0, true},
        {"an odd value turns half degrees", [] { spaceballRotate(3, 0, 0); }, 30, 1.5f, true},
        {"negative values turn back", [] { spaceballRotate(-7, 9, 9); }, 30, -2.0f, true},
        {"only the first value counts", [] { spaceballRotate(0, 800, -800); }, 30, -2.0f, true},
        {"button 9 redraws", [] { spaceballButton(9, GLUT_DOWN); }, 30, -2.0f, true},
        {"its release does nothing", [] { spaceballButton(9, GLUT_UP); }, 30, -2.0f, false},
        {"button 6 stops spinning", [] { spaceballButton(6, GLUT_DOWN); }, 30, -2.0f, false},
        {"so rotation does nothing", [] { spaceballRotate(100, 0, 0); }, 30, -2.0f, false},
        {"button 7 while stopped", [] { spaceballButton(7, GLUT_DOWN); }, 30, -2.0f, false},
        {"release of 8 does nothing", [] { spaceballButton(8, GLUT_UP); }, 30, -2.0f, false},
        {"so rotation still does nothing", [] { spaceballRotate(100, 0, 0); }, 30, -2.0f, false},
        {"buttons 0, 2 to 4, 10 and -1 do nothing",
         [] {
             for (int b : {0, 2, 3, 4, 10, 11, 255, -1, -9})
                 spaceballButton(b, GLUT_DOWN);
         },
         30, -2.0f, false},
        {"and leave spinning off", [] { spaceballRotate(100, 0, 0); }, 30, -2.0f, false},
        {"button 8 starts it again", [] { spaceballButton(8, GLUT_DOWN); }, 30, -2.0f, false},
        {"a large turn is not wrapped", [] { spaceballRotate(1000, 0, 0); }, 30, 498.0f, true},
        {"button 7 stops it", [] { spaceballButton(7, GLUT_DOWN); }, 30, 498.0f, false},
        {"so rotation does nothing", [] { spaceballRotate(-50, 0, 0); }, 30, 498.0f, false},
        {"button 1 starts it", [] { spaceballButton(1, GLUT_DOWN); }, 30, 498.0f, false},
        {"button 1 while on changes nothing", [] { spaceballButton(1, GLUT_DOWN); }, 30, 498.0f, false},
        {"button 5 stops it", [] { spaceballButton(5, GLUT_DOWN); }, 30, 498.0f, false},
        {"so rotation does nothing", [] { spaceballRotate(-50, 0, 0); }, 30, 498.0f, false},
        {"button 1 starts it again", [] { spaceballButton(1, GLUT_DOWN); }, 30, 498.0f, false},
        {"rotation again", [] { spaceballRotate(-996, 0, 0); }, 30, 0.0f, true},
    });
}

// Presses and motions lie off the diagonal, so that x and y cannot be mixed up.
TEST_F(Handlers, Mouse)
{
    angleX = 30.0f, angleY = 0.0f;
    run({
        {"release without a drag", [] { mouseButton(GLUT_LEFT_BUTTON, GLUT_UP, 5, 9); }, 30, 0, false},
        {"motion without a drag", [] { mouseMotion(50, 70); }, 30, 0, false},
        {"a press alone", [] { mouseButton(GLUT_LEFT_BUTTON, GLUT_DOWN, 100, 60); }, 30, 0, false},
        {"motion right and down", [] { mouseMotion(110, 65); }, 35, 10, true},
        {"motion to the same place", [] { mouseMotion(110, 65); }, 35, 10, true},
        {"the middle button pressed", [] { mouseButton(GLUT_MIDDLE_BUTTON, GLUT_DOWN, 400, 300); }, 35, 10,
         false},
        {"the right button released", [] { mouseButton(GLUT_RIGHT_BUTTON, GLUT_UP, 400, 300); }, 35, 10,
         false},
        {"the drag goes on from its last motion", [] { mouseMotion(90, 75); }, 45, -10, true},
        {"outside the window", [] { mouseMotion(-630, 3000); }, 2970, -730, true},
        {"release ends the drag", [] { mouseButton(GLUT_LEFT_BUTTON, GLUT_UP, 0, 0); }, 2970, -730, false},
        {"so motion does nothing", [] { mouseMotion(0, 0); }, 2970, -730, false},
        {"a new drag counts from its own press", [] { mouseButton(GLUT_LEFT_BUTTON, GLUT_DOWN, 7, 3); }, 2970,
         -730, false},
        {"and turns from there", [] { mouseMotion(8, 1); }, 2968, -729, true},
        {"a covered window keeps the drag", [] { endDragWhenHidden(GLUT_FULLY_COVERED); }, 2968, -729, false},
        {"so motion still turns", [] { mouseMotion(9, 1); }, 2968, -728, true},
        {"a partly covered one keeps it", [] { endDragWhenHidden(GLUT_PARTIALLY_RETAINED); }, 2968, -728,
         false},
        {"so motion still turns", [] { mouseMotion(10, 1); }, 2968, -727, true},
        {"shown again, it keeps the drag", [] { endDragWhenHidden(GLUT_FULLY_RETAINED); }, 2968, -727, false},
        {"so motion still turns", [] { mouseMotion(11, 0); }, 2967, -726, true},
        {"a hidden window ends the drag", [] { endDragWhenHidden(GLUT_HIDDEN); }, 2967, -726, false},
        {"so motion does nothing", [] { mouseMotion(50, 70); }, 2967, -726, false},
    });
}

// What the viewer says when the daemon has gone.
const char *const NO_DAEMON = "vessora: the Spaceball registration on this display names no window; "
                              "going on without a Spaceball\n";

int errorsPassedOn;       // X errors that reached the handler in force before
XErrorEvent lastPassedOn; // the last of them

int countError(Display *, XErrorEvent *error)
{
    ++errorsPassedOn;
    lastPassedOn = *error;
    return 0;
}

// Asks the server for a window's name and waits for the answer (or error).
void askName(Display *display, Window window)
{
    XTextProperty name = {};
    if (XGetWMName(display, window, &name))
        XFree(name.value);
    XSync(display, False);
}

TEST_F(Handlers, GoneDaemonErrorsOnly)
{
    Display *display = glXGetCurrentDisplay();
    XSetErrorHandler(countError);
    int first = glutGetWindow();
    int viewer = glutCreateWindow("viewer"); // the window the handler is set up for
    Window viewerWindow = glXGetCurrentDrawable();
    tolerateGoneSpaceballDaemon();
    Window gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XDestroyWindow(display, gone);

    testing::internal::CaptureStderr();
    askName(display, gone); // what GLUT asks of a daemon's window
    askName(display, gone);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), NO_DAEMON) << "said once";
    EXPECT_EQ(errorsPassedOn, 0) << "a gone daemon's window is let through";

    XGetAtomName(display, (Atom)0x7fffffff); // BadAtom
    XSync(display, False);
    EXPECT_EQ(errorsPassedOn, 1) << "any other error goes on";

    glutDestroyWindow(viewer);
    glutSetWindow(first);
    glutMainLoopEvent(); // GLUT destroys the window here
    XSync(display, False);
    askName(display, viewerWindow);
    EXPECT_EQ(errorsPassedOn, 2) << "an error about the viewer's own window goes on";
    XSetErrorHandler(nullptr);
}

// Each error the handler is given, made up here: only a failed GetProperty
// on a window not the viewer's is let through (and said once); every other
// error code, request and resource reaches the handler in force before.
TEST_F(Handlers, GoneDaemonHandlerPassesEveryOtherErrorOn)
{
    Display *display = glXGetCurrentDisplay();
    XSetErrorHandler(countError);
    Window viewerWindow = glXGetCurrentDrawable();
    tolerateGoneSpaceballDaemon();
    XErrorHandler handler = XSetErrorHandler(countError);
    const Window gone = 0x7ffffff; // no window of this test's
    struct Case {
        const char *what;
        unsigned char errorCode, requestCode;
        XID resource;
        bool passedOn;
        const char *said;
    } cases[] = {
        {"a gone window's name", BadWindow, X_GetProperty, gone, false, NO_DAEMON},
        {"again, said no more", BadWindow, X_GetProperty, gone + 1, false, ""},
        {"the viewer's own window", BadWindow, X_GetProperty, viewerWindow, true, ""},
        {"another request on a gone window", BadWindow, X_GetWindowAttributes, gone, true, ""},
        {"a client message to a gone window", BadWindow, X_SendEvent, gone, true, ""},
        {"a bad atom in GetProperty", BadAtom, X_GetProperty, gone, true, ""},
        {"a mismatch in GetProperty", BadMatch, X_GetProperty, gone, true, ""},
        {"a bad value in GetProperty", BadValue, X_GetProperty, gone, true, ""},
        {"a bad drawable", BadDrawable, X_GetGeometry, gone, true, ""},
        {"a request of an extension", BadWindow, 128, gone, true, ""},
    };
    for (const Case &c : cases) {
        XErrorEvent error = {};
        error.type = 0;
        error.display = display;
        error.resourceid = c.resource;
        error.error_code = c.errorCode;
        error.request_code = c.requestCode;
        int before = errorsPassedOn;
        lastPassedOn = {};
        testing::internal::CaptureStderr();
        handler(display, &error);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said) << c.what;
        EXPECT_EQ(errorsPassedOn - before, c.passedOn ? 1 : 0) << c.what;
        if (c.passedOn) {
            EXPECT_EQ(lastPassedOn.error_code, c.errorCode) << c.what;
            EXPECT_EQ(lastPassedOn.request_code, c.requestCode) << c.what;
            EXPECT_EQ(lastPassedOn.resourceid, c.resource) << c.what;
        }
    }
    XSetErrorHandler(nullptr);
}

// Registered twice (a second window, say), the Spaceball leaves every other
// X error to Xlib's default handler, which ends the program with its report.
TEST_F(Handlers, SpaceballRegisteredTwiceLeavesOtherErrorsToXlib)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // the child opens its own X connection
    EXPECT_EXIT(
        {
            alarm(5); // a handler that passes errors on to itself spins instead
            XSetErrorHandler(nullptr);
            registerSpaceball();
            registerSpaceball();
            Display *display = glXGetCurrentDisplay();
            XGetAtomName(display, (Atom)0x7fffffff); // BadAtom
            XSync(display, False);
        },
        testing::ExitedWithCode(1), "BadAtom");
}

} // namespace
