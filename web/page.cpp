/* The viewer on a web page: what the page's script (vessora.js) calls, and
 * the little of GLUT that the viewer's frame and mouse code call back.  As
 * on the desktop, the dialogue comes first, then the mug is compiled once,
 * the scene set up, and from then on only callbacks run: a frame when one
 * was asked for, the mouse's press, release and motion, the page hidden
 * (as the window hidden, it ends a drag), and the arrow keys, each a short
 * drag.  The page asks the dialogue's questions, but a field's text is one
 * answer, all of it, as vessora-export takes its arguments (takeAnswer):
 * the script puts it in answerRoom.  Once the mug shows, a new measure
 * builds it again, under the same view; and the page makes its files as
 * vessora-export does, from the same code, at the exporter's default
 * scale. */
#include <GL/glut.h>

#include "app/dialogue.h"
#include "app/scene.h"
#include "app/view.h"
#include "app/window.h"
#include "export/formats.h"
#include "input/mouse.h"
#include "model/mug.h"
#include "web/imports.h"
#include "web/triangles.h"

#define PAGE_EXPORT(name) extern "C" __attribute__((export_name(#name)))

void glutPostRedisplay(void)
{
    webglRequestFrame();
}

/* The browser shows the frame once its callback has drawn it. */
void glutSwapBuffers(void)
{
}

PAGE_EXPORT(windowTitle) const char *windowTitle(void)
{
    return WINDOW_TITLE;
}

PAGE_EXPORT(windowSize) int windowSize(void)
{
    return WINDOW_SIZE;
}

PAGE_EXPORT(questionPrompt) const char *questionPrompt(int question)
{
    return QUESTIONS[question].prompt;
}

PAGE_EXPORT(questionName) const char *questionName(int question)
{
    return QUESTIONS[question].name;
}

PAGE_EXPORT(questionCount) int questionCount(void)
{
    return QUESTION_COUNT;
}

PAGE_EXPORT(dimension) float dimension(int question)
{
    return *QUESTIONS[question].dimension;
}

PAGE_EXPORT(questionLowest) float questionLowest(int question)
{
    return QUESTIONS[question].lowest;
}

PAGE_EXPORT(questionHighest) float questionHighest(int question)
{
    return QUESTIONS[question].highest;
}

/* The text of one answer, as a field or the address gives it, its end
   marked by a 0: far more than any number needs (a longer text is no
   answer, which the script says without handing it over). */
static char answerRoom[256];

PAGE_EXPORT(answerRoomAt) char *answerRoomAt(void)
{
    return answerRoom;
}

PAGE_EXPORT(answerRoomSize) int answerRoomSize(void)
{
    return sizeof answerRoom;
}

/* Takes the text in answerRoom, all of it, as one answer to question;
   returns 1 where it was taken (its dimension set), 0 where refused. */
PAGE_EXPORT(takeText) int takeText(int question)
{
    return takeAnswer(answerRoom, &QUESTIONS[question]) == ANSWER_TAKEN;
}

/* Compiles the mug and sets up the scene, as main does, and asks for the
   first frame. */
PAGE_EXPORT(startViewer) void startViewer(void)
{
    buildMugList();
    setUpScene();
    glutPostRedisplay();
}

/* Compiles the mug again, of the measures as they are now, in the list's
   place, under the view as it is, and asks for a frame. */
PAGE_EXPORT(rebuildMug) void rebuildMug(void)
{
    clearTriangles();
    buildMugList();
    glutPostRedisplay();
}

PAGE_EXPORT(drawFrame) void drawFrame(void)
{
    display();
}

/* The pointer's press and release (the mouse's left button, a finger, a
   pen) and its motion, in pixels from the canvas's top left corner. */
PAGE_EXPORT(pointerPressed) void pointerPressed(int x, int y)
{
    mouseButton(GLUT_LEFT_BUTTON, GLUT_DOWN, x, y);
}

PAGE_EXPORT(pointerReleased) void pointerReleased(int x, int y)
{
    mouseButton(GLUT_LEFT_BUTTON, GLUT_UP, x, y);
}

PAGE_EXPORT(pointerMoved) void pointerMoved(int x, int y)
{
    mouseMotion(x, y);
}

/* How far one press of an arrow key turns the mug: as a drag of this many
   pixels, about one of the mug's 73 sectors (360 / 73 degrees). */
static const int KEY_STEP_PIXELS = 5;

/* An arrow key: a drag of KEY_STEP_PIXELS across (right is 1, left -1)
   or down (down 1, up -1), through the mouse's own callbacks. */
PAGE_EXPORT(keyTurned) void keyTurned(int across, int down)
{
    mouseButton(GLUT_LEFT_BUTTON, GLUT_DOWN, 0, 0);
    mouseMotion(across * KEY_STEP_PIXELS, down * KEY_STEP_PIXELS);
    mouseButton(GLUT_LEFT_BUTTON, GLUT_UP, across * KEY_STEP_PIXELS, down * KEY_STEP_PIXELS);
}

PAGE_EXPORT(formatCount) int formatCount(void)
{
    return FORMAT_COUNT;
}

PAGE_EXPORT(formatExtension) const char *formatExtension(int format)
{
    return FORMATS[format].extension;
}

PAGE_EXPORT(formatLabel) const char *formatLabel(int format)
{
    return FORMATS[format].label;
}

PAGE_EXPORT(formatName) const char *formatName(int format)
{
    return FORMATS[format].name;
}

PAGE_EXPORT(defaultScale) double defaultScale(void)
{
    return DEFAULT_SCALE;
}

static unsigned char fileRoom[FILE_ROOM]; /* where each file is made, until the next */
static Bytes made;                        /* the file made last */

/* Makes the mug of the dimensions answered as format, at the default
   scale; returns where its bytes lie, madeSize how many there are (0 for
   a file too large for its room). */
PAGE_EXPORT(makeFile) const unsigned char *makeFile(int format)
{
    made = startBytes(fileRoom, sizeof fileRoom);
    FORMATS[format].write(DEFAULT_SCALE, &made);
    return made.data;
}

PAGE_EXPORT(madeSize) int madeSize(void)
{
    return made.overflowed ? 0 : (int)made.size;
}

/* The view's turn, in degrees, as a link gives it and keeps it. */
PAGE_EXPORT(turnX) float turnX(void)
{
    return angleX;
}

PAGE_EXPORT(turnY) float turnY(void)
{
    return angleY;
}

PAGE_EXPORT(turnTo) void turnTo(float x, float y)
{
    angleX = x;
    angleY = y;
    redrawView();
}

/* Brings back the first view, as a new page would show it. */
PAGE_EXPORT(resetView) void resetView(void)
{
    turnTo(START_ANGLE_X, START_ANGLE_Y);
}

/* Ends a drag without a release, its turn undone: a second finger came
   down, and pinches. */
PAGE_EXPORT(cancelDrag) void cancelDrag(float x, float y)
{
    endDragWhenHidden(GLUT_HIDDEN);
    turnTo(x, y);
}

PAGE_EXPORT(pageHidden) void pageHidden(void)
{
    endDragWhenHidden(GLUT_HIDDEN);
}
