// X connections: thread initialisation, the shared connection of threads that
// own no windows, the atoms the layer uses and the non-fatal error handler.
#include <langinfo.h>
#include <pthread.h>
#include <signal.h>

#include <clocale>
#include <csignal>
#include <cstring>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>

#include "platform/testing.h"
#include "platform/time.h"
#include "platform/x11/shm.h"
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
int absorbError(Display*, XErrorEvent* error) {
  absorbedErrors.fetch_add(1, std::memory_order_relaxed);
  // A segment the server could not map: its images are sent the plain way.
  int shm = shmMajorOpcode.load(std::memory_order_relaxed);
  if (shm && error && error->request_code == shm) shmErrors.fetch_add(1);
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

// Threads inside an XUse, and whether the process exits (set by the exit
// handler, which then waits for the calls in progress to end).
std::atomic<int> xUsers{0};
std::atomic<bool> exiting{false};
std::atomic<pthread_t> exitThread{};
thread_local int xUseDepth = 0;
constexpr int kExitWaitMs = 1000;

// One line for the whole process, however many connections go.
int reportLostConnection(Display*) {
  static std::atomic_flag said = ATOMIC_FLAG_INIT;
  if (!said.test_and_set())
    std::fputs("quintel: the connection to the X server was lost\n", stderr);
  return 0;
}

// One line for the whole process, however many threads try: the display
// Xlib was asked for, so that a wrong or dead DISPLAY is plain to see.
void reportUnopenedDisplay() {
  static std::atomic_flag said = ATOMIC_FLAG_INIT;
  if (said.test_and_set()) return;
  const char* name = XDisplayName(nullptr);
  if (name && *name)
    std::fprintf(stderr, "quintel: cannot open the X display \"%s\"\n", name);
  else
    std::fputs("quintel: cannot open an X display: DISPLAY is not set\n", stderr);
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
// own teardown (which the C library runs after every exit handler).
void stopXAtExit() {
  exitThread = pthread_self();
  exiting = true;
  int own = xUseDepth > 0 ? 1 : 0;
  for (int i = 0; i < kExitWaitMs && xUsers > own; ++i) sleepMs(1);
}

bool utf8Codeset() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// Input-method servers serve the locales they know: the environment's
// locale when Xlib supports it, and when XMODIFIERS names a server, a UTF-8
// one (the environment's, else one that is there). Only the character class
// is set: numbers and messages keep the C locale.
void setLocaleOnce() {
  const char* got = std::setlocale(LC_CTYPE, "");
  const char* modifiers = std::getenv("XMODIFIERS");
  bool server = modifiers && std::strstr(modifiers, "@im=") && !std::strstr(modifiers, "@im=none");
  if (server && (!got || !XSupportsLocale() || !utf8Codeset())) {
    for (const char* name : {"C.UTF-8", "en_US.UTF-8", "ja_JP.UTF-8"})
      if (std::setlocale(LC_CTYPE, name) && XSupportsLocale() && utf8Codeset()) break;
  }
  if (!XSupportsLocale()) std::setlocale(LC_CTYPE, "C");
  XSetLocaleModifiers("");
}

// A write on a connection the server has closed must fail with EPIPE and
// reach the lost-connection path above; the default SIGPIPE would end the
// process by a signal instead (seen when a second connection of the process
// flushed after the server went). A handler the program set stays.
void ignoreBrokenPipes() {
  struct sigaction current {};
  if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
    std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace

void initLocaleOnce() {
  static std::once_flag localeFlag;
  std::call_once(localeFlag, setLocaleOnce);
}

void initOnce() {
  std::call_once(initFlag, [] {
    ignoreBrokenPipes();
    XInitThreads();
    XSetErrorHandler(absorbError);
    XSetIOErrorHandler(reportLostConnection);
    std::atexit(stopXAtExit);
  });
}

bool connectionLost(Display* dpy) {
  if (!anyLost) return false;
  std::lock_guard<std::mutex> hold(lostMutex);
  return lostDisplays().count(dpy) != 0;
}

XUse::XUse() {
  if (xUseDepth++ > 0) return;
  for (;;) {
    ++xUsers;
    if (!exiting || pthread_equal(exitThread.load(), pthread_self())) return;
    --xUsers;
    for (;;) sleepMs(1000);  // until the process is gone
  }
}

XUse::~XUse() {
  if (--xUseDepth == 0) --xUsers;
}

void closeDisplay(Display* dpy, XIM im, const std::map<int, XFontSet>& fontSets) {
  if (!dpy || connectionLost(dpy)) return;  // Xlib's state of it may be half gone
  XUse use;
  if (im) XCloseIM(im);
  for (auto& [height, set] : fontSets) XFreeFontSet(dpy, set);
  XCloseDisplay(dpy);
}

Display* openDisplay() {
  initOnce();
  XUse use;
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
  reportUnopenedDisplay();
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
    XUse use;
    ready = true;
    a.wmProtocols = intern(dpy, "WM_PROTOCOLS");
    a.wmDeleteWindow = intern(dpy, "WM_DELETE_WINDOW");
    a.netWmName = intern(dpy, "_NET_WM_NAME");
    a.netWmPid = intern(dpy, "_NET_WM_PID");
    a.utf8String = intern(dpy, "UTF8_STRING");
    a.motifWmHints = intern(dpy, "_MOTIF_WM_HINTS");
    a.netWmState = intern(dpy, "_NET_WM_STATE");
    a.netWmStateModal = intern(dpy, "_NET_WM_STATE_MODAL");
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
