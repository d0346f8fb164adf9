// X connections: thread initialisation, the shared connection of threads that
// own no windows, the atoms the layer uses and the non-fatal error handler.
#include <langinfo.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <csetjmp>
#include <csignal>
#include <cstring>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <map>
#include <set>
#include <string>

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
// How long a connection's opening may take, from the layer's own setup to
// the last of Xlib's first requests. A running server answers at once, also
// on a loaded machine: one that has not answered by then is stuck, or no X
// server.
constexpr auto kOpeningBound = std::chrono::milliseconds(10000);
// Trying again helps only where something can change by itself: no server
// takes the connection yet (one starting, or its queue of waiting
// connections full), or it closed the connection before it answered.
constexpr int kOpenAttempts = 40;
constexpr int kOpenPauseMs = 5;
// A display's name is said up to this many bytes.
constexpr size_t kNameShown = 200;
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

// The connections open now, with the process that opened each, for the
// exit to end the calls still waiting on them: a child forked without exec
// shares its parent's sockets and must leave them alone. Never destroyed, as
// the set above.
std::mutex openDisplaysMutex;
std::map<Display*, pid_t>& openDisplays() {
  static auto* open = new std::map<Display*, pid_t>;
  return *open;
}

// What the process says of its server, in one line however many connections
// go or fail to open: when the server goes, a window thread that has not yet
// opened its connection fails to open the display the program was running on,
// which adds nothing to the loss the other connections report (nor the loss to
// that failure, when the thread comes first).
std::atomic_flag serverTroubleSaid = ATOMIC_FLAG_INIT;

// The opening the thread is inside XOpenDisplay for: where it goes back to
// when the connection is lost under it, and the watch that may have cut it
// (see openUnlessLost).
struct Opening {
  std::jmp_buf back;
  const OpeningWatch* watch;
};
thread_local Opening* opening = nullptr;

// Connections the exit cuts are not lost: nothing is said of them; nor of
// one cut because its server did not answer in time (said by the opener).
int reportLostConnection(Display*) {
  bool gaveUp = opening && opening->watch->gaveUp();
  if (!processExiting() && !gaveUp && !serverTroubleSaid.test_and_set())
    std::fputs("quintel: the connection to the X server was lost\n", stderr);
  if (opening) std::longjmp(opening->back, 1);
  return 0;
}

// The display asked for, so that a wrong or dead DISPLAY is plain to see
// (cut when it is longer than any name of a display), and what its server
// said.
void reportUnopenedDisplay(const char* name, const DisplayAnswer& answer) {
  if (serverTroubleSaid.test_and_set()) return;
  if (!name || !*name) {
    std::fputs("quintel: cannot open an X display: DISPLAY is not set\n", stderr);
    return;
  }
  std::string shown(name, strnlen(name, kNameShown));
  if (name[shown.size()]) shown += "...";
  if (answer.kind == DisplayAnswer::kRefused)
    std::fprintf(stderr, "quintel: the X display \"%s\" refused the connection: %s\n",
                 shown.c_str(), answer.reason.c_str());
  else if (answer.kind == DisplayAnswer::kSilent)
    std::fprintf(stderr, "quintel: the X display \"%s\" does not answer\n", shown.c_str());
  else
    std::fprintf(stderr, "quintel: cannot open the X display \"%s\"\n", shown.c_str());
}

// Xlib would end the process here. Instead the connection is marked lost and
// the call that noticed returns: the thread that owns the connection sees the
// mark and leaves its loop (a window thread ends its engine), the others
// stop using it. Xlib locked the connection for this thread before it called
// the handlers (for the exit it expected): the lock is given back, so that
// another thread's call on it, made before it saw the mark, fails and comes
// back instead of waiting for ever.
void leaveLostConnection(Display* dpy, void*) {
  {
    std::lock_guard<std::mutex> hold(lostMutex);
    lostDisplays().insert(dpy);
  }
  {
    // Its descriptor may be closed and its number reused.
    std::lock_guard<std::mutex> hold(openDisplaysMutex);
    openDisplays().erase(dpy);
  }
  anyLost = true;
  XUnlockDisplay(dpy);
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
    guardXAtExit();
  });
}

bool connectionLost(Display* dpy) {
  if (!anyLost) return false;
  std::lock_guard<std::mutex> hold(lostMutex);
  return lostDisplays().count(dpy) != 0;
}

