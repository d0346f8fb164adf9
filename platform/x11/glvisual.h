#pragma once
// Private to platform/*.cpp: the GL visual of the window classes marked for
// GL, chosen once for the process (RGBA8, depth 24, double-buffered), and
// what the GL sources tell each other.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>

namespace plat::x11 {

bool classUsesGLVisual(const std::string& className);
// The visual on this connection; false when the server offers none.
bool glVisualOn(Display* dpy, XVisualInfo& out);
// Keeps the GL vendor libraries and drivers loaded so far mapped until the
// process ends.
void keepGLLibrariesLoaded();
// The headless contexts' share group when one of them is current on the
// calling thread, else null.
const void* currentHeadlessShareGroup();

}  // namespace plat::x11
