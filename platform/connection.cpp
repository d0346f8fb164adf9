// X connections: thread initialisation, the shared connection of threads that
// own no windows, the atoms the layer uses and the non-fatal error handler.
#include <atomic>
#include <cstdlib>
#include <mutex>

#include "platform/testing.h"
#include "platform/time.h"
#include "platform/x11/state.h"

namespace plat::x11 {
namespace {

std::once_flag initFlag;
// Opening a connection reads the authority file through a static buffer of
// libXau: connections are opened one at a time.
std::mutex openMutex;
std::atomic<unsigned long> absorbedErrors{0};

// The windows of one thread may be destroyed while another thread still draws
// into them or queries them; the protocol errors that follow are expected and
// must not end the program (Xlib's default handler exits).
int absorbError(Display*, XErrorEvent*) {
  absorbedErrors.fetch_add(1, std::memory_order_relaxed);
  return 0;
}

Atom intern(Display* dpy, const char* name) { return XInternAtom(dpy, name, False); }

}  // namespace

void initOnce() {
  std::call_once(initFlag, [] {
    XInitThreads();
    XSetErrorHandler(absorbError);
  });
}

Display* openDisplay() {
  initOnce();
  // A busy server turns connections away for a moment when its queue of
  // waiting ones is full: try again for a while before giving up.
  const char* name = std::getenv("DISPLAY");
  int attempts = name && *name ? 40 : 1;
  for (int i = 0; i < attempts; ++i) {
    if (i) sleepMs(5);
    std::lock_guard<std::mutex> hold(openMutex);
    if (Display* dpy = XOpenDisplay(nullptr)) return dpy;
  }
  return nullptr;
}

Display* appDisplay() {
  static Display* dpy = openDisplay();  // lives as long as the process
  return dpy;
}

Display* callerDisplay() {
  ThreadState* ts = thisThread();
  return ts ? ts->dpy : appDisplay();
}

const Atoms& atoms() {
  static const Atoms all = [] {
    Atoms a{};
    Display* dpy = appDisplay();
    if (!dpy) return a;
    a.wmProtocols = intern(dpy, "WM_PROTOCOLS");
    a.wmDeleteWindow = intern(dpy, "WM_DELETE_WINDOW");
    a.netWmName = intern(dpy, "_NET_WM_NAME");
    a.netWmPid = intern(dpy, "_NET_WM_PID");
    a.utf8String = intern(dpy, "UTF8_STRING");
    a.motifWmHints = intern(dpy, "_MOTIF_WM_HINTS");
    return a;
  }();
  return all;
}

}  // namespace plat::x11

namespace plat::testing {

unsigned long absorbedXErrors() {
  return plat::x11::absorbedErrors.load(std::memory_order_relaxed);
}

}  // namespace plat::testing