void closeDisplay(Display* dpy, XIM im, const std::map<int, XFontSet>& fontSets) {
  if (!dpy || connectionLost(dpy)) return;  // Xlib's state of it may be half gone
  XUse use;
  if (im) XCloseIM(im);
  for (auto& [height, set] : fontSets) XFreeFontSet(dpy, set);
  {
    std::lock_guard<std::mutex> hold(openDisplaysMutex);
    openDisplays().erase(dpy);
  }
  XCloseDisplay(dpy);
}

// Every connection this process opened stops taking and giving bytes, and
// so does the one being opened. The descriptors stay open, so no number is
// reused under Xlib.
void cutOpenConnections() {
  {
    std::lock_guard<std::mutex> hold(openDisplaysMutex);
    for (auto [dpy, opener] : openDisplays())
      if (opener == getpid()) shutdown(ConnectionNumber(dpy), SHUT_RDWR);
  }
  cutOpeningInProgress();
}

std::set<int> openConnectionNumbers() {
  std::set<int> numbers;
  std::lock_guard<std::mutex> hold(openDisplaysMutex);
  for (auto [dpy, opener] : openDisplays()) numbers.insert(ConnectionNumber(dpy));
  return numbers;
}

// XOpenDisplay, then a round trip: the server answers a request of ours
// too. Null when the connection is lost meanwhile: Xlib would end the
// process then (a display's own handler can only be set once XOpenDisplay
// returns), and the process-wide handler jumps back here instead. A loss
// the watch did not cause is the process's, as any other.
Display* openAndSync(const OpeningWatch& watch) {
  Opening here{{}, &watch};
  if (setjmp(here.back)) {
    opening = nullptr;
    if (!watch.gaveUp()) anyLost = true;
    return nullptr;
  }
  opening = &here;
  Display* dpy = XOpenDisplay(nullptr);
  if (dpy) XSync(dpy, False);
  opening = nullptr;
  return dpy;
}

// Xlib waits without bound for the server that has just answered the
// layer's setup: a watch holds the opening to its deadline. silent: the
// watch gave up on it. A display opened but cut, or lost on the way, is
// left alone, half made.
Display* openUnlessLost(OpeningWatch::Clock::time_point deadline, const DisplayAnswer& answer,
                        bool& silent) {
  OpeningWatch watch(deadline, answer.peer, answer.held);
  Display* dpy = openAndSync(watch);
  silent = watch.finish();
  if (silent || !dpy) return nullptr;
  XSetIOErrorExitHandler(dpy, leaveLostConnection, nullptr);
  return dpy;
}

// The server is asked first (askDisplay): Xlib opens a connection only to
// a server that has just taken one and answered, and the layer's connection
// stays open until Xlib's is made (a server left without clients between the
// two would reset under it). One deadline holds the whole opening, the
// attempts included.
Display* openDisplay() {
  XUse use;  // the first thing: setting Xlib up is a call into it too
  initOnce();
  const char* name = std::getenv("DISPLAY");
  auto deadline = OpeningWatch::Clock::now() + kOpeningBound;
  DisplayAnswer answer;
  for (int i = 0; i < kOpenAttempts && !processExiting(); ++i) {
    if (i) sleepMs(kOpenPauseMs);
    std::lock_guard<std::mutex> hold(openMutex);
    answer = askDisplay(name, deadline);
    if (answer.kind == DisplayAnswer::kAccepted) {
      bool silent = false;
      Display* dpy = openUnlessLost(deadline, answer, silent);
      close(answer.held);
      if (dpy) {
        std::lock_guard<std::mutex> holdOpen(openDisplaysMutex);
        openDisplays()[dpy] = getpid();
        return dpy;
      }
      if (silent) answer.kind = DisplayAnswer::kSilent;
      else if (anyLost) return nullptr;  // said as a lost connection
      break;
    }
    if (answer.kind != DisplayAnswer::kNoServer && answer.kind != DisplayAnswer::kHungUp) break;
  }
  if (!processExiting()) reportUnopenedDisplay(name, answer);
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

// Null once the connection is lost: a call on it would only fail.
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
    if (!dpy || connectionLost(dpy)) return all;  // asked again once there is a display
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
