#pragma once
// Private to platform/*.cpp: the GL visual of the window classes marked for
// GL, chosen once for the process (RGBA8, depth 24, double-buffered).
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>

namespace plat::x11 {

bool classUsesGLVisual(const std::string& className);
// The visual on this connection; false when the server offers none.
bool glVisualOn(Display* dpy, XVisualInfo& out);

}  // namespace plat::x11
