#pragma once
// The desktop around the windows: the work area that a window manager leaves
// free of its panels, whether a window manager runs, and asking it to
// minimise a window.
#include "platform/queue.h"

namespace plat {

// The work area in screen pixels: the current desktop's _NET_WORKAREA when a
// window manager publishes one, else the whole screen. Read once and kept;
// the next call after the property changes reads it anew, so callers may ask
// on every pointer move. An empty rectangle without a display.
Rect workArea();

// Whether a window manager that follows the desktop conventions runs (it
// names a live check window of its own on the root window).
bool windowManagerRunning();

// Asks the window manager to minimise (iconify) a top-level window. False
// when the window is gone or no window manager runs: nothing happens then,
// since nothing could bring the window back.
bool iconifyWindow(WindowId window);

}  // namespace plat
