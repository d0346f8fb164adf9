#pragma once
// Windows: classes, creation and destruction, geometry, showing, painting
// requests, enabling, focus, cursors and the pointer.
//
// A window belongs to the thread that created it (which must have attached a
// queue, see queue.h). Every operation may be called from any thread: what
// needs the owner's connection is carried out by the owner while the caller
// waits, and fails at once when the window or its thread is gone. Windows
// carry no system frame or decorations; a window's size is its client size.
#include <cstdint>
#include <string>

#include "platform/queue.h"

namespace plat {

struct Background {
  bool none = true;  // no background: exposed areas keep what was there
  uint8_t r = 0, g = 0, b = 0;
  static Background solid(uint8_t r, uint8_t g, uint8_t b) { return {false, r, g, b}; }
};

// Registers a window class for the whole process. False when the name is
// empty, the procedure is null or the name is taken (the first stays).
bool registerWindowClass(const std::string& name, WindowProc proc, Background background);

struct WindowSpec {
  std::string className;
  std::string title;     // CP932
  int x = 0, y = 0;      // child: in the parent's client area; else on the screen
  int width = 1, height = 1;
  WindowId parent = 0;   // child: the parent window; else the owner window, or 0
  bool child = false;
  bool modal = false;    // top-level with an owner: a modal dialog of it
};

// Creates a hidden window owned by the calling thread; its procedure gets
// MSG_CREATE (lparam = user) before this returns. A new window reports no
// move or size. 0 when the calling thread has no queue, the class is not
// registered, the size is below 1 or above 32767, or the parent is gone.
WindowId createWindow(const WindowSpec& request, void* user);

// Destroys a window and its child windows (each gets MSG_DESTROY, parents
// first). False when the window does not exist.
bool destroyWindow(WindowId window);

// The same carried out by the owner at its next peek, take or get (at once
// when the caller owns the window); never waits. False when the window is
// gone.
bool destroyWindowLater(WindowId window);

// True while the window exists.
bool windowExists(WindowId window);

// Moves and sizes a window (x, y as in WindowSpec). Sends MSG_MOVE and
// MSG_SIZE for what changed before returning; changes made by others (a
// window manager) arrive later as the same messages. False when the window
// is gone or the size is out of range.
bool moveResize(WindowId window, int x, int y, int width, int height);

// What a window manager may do to a top-level window: its smallest and
// largest size (a largest of 0 x 0: none; equal to the smallest: a fixed
// size, which also forbids maximising) and whether it may maximise it.
struct SizeLimits {
  int minWidth = 1, minHeight = 1;
  int maxWidth = 0, maxHeight = 0;
  bool maximizable = true;
  bool operator==(const SizeLimits& o) const {
    return minWidth == o.minWidth && minHeight == o.minHeight && maxWidth == o.maxWidth &&
           maxHeight == o.maxHeight && maximizable == o.maximizable;
  }
};
// Tells the window manager (size hints and Motif functions): a size within
// the limits, resizing only when the size is not fixed, maximising only when
// allowed. A manager may still impose another size, which arrives as
// MSG_SIZE. False when the window is gone or is a child.
bool setSizeLimits(WindowId window, const SizeLimits& limits);

// Shows or hides a window. False when the window is gone.
bool showWindow(WindowId window, bool show);

// Paints the window's invalid area now (MSG_PAINT through its procedure),
// when it is shown and has one. False when the window is gone.
bool updateWindow(WindowId window);

// Adds a rectangle (client coordinates), or the whole client area, to the
// area that the owner repaints with MSG_PAINT once its queue is otherwise
// empty. Never waits.
bool invalidate(WindowId window, const Rect& rect);
bool invalidate(WindowId window);

// A disabled window, and every window inside it, gets no input messages and
// is skipped by windowAt. Windows start enabled.
bool enableWindow(WindowId window, bool enable);
bool windowEnabled(WindowId window);

// Gives the keyboard focus to a window, or to no window with 0.
bool setFocus(WindowId window);

enum class CursorKind { Arrow, SizeNS, SizeWE, SizeNWSE, SizeNESW };
bool setCursor(WindowId window, CursorKind shape);

// The recorded geometry of a window (what moveResize and the messages
// reported). False when the window is gone.
bool windowGeometry(WindowId window, int& x, int& y, int& width, int& height);

struct Point {
  int x = 0, y = 0;
};

// The pointer on the screen.
Point cursorPos();

// The deepest shown and enabled window of this process at a screen point (a
// disabled window gives the window around it); 0 over foreign windows and the
// desktop.
WindowId windowAt(Point screen);

// The capture of a window's owning thread: while a button pressed in one of
// its windows stays down, the buttons reach that thread (and its key table)
// wherever the pointer goes. setCapture names the window; the capture ends
// at releaseCapture or when the last button goes up, whichever is first, so
// it never outlasts the press. A capture set with no button down is none.
// None of them waits for the owning thread: they may be called while holding
// a lock that window threads take. setCapture is false when the window is
// gone.
bool setCapture(WindowId window);
void releaseCapture(QueueId owner);
// The window holding the capture of a thread's queue, or 0.
WindowId capturedWindow(QueueId owner);

// Screen to client coordinates of a window (unchanged when it is gone).
Point screenToClient(WindowId window, Point screen);

}  // namespace plat
