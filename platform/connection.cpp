// X connections: thread initialisation, the shared connection of threads that
// own no windows, the atoms the layer uses and the non-fatal error handler.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>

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

// Connections the server has dropped. Never destroyed: threads may still ask
// while the process exits.
std::mutex lostMutex;
std::set<Display*>& lostDisplays() {
  static auto* lost = new std::set<Display*>;
  return *lost;
}
std::atomic<bool> anyLost{false};

// Held while a connection closes; once the process exits, no connection is
// closed any more (closeDisplay).
std::mutex closeMutex;
bool exiting = false;  // under closeMutex

// One line for the whole process, however many connections go.
int reportLostConnection(Display*) {
  static std::atomic_flag said = ATOMIC_FLAG_INIT;
  if (!said.test_and_set())
    std::fputs("quintel: the connection to the X server was lost\n", stderr);
  return 0;
}

// Xlib would end the process here. Instead the connection is marked lost and
// the call that noticed returns: the thread that owns the connection sees the
// mark and leaves its loop (a window thread ends its engine), the others
// stop using it.
void leaveLostConnection(Display* dpy, void*) {
  {
    std::lock_guard<std::mutex> hold(lostMutex);
    lostDisplays().insert(dpy);
  }
  anyLost = true;
}

// Registered before any connection exists, so it runs before the libraries'
// own teardown: a window thread still ending must not close its connection
// beside the exit handlers.
void stopClosingAtExit() {
  std::lock_guard<std::mutex> hold(closeMutex);  // waits for a close in progress
  exiting = true;
}

}  // namespace

void initOnce() {
  std::call_once(initFlag, [] {
    XInitThreads();
    XSetErrorHandler(absorbError);
    XSetIOErrorHandler(reportLostConnection);
    std::atexit(stopClosingAtExit);
  });
}

bool connectionLost(Display* dpy) {
  if (!anyLost) return false;
  std::lock_guard<std::mutex> hold(lostMutex);
  return lostDisplays().count(dpy) != 0;
}

void closeDisplay(Display* dpy, XIM im) {
  if (!dpy || connectionLost(dpy)) return;  // Xlib's state of it may be half gone
  std::lock_guard<std::mutex> hold(closeMutex);
  if (exiting) return;
  if (im) XCloseIM(im);
  XCloseDisplay(dpy);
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
    if (Display* dpy = XOpenDisplay(nullptr)) {
      XSetIOErrorExitHandler(dpy, leaveLostConnection, nullptr);
      return dpy;
    }
  }
  return nullptr;
}

// Opened at the first use that finds a display: a display missing at first
// may come later (tried again at most once a second). Lives as long as the
// process.
Display* appDisplay() {
  static std::mutex m;
  static Display* dpy = nullptr;
  static bool tried = false;
  static uint32_t lastTry = 0;
  std::lock_guard<std::mutex> hold(m);
  if (!dpy && (!tried || tickCount() - lastTry >= 1000)) {
    tried = true;
    lastTry = tickCount();
    dpy = openDisplay();
  }
  return dpy;
}

// Null once the connection is lost: Xlib leaves a lost connection locked by
// the thread that noticed, and any other thread's call would wait for ever.
Display* callerDisplay() {
  ThreadState* ts = thisThread();
  Display* dpy = ts ? ts->dpy : appDisplay();
  return dpy && !connectionLost(dpy) ? dpy : nullptr;
}

const Atoms& atoms() {
  static std::mutex m;
  static Atoms all{};
  static bool ready = false;
  std::lock_guard<std::mutex> hold(m);
  if (!ready) {
    Atoms& a = all;
    Display* dpy = appDisplay();
    if (!dpy) return all;  // asked again once there is a display
    ready = true;
    a.wmProtocols = intern(dpy, "WM_PROTOCOLS");
    a.wmDeleteWindow = intern(dpy, "WM_DELETE_WINDOW");
    a.netWmName = intern(dpy, "_NET_WM_NAME");
    a.netWmPid = intern(dpy, "_NET_WM_PID");
    a.utf8String = intern(dpy, "UTF8_STRING");
    a.motifWmHints = intern(dpy, "_MOTIF_WM_HINTS");
  }
  return all;
}

}  // namespace plat::x11

namespace plat {

bool displayLost() { return x11::anyLost; }

bool connectionLost() {
  x11::ThreadState* ts = x11::thisThread();
  return ts ? ts->displayLost || x11::connectionLost(ts->dpy) : false;
}

}  // namespace plat

namespace plat::testing {

unsigned long absorbedXErrors() {
  return plat::x11::absorbedErrors.load(std::memory_order_relaxed);
}

}  // namespace plat::testing
